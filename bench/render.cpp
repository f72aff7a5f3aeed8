// One frame of a busy planet view through the 3D device at 1024 x 768: 2,000 tree composites,
// 200 ships with their parts, 500 particles, fog on; alone, and with the busy GUI window drawn
// over it and the frame sent to the window.
#include <benchmark/benchmark.h>

#include <cmath>

#include "busy_window.h"
#include "core/random.h"
#include "files/settings.h"
#include "gui/gui_frame.h"
#include "gui/pictures.h"
#include "platform/app.h"
#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/png_codec.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/model_drawing.h"
#include "render/render_fixture.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "support/paths.h"
#include "world/ship_records.h"

namespace {

void SetUp() {
    kv::ResetGameWindow();
    kv::GameState = 1;
    kv::AlienCityFrame = 0;
    kv::DataFolder = kvtest::BuildDir() + "/System/Data/";
    kv::SetDefaultSettings(kv::Settings);
    kv::Settings.TextureLevel = 2;
    kv::Settings.DrawParticleShadows = 0;
    kv::Ships.assign(200, kv::TShip{});
    kv::GameState = 2;
    kvtest::MakeCheckerPictures();
    plat::Display& d = plat::Display::Get();
    d.EnsureContext();
    plat::SetClientSize(1024, 768); // the game's windowed mode
    d.SetMode(1024, 768, 32);
    d.Initialize();
    kv::LoadGraphics3D();
}

void BM_PlanetViewStressFrame(benchmark::State& state) {
    SetUp();
    std::vector<kvtest::SceneThing> things = kvtest::StressScene(2000, 200, 500);
    plat::Device3D& dev = plat::Device();
    // The north-locked chase view: 230 behind and above the craft, looking along +Z.
    kvtest::LookAtStressScene();
    for (auto _ : state) {
        plat::Display::Get().Clear(96, 128, 192);
        kvtest::DrawScene(things);
        dev.Finish();
    }
    // The last frame as a picture, for a look at what was measured.
    std::vector<uint32_t> px = plat::Display::Get().ReadBackBuffer();
    plat::WritePngFile(kvtest::BuildDir() + "/bench-render-frame.png", 1024, 768, px.data());
    kv::FreeGraphics3D();
    plat::ShutdownDevice3D();
}
BENCHMARK(BM_PlanetViewStressFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The stress scene, the busy window over it, and the flip: a whole frame as the game sends it.
void BM_PlanetViewStressFrameWithWindowAndFlip(benchmark::State& state) {
    SetUp();
    std::vector<kvtest::SceneThing> things = kvtest::StressScene(2000, 200, 500);
    kvtest::LookAtStressScene();
    // The scene's textures are made; the window's pictures take their place.
    kvbench::SetUpBusyWindow();
    kv::SetDrawTarget(nullptr);
    plat::Display& d = plat::Display::Get();
    for (auto _ : state) {
        d.Clear(96, 128, 192);
        kvtest::DrawScene(things);
        kv::ProcessGUI();
        d.Flip();
    }
    benchmark::DoNotOptimize(kv::ReadPixelBGR(0, 0)); // the last frame is done
    std::vector<uint32_t> px = d.ReadBackBuffer();
    plat::WritePngFile(kvtest::BuildDir() + "/bench-render-window-frame.png", 1024, 768, px.data());
    kv::FreeGraphics3D();
    plat::ShutdownDevice3D();
}
BENCHMARK(BM_PlanetViewStressFrameWithWindowAndFlip)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
