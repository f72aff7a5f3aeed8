#pragma once
// Shared set-up of the render tests: a picture list of plain test pictures (until the real
// collection exists the tests never depend on its art), the model files of the build, and either
// the recording device or the OpenGL device on the offscreen display.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "files/settings.h"
#include "gui/picture_collection.h"
#include "platform/device3d.h"
#include "platform/device3d_recorder.h"
#include "platform/display.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/model_drawing.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "support/paths.h"
#include "world/test_world.h"

namespace kvtest {

// Picture i: size x size, a colour of its own, with the top-left quadrant marked darker so that
// orientation can be told apart. Picture 106 is the full-screen size.
inline uint32_t TestPictureColour(int i) {
    return (uint32_t((i * 53) % 200 + 40) << 16) | (uint32_t((i * 97) % 200 + 40) << 8) |
           uint32_t((i * 31) % 200 + 40);
}
inline void MakeTestPictures(int size = 32) {
    kv::SystemGFX.Items.clear();
    for (int i = 0; i < 220; ++i) {
        kv::TPicture p;
        int w = i == 106 ? 1024 : size, h = i == 106 ? 768 : size;
        p.Width = p.PatternWidth = w;
        p.Height = p.PatternHeight = h;
        p.Pixels.assign(size_t(w) * h, TestPictureColour(i));
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                p.Pixels[size_t(y) * w + x] = TestPictureColour(i) / 2 & 0x7F7F7F;
        kv::SystemGFX.Items.push_back(std::move(p));
    }
}

// Picture i: 256 x 256 (106 the full-screen size) in 32-pixel checks of its colour and the darker
// half of it, so scaled and wrapped textures show their structure.
inline void MakeCheckerPictures() {
    kv::SystemGFX.Items.clear();
    for (int i = 0; i < 220; ++i) {
        kv::TPicture p;
        int w = i == 106 ? 1024 : 256, h = i == 106 ? 768 : 256;
        p.Width = p.PatternWidth = w;
        p.Height = p.PatternHeight = h;
        p.Pixels.resize(size_t(w) * h);
        uint32_t a = TestPictureColour(i), b = a / 2 & 0x7F7F7F;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.Pixels[size_t(y) * w + x] = ((x / 32 + y / 32) % 2) ? a : b;
        kv::SystemGFX.Items.push_back(std::move(p));
    }
}

inline void UseBuiltGame() {
    ResetWorldState();
    kv::ResetGameWindow();
    kv::GameState = 1;
    kv::AlienCityFrame = 0;
    kv::DataFolder = BuildDir() + "/System/Data/";
    kv::SetDefaultSettings(kv::Settings);
    kv::ResetCamera();
}

// The recorder as the device for the life of the object.
struct RecorderScope {
    plat::RecordingDevice3D device;
    RecorderScope() { plat::SetDevice(&device); }
    ~RecorderScope() {
        kv::FreeGraphics3D();
        plat::SetDevice(nullptr);
    }
};

// The OpenGL device on an offscreen back buffer of width x height.
// The OpenGL device on the offscreen display, drawing with the given rasteriser.
struct GLScope {
    GLScope(int width, int height, plat::Rasteriser rasteriser = plat::Rasteriser::Auto) {
        plat::SetRasteriser(rasteriser);
        plat::Display& d = plat::Display::Get();
        d.SetMode(width, height, 32);
        d.Initialize();
        plat::SetDevice(nullptr);
    }
    ~GLScope() {
        kv::FreeGraphics3D();
        plat::ShutdownDevice3D();
        plat::SetRasteriser(plat::Rasteriser::Auto);
    }
    static std::array<int, 3> Pixel(const std::vector<uint32_t>& px, int width, int x, int y) {
        uint32_t c = px[size_t(y) * width + x];
        return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
    }
};

// A busy planet view: trees on distinct cells of the block the north-locked terrain walk visits
// (109 cells across, 30 rows ahead of the eye, one tree a cell as on a planet), ships with their
// parts, and particles. The ships use Ships[0 .. ships - 1].
struct SceneThing {
    int model, ship;
    double x, y, z, rx, ry, rz;
};
inline std::vector<SceneThing> StressScene(int trees, int ships, int particles) {
    std::vector<SceneThing> things;
    kv::SetRandSeed(99);
    std::vector<int> cells(109 * 30);
    for (int i = 0; i < int(cells.size()); ++i)
        cells[size_t(i)] = i;
    for (int i = int(cells.size()) - 1; i > 0; --i) {
        int j = kv::Random(i + 1);
        std::swap(cells[size_t(i)], cells[size_t(j)]);
    }
    const int models[4] = {1, 3, 33, 35};
    for (int i = 0; i < std::min(trees, int(cells.size())); ++i) {
        int cx = cells[size_t(i)] % 109 - 54, cz = cells[size_t(i)] / 109;
        int kind = kv::Random(4);
        things.push_back({models[kind], -1, 20.0 * cx, 0, 20.0 * cz, 0, 0, 0});
    }
    const int kinds[4] = {0, 53, 57, 65};
    for (int i = 0; i < ships; ++i) {
        double x = kv::Random(800) - 400.0;
        double z = kv::Random(450) + 60.0;
        double y = 15 + kv::Random(60);
        double yaw = kv::Random(628) / 100.0;
        things.push_back({kinds[i % 4], i, x, y, z, -M_PI / 2, yaw, 0});
    }
    const int kindsOfParticle[3] = {5, 15, 16};
    for (int i = 0; i < particles; ++i) {
        double x = kv::Random(600) - 300.0;
        double z = kv::Random(500) + 20.0;
        double y = 5 + kv::Random(40);
        things.push_back({kindsOfParticle[i % 3], -1, x, y, z, 0.3, 0.2, 0});
    }
    return things;
}

// The north-locked chase view over the scene (230 behind and above the craft, looking along +Z),
// fogged from 460 to 500.
inline void LookAtStressScene() {
    plat::Device3D& dev = plat::Device();
    kv::SetupCamera(0, 75, -40, 0, 40, 960);
    dev.SetTransform(plat::TransformType::View, kv::ViewMatrix);
    dev.SetRenderState(plat::RenderState::FogEnable, 1);
    dev.SetRenderState(plat::RenderState::FogColor, 0x6080C0);
    dev.SetRenderState(plat::RenderState::FogTableMode, plat::kFogNone);
    dev.SetRenderState(plat::RenderState::FogVertexMode, plat::kFogLinear);
    dev.SetRenderStateF(plat::RenderState::FogStart, 460);
    dev.SetRenderStateF(plat::RenderState::FogEnd, 500);
}

inline void DrawScene(const std::vector<SceneThing>& things) {
    plat::Batch3D batch;
    for (const SceneThing& t : things)
        kv::DrawModel(t.model, true, t.ship, t.x, t.y, t.z, t.rx, t.ry, t.rz);
}

} // namespace kvtest
