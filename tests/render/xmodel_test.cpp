// The .x loader and its render walk: frame matrices composed onto the placement, names found in
// any case, opaque meshes before translucent ones, and the device state put back afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device3d_recorder.h"
#include "platform/xmodel.h"
#include "support/paths.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;

// A root frame with an opaque triangle (4 vertices, a quad) and a translucent one, and a child
// frame moved 5 along +X holding a third mesh whose corner lies at z = +2.
const char* kFile = R"(xof 0303txt 0032
Frame Thing {
  FrameTransformMatrix {
    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
  Mesh solid {
    4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
    2; 3;0,1,2;, 3;0,2,3;;
    MeshNormals { 4; 0;0;-1;, 0;0;-1;, 0;0;-1;, 0;0;-1;; 2; 3;0,1,2;, 3;0,2,3;; }
    MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }
    MeshMaterialList { 1; 2; 0,0;; Material {
      0.8;0.8;0.8;1.0;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
    } }
  }
  Mesh glass {
    3; 0;0;1;, 1;0;1;, 0;1;1;;
    1; 3;0,1,2;;
    MeshNormals { 3; 0;0;-1;, 0;0;-1;, 0;0;-1;; 1; 3;0,1,2;; }
    MeshTextureCoords { 3; 0;0;, 1;0;, 0;1;; }
    MeshMaterialList { 1; 1; 0;; Material {
      0.8;0.8;0.8;0.5;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
    } }
  }
  Frame Arm {
    FrameTransformMatrix {
    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,5.0,0.0,0.0,1.0;;
  }
    Mesh tip {
      3; 0;0;2;, 1;0;2;, 0;1;2;;
      1; 3;0,1,2;;
      MeshNormals { 3; 0;1;0;, 0;1;0;, 0;1;0;; 1; 3;0,1,2;; }
      MeshTextureCoords { 3; 0.25;0.75;, 1;0;, 0;1;; }
      MeshMaterialList { 1; 1; 0;; Material {
      0.8;0.8;0.8;1.0;;
      0.0;
      0.0;0.0;0.0;;
      0.0;0.0;0.0;;
    } }
    }
  }
}
)";

TEST(XModelLoader, FramesMeshesAndTheTwoPassWalk) {
    std::string path = kvtest::MakeTempDir("xmodel") + "thing.x";
    {
        std::ofstream f(path);
        f << kFile;
    }
    plat::XModel m;
    ASSERT_TRUE(m.Load(path));
    ASSERT_NE(m.FindFrame("thing"), nullptr);
    plat::XModel::Frame* arm = m.FindFrame("ARM");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->name, "Arm");
    EXPECT_EQ(m.FindFrame("Leg"), nullptr);
    // The file's own coordinates: z keeps its sign, v runs down the picture.
    bool tipCorner = false;
    for (const auto& mesh : m.Meshes())
        for (const auto& v : mesh.vertices)
            if (v.x == 0 && v.y == 0 && v.z == 2) {
                tipCorner = true;
                EXPECT_FLOAT_EQ(v.tu, 0.25f);
                EXPECT_FLOAT_EQ(v.tv, 0.75f);
                EXPECT_FLOAT_EQ(v.ny, 1.0f);
            }
    EXPECT_TRUE(tipCorner);

    plat::RecordingDevice3D dev;
    dev.SetRenderState(plat::RenderState::AlphaBlendEnable, 1);
    dev.SetRenderState(plat::RenderState::SrcBlend, plat::kBlendOne);
    dev.SetRenderState(plat::RenderState::DestBlend, plat::kBlendOne);
    dev.SetTexture(0, 7);
    plat::Mat4 place = plat::Mat4::Identity();
    place.m[3][0] = 100;
    plat::XModel::SetMatrix(*m.FindFrame("THING"), place);
    dev.Clear();
    m.Render(dev);

    // Triangles in order with the world matrix each was drawn with, and the blend of the pass.
    struct Draw {
        uint32_t indices;
        float worldX;
        uint32_t src;
    };
    std::vector<Draw> draws;
    uint32_t src = plat::kBlendOne;
    for (const auto& c : dev.calls) {
        if (c.kind == Kind::RenderState && c.a == uint32_t(plat::RenderState::SrcBlend)) src = c.b;
        if (c.kind == Kind::Triangles) draws.push_back({c.b, c.matrix.m[3][0], src});
    }
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].indices, 6u); // the opaque quad at the placement
    EXPECT_EQ(draws[0].worldX, 100.0f);
    EXPECT_EQ(draws[1].indices, 3u); // the child's mesh: its frame's move, then the placement
    EXPECT_EQ(draws[1].worldX, 105.0f);
    EXPECT_EQ(draws[2].indices, 3u); // the translucent mesh last
    EXPECT_EQ(draws[2].worldX, 100.0f);
    // Only the translucent mesh is drawn blended by its alpha; the caller's additive state comes back.
    EXPECT_EQ(draws[0].src, plat::kBlendOne);
    EXPECT_EQ(draws[1].src, plat::kBlendOne);
    EXPECT_EQ(draws[2].src, plat::kBlendSrcAlpha);
    EXPECT_TRUE(dev.State().alphaBlend);
    EXPECT_EQ(dev.State().srcBlend, plat::kBlendOne);
    EXPECT_EQ(dev.State().destBlend, plat::kBlendOne);
    EXPECT_EQ(dev.GetTexture(), 7u);
    EXPECT_EQ(dev.GetTransform(plat::TransformType::World).m[3][0], 0.0f);
}

} // namespace
