// Texture slots, models and the per-draw helpers, through the recording device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/terrain.h"
#include "render_fixture.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;

// Each test gets its own recorder and freshly made pictures, but nothing is loaded yet: the tests
// call LoadGraphics3D themselves, so they can set the texture level or spoil the inputs first.
class Graphics3D : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures();
    }
    // As a member it is constructed before SetUp runs and destroyed after the test body, so the
    // recorder is there for the whole test.
    kvtest::RecorderScope rec;
};

TEST_F(Graphics3D, ReloadRebuildsSlotsModelsAndSizes) {
    kv::Settings.TextureLevel = 0;
    // Leftover tiles give the emptiness check below something to prove: the reload has to drop
    // them.
    kv::TerrainTiles.resize(7);
    kv::LoadGraphics3D();
    kv::LoadGraphics3D();
    // The sizes are asserted, not just expected, because the loops below index up to slot 81 and
    // model 98.
    ASSERT_EQ(kv::Textures.size(), 82u);
    ASSERT_EQ(kv::TextureImages.size(), 82u);
    ASSERT_EQ(kv::Models.size(), 99u);
    EXPECT_TRUE(kv::TerrainTiles.empty());
    // The first load's textures were freed: only this load's 82 live.
    EXPECT_EQ(rec.device.LiveTextures(), 82);
    for (int s = 0; s < 82; ++s) {
        // At level 0 the ordinary slots are 64 square, while slots 51 to 55 stay at 256 and slot
        // 81 takes the full 1024 x 768.
        int want = (s >= 51 && s <= 55) ? 256 : 64;
        int w = kv::TextureImages[s]->Width(), h = kv::TextureImages[s]->Height();
        if (s == 81) {
            EXPECT_EQ(w, 1024);
            EXPECT_EQ(h, 768);
        } else {
            EXPECT_EQ(w, want) << "slot " << s;
            EXPECT_EQ(h, want) << "slot " << s;
        }
        // The texture created on the device must agree with the picture kept in memory for the
        // same slot.
        EXPECT_EQ(rec.device.textures[kv::Textures[s]].width, w);
    }
    // Models in table order, shared stems loaded as separate objects.
    EXPECT_EQ(kv::Models[0].Name, "fightera");
    EXPECT_EQ(kv::Models[98].Name, "fullscalemapbackground");
    EXPECT_EQ(kv::Models[44].Name, "pelletlight");
    EXPECT_NE(kv::Models[5].ModelFile.get(), kv::Models[15].ModelFile.get());
    for (int m = 0; m < 99; ++m)
        EXPECT_NE(kv::Models[m].ModelFile->FindFrame(kv::Models[m].Name), nullptr) << m;
}

TEST_F(Graphics3D, TextureLevelsStretchOrCopyAndPicturesMapToSlots) {
    struct Case {
        int level, size;
        bool stretched;
    };
    for (Case c : {Case{0, 64, true}, Case{1, 128, true}, Case{2, 256, false}}) {
        kv::Settings.TextureLevel = c.level;
        kv::LoadGraphics3D();
        const plat::Image555& slot0 = *kv::TextureImages[0];
        EXPECT_EQ(slot0.Width(), c.size);
        // The 32 x 32 test picture fills the square when stretched, and only the corner when copied.
        uint16_t far = slot0.Pixel(c.size - 1, c.size - 1);
        EXPECT_EQ(far, c.stretched ? plat::Image555::From888(kvtest::TestPictureColour(38)) : 0) << c.level;
    }
    // Which picture each slot is made from.
    kv::Settings.TextureLevel = 0;
    // The loop above ends at level 2, where pictures are copied into the corner of a 256 square;
    // pixel 48 would then miss a 32 x 32 picture.
    kv::LoadGraphics3D();
    const std::pair<int, int> slotPicture[] = {{0, 38},   {14, 52},  {15, 54},  {49, 88},
                                               {50, 89},  {55, 94},  {60, 99},  {61, 105},
                                               {63, 111}, {74, 142}, {80, 162}, {81, 106}};
    for (auto [slot, picture] : slotPicture) {
        // Planet maps and the background are copied unscaled; the rest stretched from 32 to 64.
        int p = slot == 81 ? 600 : (slot >= 51 && slot <= 55) ? 24 : 48;
        EXPECT_EQ(kv::TextureImages[slot]->Pixel(p, p),
                  plat::Image555::From888(kvtest::TestPictureColour(picture)))
            << "slot " << slot;
    }
}

TEST_F(Graphics3D, MissingPictureAbortsTheReload) {
    // Slot 80 needs picture 162, which no longer exists once the list is cut to 150.
    kv::SystemGFX.Items.resize(150);
    EXPECT_THROW(kv::LoadGraphics3D(), kv::GameError);
}

