/*
 * Runs a program on a thread of its own and lets the test's thread step it, handing control back
 * and forth through one mutex and one condition variable. The platform's loop and tick hooks call
 * PausePoint on the program's thread, which either passes through or stops there and runs queued
 * tasks until the mode changes. Resume sets the condition for the next stop, wakes the program and
 * blocks until a newer pause is counted or the program has ended. Start must come first, and Wait
 * or the destructor joins the thread.
 */
#include "support/app_harness.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/display.h"
#include "platform/png_codec.h"
#include "support/paths.h"
#include "support/starvation.h"

namespace kvtest {

namespace {

// Waits on cv until done() holds or timeoutMs have passed, not counting the time the process was
// kept from running: a sanitized run on a loaded machine takes longer, a hung program no less.
template <class Done>
bool WaitRunning(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int timeoutMs, Done done) {
    const StarvationClock starved;
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The starved time is subtracted only once the plain elapsed time has used up the limit.
        // With a limit of 60000, 61000 elapsed and 5000 starved, ms becomes 56000 and the wait
        // goes on.
        if (ms >= timeoutMs) ms -= starved.WaitedMs();
        if (ms >= timeoutMs) return false;
        // Slices of at most a second let the loop look at the starvation clock again. The lower
        // bound of 1 keeps a remainder under a millisecond from being cut to 0 and spinning.
        cv.wait_for(lock, std::chrono::milliseconds(std::clamp(static_cast<int>(timeoutMs - ms), 1, 1000)),
                    done);
    }
    return true;
}

} // namespace

AppHarness::AppHarness() : AppHarness(Options()) {}

AppHarness::AppHarness(const Options& options) : options_(options) {
    plat::ResetAppForTests();
    plat::UseVirtualClock(options_.virtualClock);
    plat::SetShiftOverride(options_.shift);
    plat::SetExeFolderOverride(options_.exeFolder.empty() ? BuildDir() + "/" : options_.exeFolder);
    // The box is raised by the program while the test may be reading the list, hence the lock.
    plat::SetErrorBoxHook([this](const std::string& text) {
        std::lock_guard<std::mutex> lock(m_);
        errorBoxes_.push_back(text);
    });
    plat::SetAfterTickHook([this] { PausePoint(true); });
    plat::SetLoopHook([this] { PausePoint(false); });
}

AppHarness::~AppHarness() {
    if (thread_.joinable()) {
        bool running;
        {
            std::lock_guard<std::mutex> lock(m_);
            running = !finished_;
        }
        if (running) {
            {
                std::lock_guard<std::mutex> lock(m_);
                // Quit has to run on the program's thread, so it is queued as a task. Quitting
                // then makes every later pause point return without stopping, and the program can
                // unwind to its end.
                tasks_.push_back([] { plat::Quit(); });
                mode_ = Mode::Quitting;
            }
            plat::PushWakeUp();
            cv_.notify_all();
        }
        // Needed for a finished program too: destroying a std::thread that is still joinable calls
        // std::terminate.
        thread_.join();
    }
    plat::ResetAppForTests();
}

void AppHarness::Start(std::function<int()> program) {
    if (started_) throw std::logic_error("the harness runs one program");
    started_ = true;
    {
        std::lock_guard<std::mutex> lock(m_);
        mode_ = Mode::Running;
        runUntil_ = nullptr; // pause at the first loop iteration
        // After-tick pause points are passed over, so Start returns at the loop hook even if a
        // tick comes first.
        loopHookOnly_ = true;
    }
    thread_ = std::thread([this, program = std::move(program)] {
        int code = 0;
        std::exception_ptr error;
        try {
            code = program();
        } catch (...) {
            // An exception leaving a thread's function would call std::terminate, so it is kept
            // here for Wait to rethrow on the test's thread.
            error = std::current_exception();
        }
        // The GL context is current on this thread only.
        plat::Display::Get().Shutdown();
        std::lock_guard<std::mutex> lock(m_);
        exitCode_ = code;
        error_ = error;
        finished_ = true;
        cv_.notify_all();
    });
    WaitForPause(0);
}

void AppHarness::Start(const plat::AppHandlers& handlers) {
    Start([handlers] {
        plat::RunLoop(handlers);
        return 0;
    });
}

// On the program's thread.
void AppHarness::PausePoint(bool afterTick) {
    std::unique_lock<std::mutex> lock(m_);
    // Counted before the stop condition is evaluated, so that RunTicks already sees the tick that
    // has just run.
    if (afterTick) ++ticks_;
    if (mode_ == Mode::Quitting) {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // The mutex is not recursive, so a task runs unlocked and may itself call methods that
            // lock, such as Ticks.
            lock.unlock();
            task();
            lock.lock();
        }
        return;
    }
    if (mode_ == Mode::Running) {
        if (afterTick && loopHookOnly_) return;
        // The condition is evaluated with m_ held, so a predicate given to RunUntil must not call
        // Ticks, Finished or other methods that lock it. A null condition stops at once.
        if (runUntil_ && !runUntil_()) return;
        runUntil_ = nullptr;
        mode_ = Mode::Paused;
        paused_ = true;
        // After a Resume, paused_ stays true until this thread wakes, so the flag alone could be
        // the old pause. The count tells them apart: if it was 4 before, only 5 or more ends the
        // wait.
        ++pauses_;
        cv_.notify_all();
    }
    while (mode_ == Mode::Paused || !tasks_.empty()) {
        cv_.wait(lock, [&] { return mode_ != Mode::Paused || !tasks_.empty(); });
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
            ++tasksDone_;
            cv_.notify_all();
        }
    }
    paused_ = false;
}

