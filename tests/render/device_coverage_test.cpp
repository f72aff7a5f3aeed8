// The OpenGL device leaves out triangles that cannot cover a pixel centre and draws on an enlarged
// viewport: neither may lose a visible pixel nor move one.
#include <gtest/gtest.h>

#include "render/graphics3d.h"
#include "render_fixture.h"

namespace {

using kvtest::GLScope;
constexpr int W = 160, H = 120;
constexpr float kDepth = 100;

// Every case runs through OpenGL and through the device's own rasteriser.
class DeviceCoverage : public ::testing::TestWithParam<plat::Rasteriser> {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kv::Settings.TextureLevel = 0;
        kvtest::MakeTestPictures();
        gl = std::make_unique<GLScope>(W, H, GetParam());
        kv::LoadGraphics3D();
        // Eye at the origin looking along +Z, no offset: window x = (x P00 / z + 1) W / 2.
        plat::Device().SetTransform(plat::TransformType::View, plat::Mat4::Identity());
        kv::SelectMaterialAndTexture(1, -1, 0, 255, 255, 255);
        plat::Display::Get().Clear(0, 0, 0);
    }
    void TearDown() override { gl.reset(); }

    // The world point at kDepth that lands on window position (wx, wy), y counted upward.
    static plat::Vertex At(float wx, float wy) {
        const plat::Mat4& p = plat::Device().GetTransform(plat::TransformType::Projection);
        float nx = wx / (W / 2.0f) - 1, ny = wy / (H / 2.0f) - 1;
        return plat::Vertex{nx * kDepth / p.m[0][0], ny * kDepth / p.m[1][1], kDepth, 0, 0, 0, 0, 0};
    }
    static void Triangle(plat::Vertex a, plat::Vertex b, plat::Vertex c) {
        const plat::Vertex v[3] = {a, b, c};
        const uint16_t idx[3] = {0, 1, 2};
        plat::Device().DrawIndexedTriangles(v, 3, idx, 3);
    }
    // Red of the pixel in column x, row y counted from the top.
    int Red(int x, int y) {
        plat::FlushPending3D();
        return GLScope::Pixel(plat::Display::Get().ReadBackBuffer(), W, x, y)[0];
    }
    std::unique_ptr<GLScope> gl;
};

TEST_P(DeviceCoverage, TinyTrianglesOverAPixelCentreAreDrawn) {
    // Pixels in the middle, by the edges and in the corners; each triangle is 0.4 pixels wide
    // around the centre of its pixel.
    const int pixels[][2] = {{37, 23}, {0, 0}, {W - 1, H - 1}, {W - 1, 0}, {0, H - 1}, {80, 60}};
    for (const auto& px : pixels) {
        float cx = px[0] + 0.5f, cy = float(H - 1 - px[1]) + 0.5f;
        Triangle(At(cx - 0.2f, cy - 0.2f), At(cx + 0.2f, cy - 0.2f), At(cx, cy + 0.2f));
    }
    for (const auto& px : pixels)
        EXPECT_EQ(Red(px[0], px[1]), 255) << px[0] << "," << px[1];
    EXPECT_EQ(Red(38, 23), 0);
    EXPECT_EQ(Red(37, 24), 0);
}

TEST_P(DeviceCoverage, FacesCrossingTheEdgesKeepTheirPixels) {
    // The left half, reaching far beyond the left, top and bottom edges: its right edge lies on the
    // boundary between columns 79 and 80.
    struct Case {
        const char* what;
        float reach; // how far beyond the target, in target sizes
    };
    for (Case c : {Case{"within a few target sizes", 1.5f}, Case{"far beyond", 40.0f}}) {
        plat::Display::Get().Clear(0, 0, 0);
        float x0 = -c.reach * W, y0 = -c.reach * H, y1 = (1 + c.reach) * H;
        Triangle(At(x0, y0), At(80, y0), At(80, y1));
        Triangle(At(x0, y0), At(80, y1), At(x0, y1));
        for (int y : {0, 60, H - 1}) {
            EXPECT_EQ(Red(0, y), 255) << c.what << " row " << y;
            EXPECT_EQ(Red(79, y), 255) << c.what << " row " << y;
            EXPECT_EQ(Red(80, y), 0) << c.what << " row " << y;
            EXPECT_EQ(Red(W - 1, y), 0) << c.what << " row " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rasterisers, DeviceCoverage,
                         ::testing::Values(plat::Rasteriser::OpenGL, plat::Rasteriser::Own),
                         [](const ::testing::TestParamInfo<plat::Rasteriser>& i) {
                             return i.param == plat::Rasteriser::Own ? "Own" : "OpenGL";
                         });

} // namespace
