#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "linear_scale_rule.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/png_codec.h"
#include "support/app_harness.h"
#include "support/paths.h"
#include "support/starvation.h"

namespace {

using kvtest::AppHarness;
using plat::Display;
using plat::MouseButton;

// A program of plat:: handlers that writes what reaches it into a log. Each activation sets the
// display up as the game does; each tick fills the back buffer and flips.
struct Recorder {
    std::vector<std::string> log;
    std::vector<uint64_t> tickTimes;
    int width = 640, height = 480, bits = 32;
    uint32_t fill = 0x1E1EB4;
    std::function<void()> onTick; // extra work in a tick
    std::function<void()> onDraw; // draws after the fill
    bool logMoves = true;         // off where a real pointer over the window (X11) would add to the log

    plat::AppHandlers Handlers() {
        plat::AppHandlers h;
        h.onActivate = [this] {
            log.push_back("activate");
            Display& d = Display::Get();
            d.SetMode(width, height, bits);
            d.Initialize();
            plat::Timer().Enabled = true;
        };
        h.onDeactivate = [this] { log.push_back("deactivate"); };
        h.onTimer = [this] {
            tickTimes.push_back(plat::NowMs());
            if (onTick) onTick();
            Display& d = Display::Get();
            if (!d.CanDraw()) return;
            d.FillBackBuffer(fill);
            if (onDraw) onDraw();
            d.Flip();
        };
        h.onKeyDown = [this](int vk) { log.push_back("down " + std::to_string(vk)); };
        h.onKeyUp = [this](int vk) { log.push_back("up " + std::to_string(vk)); };
        h.onMouseMove = [this](int x, int y, int rx, int ry) {
            if (!logMoves) return;
            log.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " rel " +
                          std::to_string(rx) + "," + std::to_string(ry));
        };
        auto name = [](MouseButton b) {
            return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M";
        };
        h.onMouseDown = [this, name](MouseButton b, int x, int y) {
            log.push_back(std::string("press ") + name(b) + " " + std::to_string(x) + "," +
                          std::to_string(y));
        };
        h.onMouseUp = [this, name](MouseButton b, int x, int y) {
            log.push_back(std::string("release ") + name(b) + " " + std::to_string(x) + "," +
                          std::to_string(y));
        };
        h.onWheel = [this](int d) { log.push_back("wheel " + std::to_string(d)); };
        h.onClose = [this] { log.push_back("close"); };
        return h;
    }
    // The log from entry `from` on.
    std::vector<std::string> Since(std::size_t from) const {
        return std::vector<std::string>(log.begin() + static_cast<long>(std::min(from, log.size())),
                                        log.end());
    }
};

using Log = std::vector<std::string>;

SDL_Window* Window() {
    return static_cast<SDL_Window*>(Display::Get().NativeWindow());
}

// An SDL event as the window system would send it (not marked as injected).
void PushSystemEvent(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushSystemWindowEvent(Uint8 event) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(Window());
    PushSystemEvent(e);
}