void AppHarness::WaitForPause(uint64_t pauseCount) {
    std::unique_lock<std::mutex> lock(m_);
    bool ok = WaitRunning(cv_, lock, options_.timeoutMs,
                          [&] { return finished_ || (paused_ && pauses_ > pauseCount); });
    if (!ok) throw std::runtime_error("the program did not reach the next step in time");
}

void AppHarness::Resume(std::function<bool()> done, bool loopHookOnly) {
    uint64_t before;
    {
        std::lock_guard<std::mutex> lock(m_);
        if (finished_) throw std::runtime_error("the program has ended");
        // Read under the same lock that sets the mode, so a pause reached before WaitForPause
        // begins still counts as new.
        before = pauses_;
        runUntil_ = std::move(done);
        loopHookOnly_ = loopHookOnly;
        mode_ = Mode::Running;
    }
    cv_.notify_all();
    plat::PushWakeUp(); // in case the loop sleeps in SDL_WaitEvent
    WaitForPause(before);
    std::lock_guard<std::mutex> lock(m_);
    if (finished_ && !paused_) throw std::runtime_error("the program ended before the step was done");
}

void AppHarness::RunTicks(int n) {
    int target;
    {
        std::lock_guard<std::mutex> lock(m_);
        // With 10 ticks run and n = 3 the target is 13, and the program stops in the after-tick
        // hook of the 13th.
        target = ticks_ + n;
    }
    // Checked with the lock held, on the program's thread.
    Resume([this, target] { return ticks_ >= target; }, false);
}

// Stops only where the queued events have been dispatched.
void AppHarness::Pump() {
    Resume(nullptr, true);
}

void AppHarness::RunUntil(const std::function<bool()>& done) {
    Resume(done, false);
}

void AppHarness::MouseMove(int x, int y, int relX, int relY) {
    plat::PushMouseMove(x, y, relX, relY);
}
void AppHarness::MouseDown(plat::MouseButton b, int x, int y) {
    plat::PushMouseButton(b, true, x, y);
}
void AppHarness::MouseUp(plat::MouseButton b, int x, int y) {
    plat::PushMouseButton(b, false, x, y);
}

void AppHarness::OnLoopThread(const std::function<void()>& f) {
    std::exception_ptr error;
    uint64_t target;
    {
        std::unique_lock<std::mutex> lock(m_);
        if (finished_ || !paused_) throw std::runtime_error("the program is not paused");
        // The program is paused and its queue drained, so the next task to complete is this one.
        target = tasksDone_ + 1;
        tasks_.push_back([&f, &error] {
            try {
                f();
            } catch (...) {
                // Caught here so that a failing f does not unwind the program's loop; it is
                // rethrown below in the caller.
                error = std::current_exception();
            }
        });
        cv_.notify_all();
        bool ok =
            WaitRunning(cv_, lock, options_.timeoutMs, [&] { return tasksDone_ >= target || finished_; });
        if (!ok) throw std::runtime_error("the program did not run the task in time");
    }
    if (error) std::rethrow_exception(error);
}

std::vector<uint32_t> AppHarness::ReadBackBuffer(int* width, int* height) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    // Pixels and size are taken in one task, so they belong to the same frame.
    OnLoopThread([&] {
        plat::Display& d = plat::Display::Get();
        pixels = d.ReadBackBuffer();
        w = d.Width();
        h = d.Height();
    });
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

void AppHarness::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = ReadBackBuffer(&w, &h);
    if (pixels.empty()) throw std::runtime_error("no back buffer to save");
    plat::WritePngFile(path, w, h, pixels.data());
}

int AppHarness::Wait() {
    {
        std::lock_guard<std::mutex> lock(m_);
        if (!finished_) {
            // A condition that never holds, since a null one would stop the program at the next
            // pause point. Nothing here asks the program to end, so the test must have arranged
            // that, for example with CloseWindow.
            runUntil_ = [] { return false; };
            loopHookOnly_ = false;
            mode_ = Mode::Running;
        }
    }
    cv_.notify_all();
    plat::PushWakeUp();
    {
        std::unique_lock<std::mutex> lock(m_);
        bool ok = WaitRunning(cv_, lock, options_.timeoutMs, [&] { return finished_; });
        if (!ok) throw std::runtime_error("the program did not end in time");
    }
    thread_.join();
    // After the join no other thread writes error_ or exitCode_, so both are read without the
    // lock.
    if (error_) std::rethrow_exception(error_);
    return exitCode_;
}

bool AppHarness::Finished() {
    std::lock_guard<std::mutex> lock(m_);
    return finished_;
}

int AppHarness::Ticks() {
    std::lock_guard<std::mutex> lock(m_);
    return ticks_;
}

std::vector<std::string> AppHarness::ErrorBoxes() {
    std::lock_guard<std::mutex> lock(m_);
    return errorBoxes_;
}

} // namespace kvtest
