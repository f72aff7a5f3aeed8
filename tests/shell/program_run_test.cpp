// The built game, run as a program in a fresh folder under the offscreen video driver.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/record_file.h"
#include "default_config_bytes.h"
#include "gui/picture_collection.h"
#include "support/paths.h"
#include "support/starvation.h"

// Runs the built executable as a separate process and judges it from outside, by its exit status,
// the files it leaves behind and its error text. One test copies it into a private folder without
// configuration files, lets it run for two seconds and asks it to end with SIGTERM. The other
// starts it from the build folder with no display to be found and expects a refusal in words. Both
// skip when the executable does not exist.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Waits until done() holds, for at most limitMs of the time the process pid was not kept from
// running: a loaded machine may hold the game back for seconds, a hung game fails all the same.
bool WaitWhileRunning(pid_t pid, double limitMs, const std::function<bool()>& done) {
    const kvtest::StarvationClock starved(pid);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Taken before done() is asked, so that this thread's own wait before asking cannot end it.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const bool over = ms - starved.WaitedMs() >= limitMs;
        if (done()) return true;
        if (over) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST(Program, RunsInAFreshFolderWritesDefaultsAndClosesCleanly) {
    const fs::path exe = fs::path(kvtest::BuildDir()) / "korvanth";
    const fs::path system = kvtest::SystemDir();
    if (!fs::exists(exe)) GTEST_SKIP() << "the game program is not built";

    const fs::path dir = kvtest::MakeTempDir("program_run");
    fs::copy_file(exe, dir / "korvanth");
    fs::copy(system, dir / "System", fs::copy_options::recursive);
    for (const char* name : {"settings.dat", "keyboard.dat", "window.dat"})
        fs::remove(dir / "System" / "Data" / name);
    if (!fs::exists(dir / "System/GFX/SystemGFX.dat")) {
        // Placeholders while the art is not built.
        kv::TPictureList list;
        kv::TPicture p;
        p.Width = p.Height = p.PatternWidth = p.PatternHeight = 2;
        p.Pixels.assign(4, 0);
        list.Items.assign(220, p);
        list.SaveToFile((dir / "System/GFX/SystemGFX.dat").string());
    }

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string program = (dir / "korvanth").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

    // The defaults are written once the video system is up: from then on a termination signal is
    // the close request SDL makes of it, not the end of the process.
    int status = 0;
    bool ended = false;
    auto exited = [&] { return ended = ended || waitpid(pid, &status, WNOHANG) == pid; };
    const bool started = WaitWhileRunning(
        pid, 60000, [&] { return exited() || fs::exists(dir / "System/Data/settings.dat"); });
    EXPECT_TRUE(started && !ended) << "the game did not start";
    if (!ended) {
        // A while of main-menu ticks, then the close request.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        kill(pid, SIGTERM);
        WaitWhileRunning(pid, 10000, exited);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the game did not close on request";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<uint8_t> settings, keyboard;
    ASSERT_TRUE(kv::ReadWholeFile((dir / "System/Data/settings.dat").string(), settings));
    ASSERT_TRUE(kv::ReadWholeFile((dir / "System/Data/keyboard.dat").string(), keyboard));
    EXPECT_EQ(settings, kvtest::DefaultSettingsFile);
    EXPECT_EQ(keyboard, kvtest::DefaultKeyboardFile);
    // The defaults are full screen: the position is not kept.
    EXPECT_FALSE(fs::exists(dir / "System/Data/window.dat"));
}

TEST(Program, SaysSoAndFailsWhereThereIsNoDisplay) {
    const fs::path exe = fs::path(kvtest::BuildDir()) / "korvanth";
    if (!fs::exists(exe)) GTEST_SKIP() << "the game program is not built";
    const fs::path err = fs::path(kvtest::MakeTempDir("program_nodisplay")) / "stderr.txt";
    // No X server, no Wayland, no driver asked for: what a desktop-less machine gives.
    const std::string command =
        "timeout 120 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=/nonexistent '" +
        exe.string() + "' 2>'" + err.string() + "' </dev/null";
    // A hang ends in timeout's own exit code 124, which is non-zero too; the message search below
    // tells it from a proper refusal.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::vector<uint8_t> text;
    ASSERT_TRUE(kv::ReadWholeFile(err.string(), text));
    EXPECT_NE(std::string(text.begin(), text.end()).find("No display was found"), std::string::npos);
}

} // namespace