double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Counted in wall time, so on a loaded machine the loop gets fewer chances to tick: the lower
// bounds leave out the time the process waited for a core, the upper bounds are exact.
TEST(RealLoop, FiveSecondsOfTicksMeasureTheTimersRateAndTheLoopSleepsBetween) {
    AppHarness::Options options;
    options.virtualClock = false;
    AppHarness app(options);
    Recorder rec;
    rec.width = 1024;
    rec.height = 768;
    app.Start(rec.Handlers());
    uint64_t start = 0;
    kvtest::ThreadTimes loopBefore, loopAfter;
    app.OnLoopThread([&] {
        start = plat::NowMs();
        loopBefore = kvtest::ThisThreadTimes();
    });
    const double cpuBefore = CpuSeconds();
    const kvtest::StarvationClock starved;
    app.RunUntil([&] { return plat::NowMs() - start >= 5000; });
    app.OnLoopThread([&] { loopAfter = kvtest::ThisThreadTimes(); });
    const uint64_t end = plat::NowMs();
    const double cpu = CpuSeconds() - cpuBefore;
    const double wallMs = static_cast<double>(end - start);
    const double starvedMs = std::min(wallMs, starved.WaitedMs());
    const int ticks = static_cast<int>(rec.tickTimes.size());
    const int rate = plat::Timer().FrameRate();

    // Never faster than the timer: ticks at least 15 ms apart within [start, end].
    EXPECT_LE(ticks, 1 + static_cast<int>(end - start) / 15);
    EXPECT_LE(rate, 67);
    // Steadily: 60 ticks a second of the time the process was not kept from running.
    EXPECT_GE(ticks, static_cast<int>((wallMs - starvedMs) * 0.060)) << "starved " << starvedMs << " ms";
    // The rate is the one the counted ticks give (their times are taken a moment after the
    // loop's own, which can move a tick across the edge of a measured second).
    plat::FrameRateMeter meter;
    for (uint64_t t : rec.tickTimes)
        meter.Count(t);
    EXPECT_GT(rate, 0);
    EXPECT_NEAR(rate, meter.Rate(), 2);
    // The loop sleeps between ticks: its thread ran for well under the time it could have run.
    const double loopRanMs = loopAfter.ranMs - loopBefore.ranMs;
    const double loopCouldMs = wallMs - (loopAfter.waitedMs - loopBefore.waitedMs);
    EXPECT_LT(loopRanMs, 0.5 * loopCouldMs);

    // A measurement for the record, not a limit: the share of one core over the five seconds.
    std::printf("frame rate %d, %d ticks in %.0f ms (%.0f ms starved), loop thread ran %.0f of %.0f ms, "
                "cpu %.1f%% of one core\n",
                rate, ticks, wallMs, starvedMs, loopRanMs, loopCouldMs, cpu / wallMs * 1e5);
    RecordProperty("idle_cpu_percent", std::to_string(cpu / wallMs * 1e5));
    app.CloseWindow();
    EXPECT_EQ(app.Wait(), 0);
}

TEST(VirtualClockLoop, TicksEveryIntervalFromTheLastTickWithoutCatchingUp) {
    AppHarness app;
    Recorder rec;
    rec.onTick = [&] {
        if (rec.tickTimes.size() == 5) plat::SleepMs(100); // a slow tick
    };
    app.Start(rec.Handlers());
    app.RunTicks(8);
    ASSERT_EQ(rec.tickTimes.size(), 8u);
    std::vector<uint64_t> steps;
    for (std::size_t i = 1; i < rec.tickTimes.size(); ++i)
        steps.push_back(rec.tickTimes[i] - rec.tickTimes[i - 1]);
    EXPECT_EQ(steps, (std::vector<uint64_t>{15, 15, 15, 15, 100, 15, 15}));

    // A new interval takes effect at once; a disabled timer does not tick while the clock runs.
    app.OnLoopThread([] { plat::Timer().IntervalMs = 20; });
    app.RunTicks(2);
    EXPECT_EQ(rec.tickTimes[9] - rec.tickTimes[8], 20u);
    app.OnLoopThread([] { plat::Timer().Enabled = false; });
    uint64_t now = rec.tickTimes.back();
    app.RunUntil([&] { return plat::NowMs() >= now + 1000; });
    EXPECT_EQ(rec.tickTimes.size(), 10u);
}

TEST(VirtualClockLoop, FrameRateIsZeroUntilTheFirstSecondThenTheTicksPerSecond) {
    struct Case {
        int intervalMs;
        int rate;
    };
    for (Case c : {Case{15, 67}, Case{20, 50}, Case{10, 100}}) {
        AppHarness app;
        Recorder rec;
        app.Start(rec.Handlers());
        app.OnLoopThread([&] { plat::Timer().IntervalMs = c.intervalMs; });
        int perSecond = 1000 / c.intervalMs;
        app.RunTicks(perSecond); // the first tick opens the interval
        EXPECT_EQ(plat::Timer().FrameRate(), 0) << c.intervalMs;
        app.RunTicks(1 + (1000 % c.intervalMs ? 1 : 0));
        EXPECT_EQ(plat::Timer().FrameRate(), c.rate) << c.intervalMs;
    }
}

