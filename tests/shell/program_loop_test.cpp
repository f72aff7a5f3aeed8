// The whole program on the real loop, headless, through the test harness.
#include <gtest/gtest.h>

#if __has_include("support/app_harness.h")

#include <filesystem>

#include "core/record_file.h"
#include "default_config_bytes.h"
#include "files/settings.h"
#include "gui/picture_collection.h"
#include "platform/app.h"
#include "shell/program.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "world/main_state.h"

namespace {

namespace fs = std::filesystem;

// A program folder with the built data but no configuration files; placeholder pictures when the
// collection is not built.
std::string FreshProgramFolder(const std::string& name) {
    const fs::path dir = kvtest::MakeTempDir(name);
    fs::copy(kvtest::SystemDir(), dir / "System", fs::copy_options::recursive);
    for (const char* file : {"settings.dat", "keyboard.dat", "window.dat"})
        fs::remove(dir / "System/Data" / file);
    if (!fs::exists(dir / "System/GFX/SystemGFX.dat")) {
        kv::TPictureList list;
        kv::TPicture p;
        p.Width = p.Height = p.PatternWidth = p.PatternHeight = 2;
        p.Pixels.assign(4, 0);
        list.Items.assign(220, p);
        list.SaveToFile((dir / "System/GFX/SystemGFX.dat").string());
    }
    return dir.string();
}

TEST(ProgramLoop, MenuTicksThenAWindowCloseEndsWithExitCodeZero) {
    kvtest::AppHarness::Options options;
    options.exeFolder = FreshProgramFolder("program_loop");
    const std::string data = options.exeFolder + "/System/Data/";
    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    ASSERT_FALSE(app.Finished()) << (app.ErrorBoxes().empty() ? "" : app.ErrorBoxes().front());

    app.RunTicks(5 * 67); // five seconds of the 15 ms timer
    EXPECT_GE(plat::Timer().FrameRate(), 60);
    EXPECT_LE(plat::Timer().FrameRate(), 67);
    EXPECT_EQ(kv::GameState, 1);
    EXPECT_EQ(kv::DisplayStarted, 1);
    EXPECT_EQ(kv::SettingsReset, 0); // the first drawable tick ran the check
    EXPECT_TRUE(app.ErrorBoxes().empty());

    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);

    std::vector<uint8_t> settings, keyboard;
    ASSERT_TRUE(kv::ReadWholeFile(data + "settings.dat", settings));
    ASSERT_TRUE(kv::ReadWholeFile(data + "keyboard.dat", keyboard));
    EXPECT_EQ(settings, kvtest::DefaultSettingsFile);
    EXPECT_EQ(keyboard, kvtest::DefaultKeyboardFile);
    EXPECT_FALSE(fs::exists(data + "window.dat")); // full screen by default
}

// Shift held as the program starts, through the platform's seam: recovery mode rewrites both files
// with the defaults over valid ones, and window.dat is neither read nor rewritten.
TEST(ProgramLoop, ShiftHeldAtStartUpRestoresTheDefaultFiles) {
    kvtest::AppHarness::Options options;
    options.exeFolder = FreshProgramFolder("program_loop_shift");
    options.shift = 1;
    const std::string data = options.exeFolder + "/System/Data/";
    std::vector<uint8_t> settings = kvtest::DefaultSettingsFile;
    settings[16] = 0; // windowed
    std::vector<uint8_t> keyboard = kvtest::DefaultKeyboardFile;
    keyboard[0] = 65;
    const std::vector<uint8_t> window = {100, 0, 0, 0, 50, 0, 0, 0};
    kv::WriteFileAtomic(data + "settings.dat", settings.data(), settings.size());
    kv::WriteFileAtomic(data + "keyboard.dat", keyboard.data(), keyboard.size());
    kv::WriteFileAtomic(data + "window.dat", window.data(), window.size());

    kvtest::AppHarness app(options);
    app.Start([] { return kv::ProgramEntry(); });
    ASSERT_FALSE(app.Finished()) << (app.ErrorBoxes().empty() ? "" : app.ErrorBoxes().front());
    EXPECT_EQ(kv::SettingsReset, 1);
    EXPECT_EQ(kv::Settings.FullScreen, 1);
    EXPECT_EQ(kv::KeyRotateAnticlockwise, 37);
    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);

    ASSERT_TRUE(kv::ReadWholeFile(data + "settings.dat", settings));
    ASSERT_TRUE(kv::ReadWholeFile(data + "keyboard.dat", keyboard));
    std::vector<uint8_t> windowAfter;
    ASSERT_TRUE(kv::ReadWholeFile(data + "window.dat", windowAfter));
    EXPECT_EQ(settings, kvtest::DefaultSettingsFile);
    EXPECT_EQ(keyboard, kvtest::DefaultKeyboardFile);
    EXPECT_EQ(windowAfter, window);
}

} // namespace

#endif
