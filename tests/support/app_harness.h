#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"

namespace kvtest {

// Runs a program with the real plat:: loop headless (SDL_VIDEODRIVER=offscreen) and steps it from
// the test. The program runs on a thread of its own; it only ever runs while the test waits, and
// the test only acts while the program is paused at a point of its loop (after the events of one
// iteration were handled, or right after a tick), so the game's globals can be read and written
// from the test between steps without locks.
//
//   kvtest::AppHarness app;                  // virtual clock, error boxes recorded
//   app.Start([] { return kv::ProgramEntry(); });
//   app.RunTicks(10);
//   app.KeyPress(13);
//   app.RunTicks(1);
//   app.SaveScreenshot(kvtest::MakeTempDir("menu") + "menu.png");
//   app.CloseWindow();
//   EXPECT_EQ(app.Wait(), 0);
class AppHarness {
  public:
    struct Options {
        bool virtualClock = true; // ticks back to back, the measured frame rate exactly 67
        int shift = 0;            // what plat::IsShiftDown reports; -1 asks SDL
        std::string exeFolder;    // what plat::ExeFolder reports; "" for the build folder's
        int timeoutMs = 60000;    // time a step may take before it fails (less what the machine
                                  // kept the process from running)
    };
    AppHarness();
    explicit AppHarness(const Options& options);
    // Ends a program still running (plat::Quit, then waits for it).
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Starts the program and returns once its loop is running (after the forced first activation
    // and the first batch of events), or once it ended without reaching the loop.
    void Start(std::function<int()> program);
    // Starts plat::RunLoop with these handlers as the program (exit code 0).
    void Start(const plat::AppHandlers& handlers);

    // Lets the program run until n more ticks have run. Raises std::runtime_error when it ends or
    // the time-out passes first.
    void RunTicks(int n);
    // Lets the program run to the next loop iteration's pause point, where the events queued
    // before have been dispatched (a tick may run on the way).
    void Pump();
    // Lets the program run until the predicate (checked at every pause point) holds.
    void RunUntil(const std::function<bool()>& done);

    // Input, queued for the next loop iteration (positions in back-buffer pixels).
    void KeyDown(int vk, bool repeat = false) { plat::PushKey(vk, true, repeat); }
    void KeyUp(int vk) { plat::PushKey(vk, false); }
    void KeyPress(int vk) {
        KeyDown(vk);
        KeyUp(vk);
    }
    void MouseMove(int x, int y, int relX = 0, int relY = 0);
    void MouseDown(plat::MouseButton b, int x, int y);
    void MouseUp(plat::MouseButton b, int x, int y);
    void Click(int x, int y) {
        MouseDown(plat::MouseButton::Left, x, y);
        MouseUp(plat::MouseButton::Left, x, y);
    }
    void Wheel(int y) { plat::PushWheel(y); }
    void FocusLost() { plat::PushFocus(false); }
    void FocusGained() { plat::PushFocus(true); }
    void Minimise(bool minimised = true) { plat::PushMinimised(minimised); }
    void CloseWindow() { plat::PushWindowClose(); }

    // Runs f on the program's thread while it is paused (for GL calls: the context is current
    // there only).
    void OnLoopThread(const std::function<void()>& f);
    // The back buffer as top-down 0x00RRGGBB rows (empty when the display is not initialised).
    std::vector<uint32_t> ReadBackBuffer(int* width = nullptr, int* height = nullptr);
    // The back buffer written as a PNG file.
    void SaveScreenshot(const std::string& path);

    // Lets the program run to its end and returns its exit code; rethrows what escaped it.
    int Wait();
    bool Finished();
    int Ticks();                           // ticks run since Start
    std::vector<std::string> ErrorBoxes(); // texts the program showed in error boxes

  private:
    enum class Mode { Paused, Running, Quitting };
    void PausePoint(bool afterTick);
    void Resume(std::function<bool()> done, bool loopHookOnly);
    void WaitForPause(uint64_t pauseCount);

    Options options_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    Mode mode_ = Mode::Paused;
    std::function<bool()> runUntil_;
    bool loopHookOnly_ = false;
    std::deque<std::function<void()>> tasks_;
    uint64_t pauses_ = 0;
    uint64_t tasksDone_ = 0;
    bool paused_ = false;
    bool started_ = false;
    bool finished_ = false;
    int exitCode_ = 0;
    std::exception_ptr error_;
    int ticks_ = 0;
    std::vector<std::string> errorBoxes_;
};

} // namespace kvtest