TEST(Activation, FirstOneIsForcedThenFocusGainAfterALossActivates) {
    AppHarness app;
    Recorder rec;
    rec.logMoves = false;
    app.Start(rec.Handlers());
    EXPECT_EQ(rec.log, Log{"activate"});
    EXPECT_TRUE(rec.tickTimes.empty());
    EXPECT_TRUE(SDL_GetWindowFlags(Window()) & SDL_WINDOW_SHOWN);
    EXPECT_TRUE(Display::Get().CanDraw());

    app.FocusGained(); // already active: nothing
    app.RunTicks(3);
    app.FocusLost();
    app.FocusLost();
    app.Pump();
    EXPECT_FALSE(plat::AppActive());
    std::size_t ticks = rec.tickTimes.size();
    uint64_t clock = plat::NowMs();
    for (int i = 0; i < 20; ++i)
        app.Pump(); // each wakes the loop, which goes back to waiting
    EXPECT_EQ(rec.tickTimes.size(), ticks);
    EXPECT_EQ(plat::NowMs(), clock);

    app.FocusGained();
    app.FocusGained();
    app.RunTicks(2);
    EXPECT_EQ(rec.log, (Log{"activate", "deactivate", "activate"}));
    EXPECT_TRUE(plat::AppActive());
}

TEST(Activation, MinimisingDeactivatesAndStopsDrawingUntilRestored) {
    AppHarness app;
    Recorder rec;
    rec.logMoves = false;
    app.Start(rec.Handlers());
    app.Minimise();
    app.Pump();
    EXPECT_FALSE(plat::AppActive());
    EXPECT_FALSE(Display::Get().CanDraw());
    app.Minimise(false);
    app.Pump();
    EXPECT_TRUE(Display::Get().CanDraw());
    EXPECT_FALSE(plat::AppActive()); // the focus has not come back yet
    app.FocusGained();
    app.RunTicks(1);
    EXPECT_EQ(rec.log, (Log{"activate", "deactivate", "activate"}));
}

