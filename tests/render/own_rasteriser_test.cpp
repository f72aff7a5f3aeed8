// The device's own rasteriser on a busy scene: against OpenGL, the same picture but for rounding
// and for which of two triangles gets a pixel centre lying exactly on their common edge; on its
// threads, the same bits as on one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/soft_raster.h"
#include "render_fixture.h"

namespace {

constexpr int W = 320, H = 240;

// plain: the own rasteriser draws everything in one piece on this thread, fragment by fragment.
std::vector<uint32_t> DrawWith(plat::Rasteriser r, bool plain = false) {
    kvtest::UseBuiltGame();
    kv::Settings.TextureLevel = 2;
    kv::Settings.DrawParticleShadows = 0;
    kv::GameState = 2;
    kv::Ships.assign(200, kv::TShip{});
    kvtest::MakeCheckerPictures();
    std::vector<uint32_t> px;
    {
        kvtest::GLScope gl(W, H, r);
        if (plain) plat::Display::Get().Frame().SetPlainFragments(true);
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
        if (plain) plat::Display::Get().Frame().SetPlainFragments(false);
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

// The busy scene's vertices made in runs on the drawing threads, its triangles set up in chunks
// and its tiles drawn by whichever thread comes: the same bits as all of it on one thread.
TEST(OwnRasteriser, ThreadsGiveTheSingleThreadsBits) {
    const std::vector<uint32_t> threaded = DrawWith(plat::Rasteriser::Own);
    const std::vector<uint32_t> single = DrawWith(plat::Rasteriser::Own, true);
    ASSERT_EQ(threaded.size(), single.size());
    int differ = 0;
    for (size_t i = 0; i < single.size(); ++i)
        differ += (threaded[i] & 0xFFFFFF) != (single[i] & 0xFFFFFF);
    EXPECT_EQ(differ, 0) << differ << " pixels differ";
}

} // namespace