TEST_F(Graphics3D, SelectMaterialAndTextureSlotsAndColours) {
    kv::LoadGraphics3D();
    struct Case {
        int texNo, level, slot;
    };
    // The level matters only for some textures: texture 2 moves from slot 2 to 27 at level 3 and
    // 29 at level 9, while texture 0 stays on slot 0 at level 4. Slot -1 stands for no texture,
    // handle 0.
    const Case cases[] = {{2, 3, 27},  {2, 9, 29},  {0, 0, 0},   {0, 4, 0},  {16, 2, 51}, {6, 1, 15},
                          {7, 5, 24},  {4, 2, 31},  {1, 1, 35},  {5, 5, 44}, {3, 3, 47},  {14, 0, 14},
                          {15, 3, 50}, {46, 0, 81}, {-1, 3, -1}, {2, 0, 2},  {8, 2, 8}};
    for (const Case& c : cases) {
        kv::SelectMaterialAndTexture(-1, c.texNo, c.level, 0, 0, 0);
        plat::TextureHandle want = c.slot < 0 ? 0 : kv::Textures[c.slot];
        EXPECT_EQ(rec.device.GetTexture(), want) << c.texNo << "/" << c.level;
    }

    struct ColourCase {
        int mode;
        float r;
    };
    // Mode 1 takes the colour as given (255 becomes 1.0), mode 0 a third of it, and other modes
    // ignore it for a grey of 0.5.
    for (ColourCase c :
         {ColourCase{1, 1.0f}, ColourCase{0, float(1.0 / 3)}, ColourCase{-1, 0.5f}, ColourCase{7, 0.5f}}) {
        rec.device.Clear();
        kv::SelectMaterialAndTexture(c.mode, -1, 0, 255, 0, 0);
        const plat::Material& m = rec.device.GetMaterial();
        EXPECT_EQ(m.diffuse.r, c.r);
        EXPECT_EQ(m.emissive.r, c.r);
        float other = c.mode == 0 || c.mode == 1 ? 0.0f : 0.5f;
        EXPECT_EQ(m.diffuse.g, other);
        EXPECT_EQ(m.emissive.b, other);
        EXPECT_EQ(m.diffuse.a, 0.5f);
        // Ambient light 0x33 is 51/255 = 0.2, so this half leaves the constant 0.1 that even a
        // black material shows.
        EXPECT_EQ(m.ambient.r, 0.5f);
        EXPECT_EQ(m.power, 0.0f);
        EXPECT_EQ(rec.device.GetTexture(), 0u);
        // AMBIENT is set again after the material.
        bool ambientAfterMaterial = false, sawMaterial = false;
        // The final state cannot show the order of calls, so the recording is walked: an ambient
        // call counts only once a material call has been seen.
        for (const auto& call : rec.device.calls) {
            if (call.kind == Kind::Material) sawMaterial = true;
            if (sawMaterial && call.kind == Kind::RenderState &&
                call.a == uint32_t(plat::RenderState::Ambient) && call.b == 0x33333333)
                ambientAfterMaterial = true;
        }
        EXPECT_TRUE(ambientAfterMaterial);
        EXPECT_EQ(rec.device.GetRenderState(plat::RenderState::AmbientMaterialSource), plat::kColor1);
    }
}

TEST_F(Graphics3D, FixedStateAdditiveAndFog) {
    kv::LoadGraphics3D();
    // A reference, not a copy: the checks after each later call read the device's current state
    // through it.
    const plat::DeviceState& s = rec.device.State();
    EXPECT_TRUE(s.lighting);
    EXPECT_EQ(s.ambient, 0x33333333u);
    EXPECT_TRUE(s.lightEnabled);
    EXPECT_EQ(s.light.direction.y, -100.0f);
    EXPECT_EQ(s.light.diffuse.r, 1.0f);
    EXPECT_TRUE(s.zEnable);
    EXPECT_FALSE(s.fogEnable);
    EXPECT_FALSE(s.specular);
    EXPECT_EQ(s.cullMode, plat::kCullNone); // off from the start
    EXPECT_EQ(s.stage0.colorOp, plat::kTopModulate);
    EXPECT_EQ(s.texture, 0u);
    // World identity and the projection for the 1024 x 768 viewport.
    EXPECT_EQ(s.world.m[3][0], 0.0f);
    // 1.7320508 is 1 / tan(30 degrees), a view 60 degrees high; the horizontal scale is that times
    // 768 / 1024 = 0.75.
    EXPECT_NEAR(s.projection.m[1][1], 1.7320508f, 1e-5f);
    EXPECT_NEAR(s.projection.m[0][0], 0.75f * 1.7320508f, 1e-5f);

    kv::SetAdditiveBlending(true);
    EXPECT_TRUE(s.alphaBlend);
    kv::SetAdditiveBlending(false);
    EXPECT_FALSE(s.alphaBlend);
    // Switching off clears only the blend flag; both factors remain at one.
    EXPECT_EQ(s.srcBlend, plat::kBlendOne);
    EXPECT_EQ(s.destBlend, plat::kBlendOne);
    EXPECT_EQ(s.cullMode, plat::kCullNone);

    // Fog is already off after loading, so it is turned on first; otherwise DisableFog could do
    // nothing and still pass.
    rec.device.SetRenderState(plat::RenderState::FogEnable, 1);
    kv::DisableFog();
    EXPECT_FALSE(s.fogEnable);
}

TEST_F(Graphics3D, UnreadableModelFileGivesAnEmptyModel) {
    std::string dir = kvtest::MakeTempDir("render_models");
    std::filesystem::create_directories(dir + "System/Data/3dobjects");
    {
        // The mesh announces three vertices and breaks off after the first. The inner scope closes
        // the stream, so the text is on disk before the model is loaded.
        std::ofstream f(dir + "System/Data/3dobjects/broken.x");
        f << "xof 0303txt 0032\nFrame broken { Mesh { 3; 0;0;0;,";
    }
    kv::DataFolder = dir + "System/Data/";
    kv::LoadModel("broken");
    kv::LoadModel("missing");
    // A failed load still adds an entry with its name and an empty model, so the models after it
    // keep their table positions.
    ASSERT_EQ(kv::Models.size(), 2u);
    EXPECT_TRUE(kv::Models[0].ModelFile->Empty());
    EXPECT_TRUE(kv::Models[1].ModelFile->Empty());
    EXPECT_EQ(kv::Models[1].Name, "missing");
}

} // namespace