TEST(Activation, FocusEventsOfOurOwnWindowChangesAreIgnored) {
    AppHarness app;
    Recorder rec;
    rec.logMoves = false;
    app.Start(rec.Handlers());
    // The window system answers the changes at once; stamped from this thread after the task, the
    // echoes would come too late wherever a busy machine kept it waiting half a second.
    app.OnLoopThread([] {
        plat::SetFullScreenWindow(true);
        plat::SetBordered(false);
        PushSystemWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        PushSystemWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    app.Pump();
    EXPECT_TRUE(plat::AppActive());
    EXPECT_EQ(rec.log, Log{"activate"});
    // Once the window has settled, the window system's focus events count again.
    SDL_Delay(600);
    PushSystemWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    app.Pump();
    EXPECT_FALSE(plat::AppActive());
    EXPECT_EQ(rec.log, (Log{"activate", "deactivate"}));
}

TEST(Activation, EchoesOfAWindowChangeInALongHandlerAreIgnoredToo) {
    AppHarness app;
    Recorder rec;
    rec.logMoves = false;
    int ticks = 0;
    rec.onTick = [&] {
        if (++ticks != 2) return;
        plat::SetBordered(false);
        SDL_Delay(700); // e.g. the 3D graphics being rebuilt after the change
        PushSystemWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    };
    app.Start(rec.Handlers());
    app.RunTicks(4);
    EXPECT_TRUE(plat::AppActive());
    EXPECT_EQ(rec.log, Log{"activate"});
}

TEST(Input, KeysArriveAsVirtualKeysWithRepeatsAndUnmappedKeysDropped) {
    AppHarness app;
    Recorder rec;
    app.Start(rec.Handlers());
    std::size_t from = rec.log.size();
    plat::PushRawKey(SDL_SCANCODE_SEMICOLON, 0xF6, true);       // the key right of L
    plat::PushRawKey(SDL_SCANCODE_SEMICOLON, 0xF6, true, true); // auto-repeat
    plat::PushRawKey(SDL_SCANCODE_SEMICOLON, 0xF6, false);
    plat::PushRawKey(SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, true); // no virtual key: dropped
    app.KeyDown(112);
    app.KeyUp(112);
    app.KeyPress('T');
    app.Pump();
    EXPECT_EQ(rec.Since(from),
              (Log{"down 192", "down 192", "up 192", "down 112", "up 112", "down 84", "up 84"}));
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST(Input, MouseArrivesInBackBufferPixelsThroughTheLetterbox) {
    AppHarness app;
    Recorder rec; // 640 x 480 in a 1280 x 720 window: picture at x 160..1119, scale 1.5
    app.Start(rec.Handlers());
    app.OnLoopThread([] { plat::SetClientSize(1280, 720); });
    app.Pump();
    std::size_t from = rec.log.size();
    auto motion = [](int x, int y, int rx, int ry) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(Window());
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = rx;
        e.motion.yrel = ry;
        PushSystemEvent(e);
    };
    auto button = [](Uint8 b, bool down, int x, int y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(Window());
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        PushSystemEvent(e);
    };
    auto wheel = [](int y, bool flipped) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(Window());
        e.wheel.y = y;
        e.wheel.x = y == 0 ? 1 : 0;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        PushSystemEvent(e);
    };
    motion(640, 360, 7, -3);
    motion(100, 360, 0, 0);
    button(SDL_BUTTON_LEFT, true, 160, 0);
    button(SDL_BUTTON_LEFT, false, 1119, 719);
    button(SDL_BUTTON_RIGHT, true, 400, 300);
    button(SDL_BUTTON_MIDDLE, false, 400, 300);
    button(SDL_BUTTON_X1, true, 400, 300); // no such button in the game: dropped
    wheel(3, false);
    wheel(-1, false);
    wheel(1, true);
    wheel(0, false); // sideways only: dropped
    app.Pump();
    EXPECT_EQ(rec.Since(from),
              (Log{"move 320,240 rel 7,-3", "move -40,240 rel 0,0", "press L 0,0", "release L 639,479",
                   "press R 160,200", "release M 160,200", "wheel 1", "wheel -1", "wheel -1"}));

    // Injected positions are back-buffer pixels and arrive as such.
    from = rec.log.size();
    app.MouseMove(10, 20, 1, 2);
    app.Click(639, 0);
    app.Pump();
    EXPECT_EQ(rec.Since(from), (Log{"move 10,20 rel 1,2", "press L 639,0", "release L 639,0"}));
}

TEST(Input, AReleaseWaitsUntilATickHasSeenItsPress) {
    AppHarness app;
    Recorder rec;
    rec.logMoves = false;
    rec.onTick = [&rec] { rec.log.push_back("tick"); };
    app.Start(rec.Handlers());
    app.RunTicks(1);
    std::size_t from = rec.log.size();
    // Taps shorter than one tick: each press is ticked before its release, the order kept.
    app.KeyDown(84);
    app.KeyUp(84);
    app.MouseDown(MouseButton::Left, 5, 6);
    app.MouseUp(MouseButton::Left, 5, 6);
    app.Wheel(1);
    app.Pump();
    EXPECT_EQ(rec.Since(from),
              (Log{"down 84", "tick", "up 84", "press L 5,6", "tick", "release L 5,6", "wheel 1"}));
    // A release whose press a tick has already seen goes straight through, as does a lone key.
    app.KeyDown(32);
    app.RunTicks(1);
    from = rec.log.size();
    app.KeyUp(32);
    app.KeyDown(65);
    app.Pump();
    EXPECT_EQ(rec.Since(from), (Log{"up 32", "down 65"}));
}

TEST(Errors, AnEscapedErrorShowsItsTextAndTheLoopGoesOn) {
    AppHarness app;
    Recorder rec;
    plat::AppHandlers h = rec.Handlers();
    int ticks = 0;
    h.onTimer = [&] {
        if (++ticks == 2) throw std::runtime_error("Index out of range");
    };
    h.onKeyDown = [](int) { throw std::out_of_range("bad key"); };
    app.Start(h);
    app.RunTicks(5);
    app.KeyDown('A');
    app.RunTicks(1);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(app.ErrorBoxes(), (std::vector<std::string>{"Index out of range", "bad key"}));
}

TEST(Ending, CloseOrQuitEndsTheLoop) {
    struct Case {
        const char* what;
        int how; // 0 window close, 1 system quit, 2 Quit() in a tick
        Log tail;
    };
    const Case cases[] = {
        {"window close", 0, Log{"close"}},
        {"quit event", 1, Log{"close"}},
        {"quit from a tick", 2, Log{"activate"}},
    };
    for (const Case& c : cases) {
        AppHarness app;
        Recorder rec;
        rec.logMoves = false;
        int ticks = 0;
        rec.onTick = [&] {
            if (++ticks == 3 && c.how == 2) plat::Quit();
        };
        app.Start(rec.Handlers());
        if (c.how == 0) app.CloseWindow();
        if (c.how == 1) {
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_QUIT;
            PushSystemEvent(e);
        }
        EXPECT_EQ(app.Wait(), 0) << c.what;
        EXPECT_EQ(rec.log.back(), c.tail.back()) << c.what;
        EXPECT_EQ(ticks, c.how == 2 ? 3 : 0) << c.what;
    }
}

TEST(BackBuffer, ReadsBackAndSavesAsPngInBothBitDepths) {
    struct Case {
        int bits;
        bool exact;
    };
    for (Case c : {Case{32, true}, Case{16, false}}) {
        AppHarness app;
        Recorder rec;
        rec.bits = c.bits;
        app.Start(rec.Handlers());
        app.RunTicks(2);
        int w = 0, h = 0;
        std::vector<uint32_t> pixels = app.ReadBackBuffer(&w, &h);
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        ASSERT_EQ(pixels.size(), 640u * 480u);
        uint32_t p = pixels[640 * 240 + 320];
        if (c.exact) {
            for (uint32_t q : pixels)
                ASSERT_EQ(q, 0x1E1EB4u);
        } else {
            // RGB565 cannot hold red 30 or green 30; each channel lands on a neighbour.
            EXPECT_NE(p, 0x1E1EB4u);
            EXPECT_NEAR(static_cast<int>(p >> 16), 30, 8);
            EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 30, 8);
            EXPECT_NEAR(static_cast<int>(p & 255), 180, 8);
        }
        std::string path = kvtest::MakeTempDir("backbuffer" + std::to_string(c.bits)) + "frame.png";
        app.SaveScreenshot(path);
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int pw = 0, ph = 0;
        std::vector<uint32_t> decoded;
        plat::DecodePng(png.data(), png.size(), pw, ph, decoded);
        EXPECT_EQ(pw, 640);
        EXPECT_EQ(ph, 480);
        EXPECT_EQ(decoded, pixels);
    }
}

