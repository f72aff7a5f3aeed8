// Probe pixels of the OpenGL device on llvmpipe: the fixed-function results, within 2 per channel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/draw2d.h"

#include "render/model_drawing.h"
#include "render/terrain.h"
#include "render_fixture.h"

namespace {

using kvtest::GLScope;
constexpr int W = 160, H = 120;

struct Rgb {
    int r, g, b;
};

void ExpectNear(std::array<int, 3> got, Rgb want, const char* what) {
    EXPECT_NEAR(got[0], want.r, 2) << what;
    EXPECT_NEAR(got[1], want.g, 2) << what;
    EXPECT_NEAR(got[2], want.b, 2) << what;
}

// The expanded 5-5-5 colour a texture made from this picture shows.
Rgb Texel(uint32_t rgb) {
    uint32_t c = plat::Image555::To888(plat::Image555::From888(rgb));
    return {int(c >> 16), int((c >> 8) & 255), int(c & 255)};
}

int Scale(int c, double k) {
    return int(std::lround(c * k));
}

// A quad facing the eye at depth z (the eye at the origin looking +Z), given normal and UVs.
void Quad(float x0, float y0, float x1, float y1, float z, plat::Vec3f n = {0, 0, 0}, float u = 0.75f,
          float v = 0.75f) {
    plat::Vertex q[4] = {{x0, y1, z, n.x, n.y, n.z, u, v},
                         {x1, y1, z, n.x, n.y, n.z, u, v},
                         {x1, y0, z, n.x, n.y, n.z, u, v},
                         {x0, y0, z, n.x, n.y, n.z, u, v}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    plat::Device().DrawIndexedTriangles(q, 4, idx, 6);
}

// The pixel (top-down rows) a world point lands on.
void Project(float x, float y, float z, int& px, int& py) {
    plat::Mat4 vp = kv::ViewMatrix * plat::Device().GetTransform(plat::TransformType::Projection);
    float cx = x * vp.m[0][0] + y * vp.m[1][0] + z * vp.m[2][0] + vp.m[3][0];
    float cy = x * vp.m[0][1] + y * vp.m[1][1] + z * vp.m[2][1] + vp.m[3][1];
    float cw = x * vp.m[0][3] + y * vp.m[1][3] + z * vp.m[2][3] + vp.m[3][3];
    px = int((cx / cw + 1) * 0.5f * W);
    py = int((1 - cy / cw) * 0.5f * H);
}

// Every case runs through OpenGL and through the device's own rasteriser.
class DeviceProbe : public ::testing::TestWithParam<plat::Rasteriser> {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kv::Settings.TextureLevel = 0;
        kvtest::MakeTestPictures();
        gl = std::make_unique<GLScope>(W, H, GetParam());
        kv::LoadGraphics3D();
        LookAlongZ();
    }
    void TearDown() override { gl.reset(); }
    void LookAlongZ() {
        kv::SetupCamera(0, 0, 0, 0, 0, 1000); // far target: the 0.1 eye offset barely turns the view
        plat::Device().SetTransform(plat::TransformType::View, kv::ViewMatrix);
    }
    std::array<int, 3> Read(int x, int y) {
        plat::FlushPending3D();
        auto px = plat::Display::Get().ReadBackBuffer();
        return GLScope::Pixel(px, W, x, y);
    }
    std::unique_ptr<GLScope> gl;
};

TEST_P(DeviceProbe, ClearLitTexturedAndUnlitColours) {
    plat::Display::Get().Clear(12, 34, 56);
    ExpectNear(Read(5, 5), {12, 34, 56}, "clear colour");

    const Rgb texel = Texel(kvtest::TestPictureColour(38));
    struct Case {
        const char* what;
        plat::Vec3f normal;
        double factor;
    };
    const Case cases[] = {
        {"zero normal: emissive + ambient only", {0, 0, 0}, 0.6},
        {"facing up: full diffuse", {0, 1, 0}, 1.0},
        {"facing sideways", {1, 0, 0}, 0.6},
        {"facing down", {0, -1, 0}, 0.6},
        {"tilted 60 degrees: 0.6 + 0.5 cos", {0, 0.5f, 0.8660254f}, 0.85},
    };
    for (const Case& c : cases) {
        plat::Display::Get().Clear(0, 0, 0);
        kv::SelectMaterialAndTexture(-1, 0, 0, 0, 0, 0);
        Quad(-50, -50, 50, 50, 100, c.normal);
        ExpectNear(Read(W / 2, H / 2),
                   {Scale(texel.r, c.factor), Scale(texel.g, c.factor), Scale(texel.b, c.factor)}, c.what);
    }
    // No texture: the lit colour alone; a black material still shows the ambient 0.1.
    plat::Display::Get().Clear(0, 0, 0);
    kv::SelectMaterialAndTexture(1, -1, 0, 0, 0, 0);
    Quad(-50, -50, 50, 50, 100);
    ExpectNear(Read(W / 2, H / 2), {26, 26, 26}, "black material");
}

TEST_P(DeviceProbe, LinearVertexFogOnViewDepth) {
    plat::Device3D& dev = plat::Device();
    dev.SetRenderState(plat::RenderState::FogEnable, 1);
    dev.SetRenderState(plat::RenderState::FogColor, 0x000000FF);
    dev.SetRenderState(plat::RenderState::FogTableMode, plat::kFogNone);
    dev.SetRenderState(plat::RenderState::FogVertexMode, plat::kFogLinear);
    dev.SetRenderStateF(plat::RenderState::FogStart, 460.0f);
    dev.SetRenderStateF(plat::RenderState::FogEnd, 500.0f);
    kv::SelectMaterialAndTexture(-1, -1, 0, 0, 0, 0);
    struct Case {
        float depth;
        double f;
    };
    for (Case c : {Case{300, 1.0}, Case{480, 0.5}, Case{490, 0.25}, Case{700, 0.0}}) {
        plat::Display::Get().Clear(0, 0, 0);
        Quad(-600, -600, 600, 600, c.depth);
        double grey = 0.6 * 255 * c.f;
        ExpectNear(Read(W / 2, H / 2),
                   {int(std::lround(grey)), int(std::lround(grey)), int(std::lround(grey + 255 * (1 - c.f)))},
                   ("fog at depth " + std::to_string(c.depth)).c_str());
    }
    kv::DisableFog();
    plat::Display::Get().Clear(0, 0, 0);
    Quad(-900, -900, 900, 900, 700);
    ExpectNear(Read(W / 2, H / 2), {153, 153, 153}, "fog switched off");
}

TEST_P(DeviceProbe, AdditiveBlendingAddsAndDepthHidesFartherFaces) {
    plat::Display::Get().Clear(0, 0, 0);
    kv::SelectMaterialAndTexture(1, -1, 0, 100, 0, 0);
    Quad(-50, -50, 50, 50, 100);
    kv::SelectMaterialAndTexture(1, -1, 0, 0, 100, 0);
    kv::SetAdditiveBlending(true);
    Quad(-50, -50, 50, 50, 100);
    kv::SetAdditiveBlending(false);
    int lit = int(std::lround((100 / 255.0 + 0.1) * 255)), dark = int(std::lround(0.1 * 255));
    ExpectNear(Read(W / 2, H / 2), {lit + dark, lit + dark, 2 * dark}, "additive sum");

    // Near then far, and far then near: the near (red) face shows either way.
    for (bool nearFirst : {true, false}) {
        plat::Display::Get().Clear(0, 0, 0);
        for (int k = 0; k < 2; ++k) {
            bool drawNear = (k == 0) == nearFirst;
            if (drawNear)
                kv::SelectMaterialAndTexture(1, -1, 0, 255, 0, 0);
            else
                kv::SelectMaterialAndTexture(1, -1, 0, 0, 255, 0);
            Quad(-50, -50, 50, 50, drawNear ? 100.0f : 200.0f);
        }
        ExpectNear(Read(W / 2, H / 2), {255, 26, 26}, nearFirst ? "near drawn first" : "near drawn last");
    }
}

TEST_P(DeviceProbe, NoMirroringAndTexelOriginAtTheNorthWestCorner) {
    // A point at +X lands right of the centre.
    plat::Display::Get().Clear(0, 0, 0);
    kv::SelectMaterialAndTexture(1, -1, 0, 255, 255, 255);
    Quad(40, -5, 60, 5, 200);
    int px, py;
    Project(50, 0, 200, px, py);
    EXPECT_GT(px, W / 2 + 10);
    ExpectNear(Read(px, py), {255, 255, 255}, "+X point");
    ExpectNear(Read(W - 1 - px, py), {0, 0, 0}, "mirror position stays dark");

    // A terrain tile seen from above with +Z up the screen: its (x-10, z+10) corner shows the
    // picture's top-left quadrant (the darker one).
    kv::SetupCamera(0, 60, -1, 0, 0, 0);
    plat::Device().SetTransform(plat::TransformType::View, kv::ViewMatrix);
    plat::Display::Get().Clear(0, 0, 0);
    kv::SelectMaterialAndTexture(-1, 0, 0, 0, 0, 0);
    const plat::Vertex tile[4] = {{-10, 0, 10, 0, 0, 0, 0, 0},
                                  {10, 0, 10, 0, 0, 0, 1, 0},
                                  {-10, 0, -10, 0, 0, 0, 0, 1},
                                  {10, 0, -10, 0, 0, 0, 1, 1}};
    plat::Device().DrawTriangleStrip(tile, 4);
    const Rgb texel = Texel(kvtest::TestPictureColour(38));
    const Rgb dark = Texel(kvtest::TestPictureColour(38) / 2 & 0x7F7F7F);
    Project(-5, 0, 5, px, py);
    EXPECT_LT(px, W / 2);
    EXPECT_LT(py, H / 2);
    ExpectNear(Read(px, py), {Scale(dark.r, 0.6), Scale(dark.g, 0.6), Scale(dark.b, 0.6)},
               "north-west: texel (0,0)");
    Project(5, 0, -5, px, py);
    ExpectNear(Read(px, py), {Scale(texel.r, 0.6), Scale(texel.g, 0.6), Scale(texel.b, 0.6)}, "south-east");
}

TEST_P(DeviceProbe, OnlyWhatCannotShowIsLeftOut) {
    // Eye at the origin looking +Z, 60 degrees high, aspect 3:4: at depth 100 the view reaches
    // x = +-76.98 and y = +-57.74.
    struct Case {
        plat::Vec3f centre;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 100}, 1, true},      {{0, 0, -5}, 1, false},     {{0, 0, -5}, 6, true},
        {{0, 0, 10005}, 4, false},   {{0, 0, 10005}, 6, true},   {{90, 0, 100}, 5, false},
        {{90, 0, 100}, 12, true},    {{0, -70, 100}, 5, false},  {{0, -70, 100}, 12, true},
        {{0, 0, 0.5f}, 0.1f, false}, {{0, 0, 0.5f}, 0.6f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::Device().IsVisible(c.centre, c.radius), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
}

TEST_P(DeviceProbe, BatchedDrawsMatchSingleDrawsAndRepaintedTexturesShow) {
    // The same scene drawn inside a batch and draw by draw gives the same pixels.
    auto scene = [] {
        for (int i = 0; i < 6; ++i) {
            kv::SelectMaterialAndTexture(i % 2 ? 1 : -1, i % 3 == 0 ? -1 : i, 0, kv::u8(40 * i), 200, 90);
            Quad(-60 + 20.0f * i, -40, -45 + 20.0f * i, 40, 150 - 10.0f * i, {0, float(i % 2), 0});
        }
        kv::SetAdditiveBlending(true);
        kv::SelectMaterialAndTexture(1, -1, 0, 60, 60, 60);
        Quad(-70, -10, 70, 10, 90);
        kv::SetAdditiveBlending(false);
    };
    plat::Display::Get().Clear(0, 0, 0);
    scene();
    plat::FlushPending3D();
    auto single = plat::Display::Get().ReadBackBuffer();
    plat::Display::Get().Clear(0, 0, 0);
    {
        plat::Batch3D batch;
        scene();
    }
    auto batched = plat::Display::Get().ReadBackBuffer();
    EXPECT_EQ(single, batched);

    // A repainted picture reaches the screen once its texture is refreshed, even mid-batch.
    plat::Display::Get().Clear(0, 0, 0);
    {
        plat::Batch3D batch;
        kv::SelectMaterialAndTexture(-1, 16, 0, 0, 0, 0); // slot 51, a planet map
        // The map picture is copied unscaled into the 256 x 256 slot: sample inside it.
        Quad(-50, -50, 0, 50, 100, {0, 0, 0}, 0.1f, 0.1f);
        kv::TextureImages[51]->Fill(0xFF0000);
        kv::RefreshTexture(51);
        Quad(0, -50, 50, 50, 100, {0, 0, 0}, 0.1f, 0.1f);
    }
    const Rgb old = Texel(kvtest::TestPictureColour(90));
    ExpectNear(Read(W / 2 - 20, H / 2), {Scale(old.r, 0.6), Scale(old.g, 0.6), Scale(old.b, 0.6)},
               "before repaint");
    ExpectNear(Read(W / 2 + 20, H / 2), {153, 0, 0}, "after repaint");
}

// A part seen from both sides repeats its triangles turned the other way round. Drawn in one call,
// as the models are, it shows exactly as its two halves drawn one after the other: opaque (where
// the device may leave the repeat out) over a smaller part, and added (where it must not).
TEST_P(DeviceProbe, APartSeenFromBothSidesShowsAsItsTwoHalvesDrawnInTurn) {
    // Like the space map's background: textured with the full-screen picture, past every edge.
    const plat::Vertex quad[4] = {{-130, 100, 150, 0, 0, -1, 0, 0},
                                  {130, 100, 150, 0, 0, -1, 1, 0},
                                  {130, -100, 150, 0, 0, -1, 1, 1},
                                  {-130, -100, 150, 0, 0, -1, 0, 1}};
    const uint16_t both[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    for (bool added : {false, true}) {
        SCOPED_TRACE(added ? "added" : "opaque");
        std::vector<uint32_t> shown[2];
        for (int halves = 1; halves <= 2; ++halves) {
            plat::Display::Get().Clear(20, 30, 40);
            kv::SelectMaterialAndTexture(1, -1, 0, 90, 160, 30);
            Quad(-30, -20, 40, 30, 149.5f);
            kv::SetAdditiveBlending(added);
            kv::SelectMaterialAndTexture(-1, 46, 0, 0, 0, 0);
            if (halves == 1) {
                plat::Device().DrawIndexedTriangles(quad, 4, both, 12);
            } else {
                plat::Device().DrawIndexedTriangles(quad, 4, both, 6);
                plat::Device().DrawIndexedTriangles(quad, 4, both + 6, 6);
            }
            kv::SetAdditiveBlending(false);
            plat::FlushPending3D();
            shown[halves - 1] = plat::Display::Get().ReadBackBuffer();
        }
        EXPECT_EQ(shown[0], shown[1]);
        EXPECT_NE(shown[0][0] & 0xFFFFFF, 0x141E28u) << "the part should cover the view";
    }
}

// The first draw after a clear that repeats the one of the frame before may be put back rather than
// drawn again (on the frame in memory): every frame shows exactly as drawn, still or moving, with a
// repainted texture and at another size of the same pixel count; the depth it leaves hides what
// lies behind it.
TEST_P(DeviceProbe, AFirstDrawPutBackShowsAsDrawn) {
    const plat::Vertex back[4] = {{-130, 100, 150, 0, 0, -1, 0, 0},
                                  {130, 100, 150, 0, 0, -1, 1, 0},
                                  {130, -100, 150, 0, 0, -1, 1, 1},
                                  {-130, -100, 150, 0, 0, -1, 0, 1}};
    const uint16_t both[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    struct Frame {
        const char* what;
        float eyeX;
        bool repaint; // the background's picture
        int width, height;
        float frontX = 0; // the quad in front moves alone: what lay behind its old place shows
    };
    const Frame frames[] = {
        {"first", 0, false, W, H},
        {"still", 0, false, W, H},
        {"still again", 0, false, W, H},
        {"camera moved", 8.0f, false, W, H},
        {"moved, still", 8.0f, false, W, H},
        {"moved, still again", 8.0f, false, W, H},
        {"repainted", 8.0f, true, W, H},
        {"repainted, still", 8.0f, false, W, H},
        {"repainted, still again", 8.0f, false, W, H},
        {"turned on end", 8.0f, false, H, W},
        {"on end, still", 8.0f, false, H, W},
        {"on end, still again", 8.0f, false, H, W},
        {"front moved", 8.0f, false, H, W, 45},
        {"front moved, still", 8.0f, false, H, W, 45},
    };
    auto run = [&](bool reuse) {
        plat::SetFirstDrawReuse(reuse);
        plat::Display::Get().SetMode(W, H, 32);
        plat::Display::Get().Initialize();
        kvtest::MakeTestPictures();
        kv::LoadGraphics3D();
        uint32_t paint = 0x204060;
        std::vector<std::vector<uint32_t>> shown;
        for (const Frame& f : frames) {
            if (f.width != plat::Display::Get().Width()) {
                plat::Display::Get().SetMode(f.width, f.height, 32);
                plat::Display::Get().Initialize();
            }
            if (f.repaint) {
                plat::Image555& picture = *kv::TextureImages[81];
                picture.Fill(paint += 0x102030);
                for (int y = 0; y < picture.Height(); ++y) // a bright left half
                    for (int x = 0; x < picture.Width() / 2; ++x)
                        picture.SetPixel(x, y, 0xF0E0D0);
                kv::RefreshTexture(81);
            }
            kv::SetupCamera(f.eyeX, 0, 0, 0, 0, 1000);
            plat::Device().SetTransform(plat::TransformType::View, kv::ViewMatrix);
            // One projection at both sizes: the size alone tells the frames apart.
            plat::Device().SetTransform(plat::TransformType::Projection, kv::ProjectionMatrix(0.75));
            plat::Display::Get().Clear(20, 30, 40);
            plat::Batch3D batch;
            kv::SelectMaterialAndTexture(-1, 46, 0, 0, 0, 0);
            plat::Device().DrawIndexedTriangles(back, 4, both, 12);
            kv::SelectMaterialAndTexture(1, -1, 0, 90, 160, 30);
            Quad(f.frontX - 30, -20, f.frontX + 40, 30, 100); // in front
            kv::SelectMaterialAndTexture(1, -1, 0, 40, 200, 40);
            Quad(-20, -10, 20, 10, 125); // between: shows where the front has moved away
            kv::SelectMaterialAndTexture(1, -1, 0, 200, 40, 40);
            Quad(-100, -80, 100, 80, 200); // behind, hidden
            shown.push_back(plat::Display::Get().ReadBackBuffer());
        }
        plat::SetFirstDrawReuse(true);
        return shown;
    };
    const unsigned long before = plat::FirstDrawsReused();
    const auto reused = run(true);
    const unsigned long putBack = plat::FirstDrawsReused() - before;
    const auto drawn = run(false);
    for (size_t i = 0; i < std::size(frames); ++i)
        EXPECT_TRUE(reused[i] == drawn[i]) << frames[i].what;
    // Each still frame after a repeat is put back where the frame lies in memory.
    EXPECT_EQ(putBack, GetParam() == plat::Rasteriser::Own ? 6u : 0u);
}

// Whatever the device holds back is drawn before 2D drawing, a read-back or a fill touches the
// back buffer, and the 2D drawer's held quads go before the 3D drawn after them: the picture shows
// the draws in the order they were made.
TEST_P(DeviceProbe, TwoDAndThreeDLandInTheOrderTheyWereDrawn) {
    constexpr uint32_t k2D = 0x20C040;
    const plat::Rect2D centre{W / 2 - 5, H / 2 - 5, W / 2 + 5, H / 2 + 5};
    const Rgb texel = Texel(kvtest::TestPictureColour(38));
    const Rgb lit{Scale(texel.r, 0.6), Scale(texel.g, 0.6), Scale(texel.b, 0.6)};
    const Rgb flat{int(k2D >> 16), int((k2D >> 8) & 255), int(k2D & 255)};
    auto quad = [] {
        kv::SelectMaterialAndTexture(-1, 0, 0, 0, 0, 0);
        Quad(-50, -50, 50, 50, 100);
    };
    auto fill2D = [&] { plat::BackBuffer2D().FillRect(centre, k2D); };
    struct Case {
        const char* what;
        std::function<void()> draw;
        Rgb centreWant;
    };
    const Case cases[] = {
        {"3D held in a batch, then 2D on it",
         [&] {
             plat::Batch3D batch;
             quad();
             fill2D();
         },
         flat},
        {"2D held by its drawer, then 3D over it",
         [&] {
             fill2D();
             plat::Batch3D batch;
             quad();
         },
         lit},
        {"3D read back while its batch is still open",
         [&] {
             plat::Batch3D batch;
             quad();
             const auto px = plat::Display::Get().ReadBackBuffer();
             ExpectNear(GLScope::Pixel(px, W, W / 2, H / 2), lit, "read inside the batch");
         },
         lit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Display::Get().Clear(0, 0, 0);
        c.draw();
        const auto px = plat::Display::Get().ReadBackBuffer();
        ExpectNear(GLScope::Pixel(px, W, W / 2, H / 2), c.centreWant, "centre");
        ExpectNear(GLScope::Pixel(px, W, W / 2 + 20, H / 2), lit, "3D beside the 2D");
        ExpectNear(GLScope::Pixel(px, W, 1, 1), {0, 0, 0}, "clear colour outside both");
    }
    // A fill after a held batch clears what it drew.
    {
        plat::Batch3D batch;
        quad();
        plat::Display::Get().FillBackBuffer(0x102030);
    }
    ExpectNear(GLScope::Pixel(plat::Display::Get().ReadBackBuffer(), W, W / 2, H / 2), {16, 32, 48},
               "fill after a held batch");
}

INSTANTIATE_TEST_SUITE_P(Rasterisers, DeviceProbe,
                         ::testing::Values(plat::Rasteriser::OpenGL, plat::Rasteriser::Own),
                         [](const ::testing::TestParamInfo<plat::Rasteriser>& i) {
                             return i.param == plat::Rasteriser::Own ? "Own" : "OpenGL";
                         });

} // namespace
