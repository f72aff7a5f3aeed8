// One GUI frame of a busy window (61 objects, about 1,500 characters): onto the display's back
// buffer and sent to the window, and the same frame on the CPU blitter and into a counting target.
#include <benchmark/benchmark.h>

#include "busy_window.h"
#include "gui/gui_frame.h"
#include "gui/pictures.h"
#include "platform/app.h"
#include "platform/display.h"
#include "platform/draw2d.h"

using namespace kv;

namespace {

// The display at 1024 x 768 in a window of that size, as the game's windowed mode has it.
void OpenDisplay() {
    plat::Display& display = plat::Display::Get();
    display.EnsureContext();
    plat::SetClientSize(1024, 768);
    display.SetMode(1024, 768, 32);
    display.Initialize();
}

void BM_GuiFrameBackBuffer(benchmark::State& state) {
    OpenDisplay();
    kvbench::SetUpBusyWindow();
    SetDrawTarget(nullptr);
    const uint64_t callsBefore = plat::BackBuffer2DDrawCalls();
    for (auto _ : state) {
        ProcessGUI();
        benchmark::DoNotOptimize(ReadPixelBGR(0, 0)); // waits for the frame
    }
    state.counters["objects"] = double(GUIObjects.size());
    state.counters["draw_calls"] = benchmark::Counter(double(plat::BackBuffer2DDrawCalls() - callsBefore),
                                                      benchmark::Counter::kAvgIterations);
    plat::Display::Get().Finalize();
}
BENCHMARK(BM_GuiFrameBackBuffer)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The whole frame as the game draws it: fill, the window, and the flip, which sends every frame
// (as if something on it moved).
void BM_GuiFrameWithFlip(benchmark::State& state) {
    OpenDisplay();
    kvbench::SetUpBusyWindow();
    SetDrawTarget(nullptr);
    plat::Display& display = plat::Display::Get();
    const unsigned long sentBefore = display.PresentCount();
    for (auto _ : state) {
        display.FillBackBuffer(0);
        ProcessGUI();
        display.PresentNextFlip();
        display.Flip();
    }
    benchmark::DoNotOptimize(ReadPixelBGR(0, 0)); // the last frame is done
    state.counters["objects"] = double(GUIObjects.size());
    state.counters["sent"] =
        benchmark::Counter(double(display.PresentCount() - sentBefore), benchmark::Counter::kAvgIterations);
    display.Finalize();
}
BENCHMARK(BM_GuiFrameWithFlip)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_GuiFrameCpu(benchmark::State& state) {
    kvbench::SetUpBusyWindow();
    std::vector<uint32_t> pixels(1024 * 768);
    plat::CpuDraw2D target(pixels.data(), 1024, 768);
    SetDrawTarget(&target);
    for (auto _ : state) {
        ProcessGUI();
        benchmark::DoNotOptimize(pixels.data());
    }
    SetDrawTarget(nullptr);
}
BENCHMARK(BM_GuiFrameCpu)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The toolkit's own share: the same frame into a target that only counts the draws.
class CountingTarget : public plat::Draw2D {
  public:
    int32_t Width() const override { return 1024; }
    int32_t Height() const override { return 768; }
    void Blit(const plat::Picture2D&, const plat::Rect2D&, const plat::Rect2D&, int32_t,
              plat::TexRule) override {
        ++draws;
    }
    void BlitRotated(const plat::Picture2D&, const plat::Rect2D&, int32_t, int32_t, int32_t, int32_t,
                     int32_t) override {
        ++draws;
    }
    void FillRect(const plat::Rect2D&, uint32_t) override { ++draws; }
    void DrawCoverage(const plat::Coverage&, int32_t, int32_t, uint32_t) override { ++draws; }
    void SetClip(const plat::Rect2D*) override {}
    uint32_t ReadPixelBGR(int32_t, int32_t) override { return 0; }
    uint64_t draws = 0;
};

void BM_GuiFrameToolkitOnly(benchmark::State& state) {
    kvbench::SetUpBusyWindow();
    CountingTarget target;
    SetDrawTarget(&target);
    for (auto _ : state)
        ProcessGUI();
    state.counters["draws"] = benchmark::Counter(double(target.draws), benchmark::Counter::kAvgIterations);
    SetDrawTarget(nullptr);
}
BENCHMARK(BM_GuiFrameToolkitOnly)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