// The saving belongs to the frame in memory (a frame in OpenGL is always sent), so the frame is
// held there whatever the machine's renderer.
TEST(BackBuffer, FlipSendsAPictureOnlyWhenTheWindowDoesNotShowItAlready) {
    struct InMemory {
        InMemory() { plat::SetRasteriser(plat::Rasteriser::Own); }
        ~InMemory() { plat::SetRasteriser(plat::Rasteriser::Auto); }
    } inMemory;
    AppHarness app;
    Recorder rec;
    app.Start(rec.Handlers());
    app.RunTicks(3); // the window has been shown by now
    const unsigned long first = Display::Get().PresentCount();
    EXPECT_GE(first, 1u);
    app.RunTicks(3); // the same fill each tick
    EXPECT_EQ(Display::Get().PresentCount(), first);
    rec.fill = 0x102030;
    app.RunTicks(2);
    EXPECT_EQ(Display::Get().PresentCount(), first + 1);
    PushSystemWindowEvent(SDL_WINDOWEVENT_EXPOSED); // the window lost its picture
    app.RunTicks(2);
    EXPECT_EQ(Display::Get().PresentCount(), first + 2);
    Display::Get().NoteMovingFrame(); // as after a frame with 3D in it
    app.RunTicks(1);
    EXPECT_EQ(Display::Get().PresentCount(), first + 3);
    app.RunTicks(1); // compared again, and found different from nothing
    EXPECT_EQ(Display::Get().PresentCount(), first + 4);
    app.RunTicks(1);
    EXPECT_EQ(Display::Get().PresentCount(), first + 4);
    EXPECT_EQ(app.ReadBackBuffer()[0], 0x102030u);
}

// The window's own pixels, when they are w x h of 32 bits.
std::vector<uint32_t> WindowPixels(AppHarness& app, int w, int h) {
    std::vector<uint32_t> px;
    app.OnLoopThread([&] {
        SDL_Surface* s = SDL_GetWindowSurface(Window());
        if (!s || s->w != w || s->h != h || s->format->BytesPerPixel != 4) return;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                std::size_t(y) * s->pitch);
            for (int x = 0; x < s->w; ++x)
                px.push_back(row[x] & 0xFFFFFF);
        }
    });
    return px;
}

