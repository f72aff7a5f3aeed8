// The device's own rasteriser against OpenGL on a busy scene: the same picture but for rounding
// and for which of two triangles gets a pixel centre lying exactly on their common edge.
#include <gtest/gtest.h>

#include <cstdlib>

#include "render_fixture.h"

namespace {

constexpr int W = 320, H = 240;

std::vector<uint32_t> DrawWith(plat::Rasteriser r) {
    kvtest::UseBuiltGame();
    kv::Settings.TextureLevel = 2;
    kv::Settings.DrawParticleShadows = 0;
    kv::GameState = 2;
    kv::Ships.assign(200, kv::TShip{});
    kvtest::MakeCheckerPictures();
    std::vector<uint32_t> px;
    {
        kvtest::GLScope gl(W, H, r);
        kv::LoadGraphics3D();
        std::vector<kvtest::SceneThing> things = kvtest::StressScene(2000, 200, 500);
        kvtest::LookAtStressScene();
        plat::Display::Get().Clear(96, 128, 192);
        kv::SetRandSeed(7); // the particles' colours come from the shared generator
        kvtest::DrawScene(things);
        // Blended on top: the additive path, over what is there.
        kv::SetAdditiveBlending(true);
        kv::SelectMaterialAndTexture(1, -1, 0, 70, 40, 20);
        {
            plat::Batch3D batch;
            for (int i = 0; i < 12; ++i)
                kv::DrawModel(5, true, -1, -120.0 + 20 * i, 30, 150, 0.3, 0.2, 0);
        }
        kv::SetAdditiveBlending(false);
        plat::FlushPending3D();
        px = plat::Display::Get().ReadBackBuffer();
    }
    return px;
}

TEST(OwnRasteriser, DrawsABusySceneAsOpenGLDoes) {
    const std::vector<uint32_t> gl = DrawWith(plat::Rasteriser::OpenGL);
    const std::vector<uint32_t> own = DrawWith(plat::Rasteriser::Own);
    ASSERT_EQ(gl.size(), own.size());
    int drawn = 0, off = 0;
    for (size_t i = 0; i < gl.size(); ++i) {
        drawn += (gl[i] & 0xFFFFFF) != 0x6080C0;
        int d = 0;
        for (int s = 0; s < 24; s += 8)
            d = std::max(d, std::abs(int((gl[i] >> s) & 255) - int((own[i] >> s) & 255)));
        off += d > 2;
    }
    EXPECT_GT(drawn, int(gl.size()) / 10) << drawn << " pixels drawn: the scene should show";
    EXPECT_LT(off, int(gl.size()) / 200) << off << " pixels differ by more than 2";
}

} // namespace
