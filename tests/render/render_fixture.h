#pragma once
// Shared set-up of the render tests: a picture list of plain test pictures (until the real
// collection exists the tests never depend on its art), the model files of the build, and either
// the recording device or the OpenGL device on the offscreen display.
#include <array>
#include <cstdint>
#include <vector>

#include "files/settings.h"
#include "gui/picture_collection.h"
#include "platform/device3d.h"
#include "platform/device3d_recorder.h"
#include "platform/display.h"
#include "render/camera.h"
#include "render/graphics3d.h"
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
    kv::GameWindow.GameState = 1;
    kv::AlienCityFrame = 0;
    kv::GameWindow.DataFolder = BuildDir() + "/System/Data/";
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
struct GLScope {
    GLScope(int width, int height) {
        plat::Display& d = plat::Display::Get();
        d.SetMode(width, height, 32);
        d.Initialize();
        plat::SetDevice(nullptr);
    }
    ~GLScope() {
        kv::FreeGraphics3D();
        plat::ShutdownDevice3D();
    }
    static std::array<int, 3> Pixel(const std::vector<uint32_t>& px, int width, int x, int y) {
        uint32_t c = px[size_t(y) * width + x];
        return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
    }
};

} // namespace kvtest