// The frame in memory of 640 x 480 drawn with these rectangles filled, tick after tick: each step
// says whether the flip sends a picture.
struct FrameChange {
    const char* what;
    std::vector<plat::Rect2D> rects;
    bool sent;
};
const FrameChange kFrameChanges[] = {
    {"a band", {{0, 100, 640, 120}}, true},
    {"the same band", {{0, 100, 640, 120}}, false},
    {"first and last rows", {{0, 0, 640, 1}, {0, 479, 640, 480}}, true},
    {"one pixel", {{0, 0, 640, 1}, {0, 479, 640, 480}, {639, 300, 640, 301}}, true},
    {"two bands apart", {{5, 10, 20, 30}, {600, 400, 640, 470}}, true},
    {"nothing", {}, true},
    {"nothing again", {}, false},
};

// A frame in memory of the window's size goes into the window's own pixels a row at a time, only
// the rows that differ: whatever changed, first row, last row or one pixel, the window shows the
// frame.
TEST(BackBuffer, TheWindowsPixelsShowEveryChangeOfTheFrame) {
    struct InMemory {
        InMemory() { plat::SetRasteriser(plat::Rasteriser::Own); }
        ~InMemory() { plat::SetRasteriser(plat::Rasteriser::Auto); }
    } inMemory;
    AppHarness app;
    Recorder rec;
    std::vector<plat::Rect2D> rects;
    rec.onDraw = [&] {
        uint32_t colour = 0x203040;
        for (const plat::Rect2D& r : rects)
            plat::BackBuffer2D().FillRect(r, colour += 0x112233);
    };
    app.Start(rec.Handlers());
    app.OnLoopThread([] { plat::SetClientSize(640, 480); });
    app.RunTicks(3);
    ASSERT_EQ(WindowPixels(app, 640, 480), app.ReadBackBuffer()) << "the frame goes into the window's pixels";
    for (const FrameChange& s : kFrameChanges) {
        rects = s.rects;
        const unsigned long before = Display::Get().PresentCount();
        app.RunTicks(1);
        EXPECT_EQ(Display::Get().PresentCount(), before + (s.sent ? 1 : 0)) << s.what;
        EXPECT_EQ(WindowPixels(app, 640, 480), app.ReadBackBuffer()) << s.what;
    }
}

// A window larger than the frame (full screen) shows the frame scaled into the letterbox by the
// linear rule, black bars around it, after every change of the frame.
TEST(BackBuffer, AScaledWindowShowsEveryChangeOfTheFrame) {
    struct InMemory {
        InMemory() { plat::SetRasteriser(plat::Rasteriser::Own); }
        ~InMemory() { plat::SetRasteriser(plat::Rasteriser::Auto); }
    } inMemory;
    AppHarness app;
    Recorder rec;
    std::vector<plat::Rect2D> rects;
    rec.onDraw = [&] {
        uint32_t colour = 0x203040;
        for (const plat::Rect2D& r : rects)
            plat::BackBuffer2D().FillRect(r, colour += 0x3F1D2B);
    };
    app.Start(rec.Handlers());
    const int ww = 800, wh = 700; // the 640 x 480 frame in 800 x 600, 50 rows of bar above and below
    app.OnLoopThread([] { plat::SetClientSize(ww, wh); });
    auto wanted = [&] {
        int w = 0, h = 0;
        const std::vector<uint32_t> frame = app.ReadBackBuffer(&w, &h);
        const std::vector<uint32_t> box = kvtest::ScaleByTheLinearRule(frame, w, h, 800, 600);
        std::vector<uint32_t> px(std::size_t(ww) * wh, 0);
        std::copy(box.begin(), box.end(), px.begin() + std::ptrdiff_t(50) * ww);
        return px;
    };
    app.RunTicks(3);
    ASSERT_EQ(WindowPixels(app, ww, wh), wanted()) << "the whole frame, scaled";
    for (const FrameChange& s : kFrameChanges) {
        rects = s.rects;
        const unsigned long before = Display::Get().PresentCount();
        app.RunTicks(1);
        EXPECT_EQ(Display::Get().PresentCount(), before + (s.sent ? 1 : 0)) << s.what;
        EXPECT_EQ(WindowPixels(app, ww, wh), wanted()) << s.what;
    }
}

