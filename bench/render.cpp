// One frame of a busy planet view through the 3D device at 1024 x 768 under llvmpipe:
// 2,000 tree composites, 200 ships with their parts, 500 particles, fog on.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/random.h"
#include "files/settings.h"
#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/png_codec.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/model_drawing.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "render/render_fixture.h"
#include "support/paths.h"
#include "world/ship_records.h"

namespace {

struct Thing {
    int model, ship;
    double x, y, z, rx, ry, rz;
};

std::vector<Thing> StressScene() {
    std::vector<Thing> things;
    kv::SetRandSeed(99);
    // Trees on 2,000 distinct cells of the block the north-locked terrain walk visits
    // (109 cells across, 30 rows ahead of the eye), one tree per cell as on a planet.
    std::vector<int> cells(109 * 30);
    for (int i = 0; i < int(cells.size()); ++i)
        cells[size_t(i)] = i;
    for (int i = int(cells.size()) - 1; i > 0; --i) {
        int j = kv::Random(i + 1);
        std::swap(cells[size_t(i)], cells[size_t(j)]);
    }
    const int models[4] = {1, 3, 33, 35};
    for (int i = 0; i < 2000; ++i) {
        int cx = cells[size_t(i)] % 109 - 54, cz = cells[size_t(i)] / 109;
        int kind = kv::Random(4);
        things.push_back({models[kind], -1, 20.0 * cx, 0, 20.0 * cz, 0, 0, 0});
    }
    const int kinds[4] = {0, 53, 57, 65};
    for (int i = 0; i < 200; ++i) {
        double x = kv::Random(800) - 400.0;
        double z = kv::Random(450) + 60.0;
        double y = 15 + kv::Random(60);
        double yaw = kv::Random(628) / 100.0;
        things.push_back({kinds[i % 4], i, x, y, z, -M_PI / 2, yaw, 0});
    }
    const int particles[3] = {5, 15, 16};
    for (int i = 0; i < 500; ++i) {
        double x = kv::Random(600) - 300.0;
        double z = kv::Random(500) + 20.0;
        double y = 5 + kv::Random(40);
        things.push_back({particles[i % 3], -1, x, y, z, 0.3, 0.2, 0});
    }
    return things;
}

void SetUp() {
    kv::ResetGameWindow();
    kv::GameWindow.GameState = 1;
    kv::AlienCityFrame = 0;
    kv::GameWindow.DataFolder = kvtest::BuildDir() + "/System/Data/";
    kv::SetDefaultSettings(kv::Settings);
    kv::Settings.TextureLevel = 2;
    kv::Settings.DrawParticleShadows = 0;
    kv::Ships.assign(200, kv::TShip{});
    kv::GameWindow.GameState = 2;
    kvtest::MakeCheckerPictures();
    plat::Display& d = plat::Display::Get();
    d.SetMode(1024, 768, 32);
    d.Initialize();
    kv::LoadGraphics3D();
}

void BM_PlanetViewStressFrame(benchmark::State& state) {
    SetUp();
    std::vector<Thing> things = StressScene();
    plat::Device3D& dev = plat::Device();
    // The north-locked chase view: 230 behind and above the craft, looking along +Z.
    kv::SetupCamera(0, 75, -40, 0, 40, 960);
    dev.SetTransform(plat::TransformType::View, kv::ViewMatrix);
    dev.SetRenderState(plat::RenderState::FogEnable, 1);
    dev.SetRenderState(plat::RenderState::FogColor, 0x6080C0);
    dev.SetRenderState(plat::RenderState::FogTableMode, plat::kFogNone);
    dev.SetRenderState(plat::RenderState::FogVertexMode, plat::kFogLinear);
    dev.SetRenderStateF(plat::RenderState::FogStart, 460);
    dev.SetRenderStateF(plat::RenderState::FogEnd, 500);
    for (auto _ : state) {
        plat::Display::Get().Clear(96, 128, 192);
        {
            plat::Batch3D batch;
            for (const Thing& t : things)
                kv::DrawModel(t.model, true, t.ship, t.x, t.y, t.z, t.rx, t.ry, t.rz);
        }
        dev.Finish();
    }
    // The last frame as a picture, for a look at what was measured.
    std::vector<uint32_t> px = plat::Display::Get().ReadBackBuffer();
    plat::WritePngFile(kvtest::BuildDir() + "/bench-render-frame.png", 1024, 768, px.data());
    kv::FreeGraphics3D();
    plat::ShutdownDevice3D();
}
BENCHMARK(BM_PlanetViewStressFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