// Frames that repeat, move, overlap and change their fill: after each, the frame in memory holds
// what drawing it afresh on a filled picture gives, and the window (of the frame's size, and
// larger) shows it. The fills after the first refill only what the last frame drew and leave out
// what draws replace whole; flips look only at what may have changed.
TEST(BackBuffer, EveryFrameHoldsThePixelsOfDrawingItAfresh) {
    struct InMemory {
        InMemory() { plat::SetRasteriser(plat::Rasteriser::Own); }
        ~InMemory() { plat::SetRasteriser(plat::Rasteriser::Auto); }
    } inMemory;
    std::vector<uint32_t> texels(40 * 30);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = (i % 7 == 0) ? 0x00FF00 : (static_cast<uint32_t>(i) * 0x9E3779B1u) | 0x5B000000u;
    plat::Picture2D opaque{&texels, texels.data(), 40, 30, false, 0, 1};
    plat::Picture2D keyed{&texels, texels.data(), 40, 30, true, 0x00FF00, 1};
    plat::Coverage mask{12, 9, -2, -3, std::vector<uint8_t>(12 * 9)};
    for (std::size_t i = 0; i < mask.Alpha.size(); ++i)
        mask.Alpha[i] = static_cast<uint8_t>(i * 37);
    enum Kind { Fill, Copy, Stretch, Keyed, Blend, Text, Turn };
    struct Draw {
        Kind kind;
        plat::Rect2D at;
        uint32_t colour;
    };
    struct Frame {
        const char* what;
        uint32_t fill;
        std::vector<Draw> draws;
    };
    const plat::Rect2D whole{0, 0, 40, 30};
    const std::vector<Draw> menu = {
        {Copy, {0, 300, 40, 330}, 0},           {Stretch, {0, 330, 640, 480}, 0},
        {Keyed, {100, 20, 140, 50}, 0},         {Blend, {90, 40, 200, 90}, 120},
        {Fill, {300, 200, 500, 220}, 0x445566}, {Text, {310, 205, 0, 0}, 0xFFEEDD},
        {Turn, {400, 100, 60, 40}, 50}};
    std::vector<Draw> moved = menu;
    moved[2].at = {130, 25, 170, 55}; // the fly-by moves on
    moved[4].at = {320, 200, 480, 221};
    const Frame frames[] = {
        {"a menu", 0x102030, menu},
        {"the same menu", 0x102030, menu},
        {"the same again", 0x102030, menu},
        {"a picture moved, a fill narrowed", 0x102030, moved},
        {"back", 0x102030, menu},
        {"a fill inside what waits to be filled", 0x102030, {{Fill, {20, 340, 600, 470}, 0x010203}}},
        {"a band", 0x102030, {{Fill, {0, 250, 300, 260}, 0x778899}}},
        {"its left part", 0x102030, {{Fill, {0, 250, 100, 260}, 0x778899}}},
        {"the band again", 0x102030, {{Fill, {0, 250, 300, 260}, 0x778899}}},
        {"its right part", 0x102030, {{Fill, {200, 250, 300, 260}, 0x778899}}},
        {"a blend over what waits", 0x102030, {{Blend, {0, 320, 640, 480}, 200}}},
        {"nothing", 0x102030, {}},
        {"another fill colour", 0x405060, menu},
        {"the menu drawn twice", 0x405060,
         [&] {
             std::vector<Draw> d = menu;
             d.insert(d.end(), moved.begin(), moved.end());
             return d;
         }()},
        {"nothing again", 0x405060, {}},
    };
    auto draw = [&](plat::Draw2D& target, const std::vector<Draw>& draws) {
        for (const Draw& d : draws) {
            switch (d.kind) {
            case Fill:
                target.FillRect(d.at, d.colour);
                break;
            case Copy:
                target.Blit(opaque, whole, d.at, 255, plat::TexRule::Corner);
                break;
            case Stretch:
                target.Blit(opaque, {3, 2, 37, 20}, d.at, 255, plat::TexRule::Centre);
                break;
            case Keyed:
                target.Blit(keyed, whole, d.at, 255, plat::TexRule::Corner);
                break;
            case Blend:
                target.Blit(opaque, whole, d.at, int32_t(d.colour), plat::TexRule::Corner);
                break;
            case Text:
                target.DrawCoverage(mask, d.at.Left, d.at.Top, d.colour);
                break;
            case Turn:
                target.BlitRotated(keyed, whole, d.at.Left, d.at.Top, d.at.Right, d.at.Bottom,
                                   int32_t(d.colour));
                break;
            }
        }
    };
    for (const int ww : {640, 800}) {
        const int wh = ww == 640 ? 480 : 700;
        AppHarness app;
        Recorder rec;
        const Frame* now = &frames[0];
        rec.onDraw = [&] { draw(plat::BackBuffer2D(), now->draws); };
        app.Start(rec.Handlers());
        app.OnLoopThread([&] { plat::SetClientSize(ww, wh); });
        for (const Frame& f : frames) {
            now = &f;
            rec.fill = f.fill;
            app.RunTicks(1);
            std::vector<uint32_t> want(640 * 480, f.fill);
            plat::CpuDraw2D fresh(want.data(), 640, 480);
            draw(fresh, f.draws);
            const std::vector<uint32_t> frame = app.ReadBackBuffer();
            int32_t wrong = 0;
            for (std::size_t i = 0; i < want.size(); ++i)
                wrong += frame[i] != want[i];
            EXPECT_EQ(wrong, 0) << f.what << " in a window " << ww << " wide";
            std::vector<uint32_t> shown = want;
            if (ww != 640) {
                shown.assign(std::size_t(ww) * wh, 0);
                const std::vector<uint32_t> box = kvtest::ScaleByTheLinearRule(want, 640, 480, 800, 600);
                std::copy(box.begin(), box.end(), shown.begin() + std::ptrdiff_t(50) * ww);
            }
            EXPECT_TRUE(WindowPixels(app, ww, wh) == shown) << f.what << " in a window " << ww << " wide";
        }
    }
}

TEST(Services, WindowPlacementCursorAndSeams) {
    AppHarness::Options options;
    options.shift = 1;
    options.exeFolder = "/tmp/korvanth-game";
    AppHarness app(options);
    Recorder rec;
    app.Start(rec.Handlers());
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen")
        GTEST_SKIP() << "sizes of the offscreen desktop";
    EXPECT_TRUE(plat::IsShiftDown());
    EXPECT_EQ(plat::ExeFolder(), "/tmp/korvanth-game/");
    app.OnLoopThread([&] {
        plat::SetShiftOverride(-1);
        EXPECT_FALSE(plat::IsShiftDown()); // nothing holds it under the offscreen driver
        plat::SetExeFolderOverride("");
        EXPECT_EQ(plat::ExeFolder(), kvtest::BuildDir() + "/");

        int w = 0, h = 0;
        plat::SetWindowPos(100, 50);
        EXPECT_EQ(plat::WindowLeft(), 100);
        EXPECT_EQ(plat::WindowTop(), 50);
        plat::SetFullScreenWindow(true);
        SDL_GetWindowSize(Window(), &w, &h);
        EXPECT_EQ(w, 1024); // the offscreen driver's desktop
        EXPECT_EQ(h, 768);
        EXPECT_TRUE(Display::Get().FullScreen());
        plat::SetFullScreenWindow(false);
        SDL_GetWindowSize(Window(), &w, &h);
        EXPECT_EQ(w, 640); // back at the game's size
        EXPECT_EQ(h, 480);
        int left = 5000, top = 5000;
        plat::ClampToVisibleDisplay(left, top, 640, 480);
        EXPECT_EQ(left, 384);
        EXPECT_EQ(top, 288);

        // A cursor move while relative mode is on waits for its end.
        plat::SetRelativeMouse(true);
        plat::SetCursorPos(100 + 300, 50 + 200);
        int x = 0, y = 0;
        plat::CursorPos(x, y);
        EXPECT_NE(x, 400);
        plat::SetRelativeMouse(false);
        plat::CursorPos(x, y);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 250);
        plat::SetCursorVisible(false);
        EXPECT_FALSE(plat::CursorVisible());
    });
    app.Pump();
    EXPECT_EQ(rec.log.back(), "move 300,200 rel 0,0"); // the move reports as the window system's would

    plat::SetErrorBoxHook(nullptr);
    testing::internal::CaptureStderr();
    plat::ShowErrorBox("Display mode cannot be changed (800x600 16bit)"); // headless: stderr only
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Display mode cannot be changed (800x600 16bit)"),
              std::string::npos);
}

} // namespace
