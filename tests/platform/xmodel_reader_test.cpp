// The game's own .x reader against Assimp's, which stays here only as the oracle: both agree on
// every model the asset builder writes, and bad files are refused with an empty model.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/xmodel.h"
#include "render/graphics3d.h"
#include "support/paths.h"

namespace {

using plat::Mat4;
using plat::Vertex;
using plat::XModel;

// Assimp keeps column-vector matrices; the game's are row-vector, so the transpose.
Mat4 FromAssimp(const aiMatrix4x4& a) {
    Mat4 m;
    // Reads the matrix as 16 floats in a row, starting at a1 and going along the rows.
    const float* src = &a.a1;
    // The translation shows the swap: Assimp has its x in row 0, column 3, and it lands in
    // m[3][0], where a row-vector matrix keeps it.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[c][r] = src[r * 4 + c];
    return m;
}

// The model as Assimp reads it, handed over the same way as our reader does.
bool LoadWithAssimp(const std::string& text, XModel& model) {
    model.Clear();
    // The importer owns the scene and frees it on return, so whatever the model needs is copied
    // out before then.
    Assimp::Importer importer;
    // The importer turns the file right-handed; this turns it back into the file's own coordinates.
    const aiScene* scene =
        importer.ReadFileFromMemory(text.data(), text.size(), aiProcess_MakeLeftHanded, "x");
    // A scene can come back flagged as incomplete, and that counts as a failed load too.
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) return false;
    // A std::function because the lambda calls itself for the child nodes, which a plain auto
    // lambda cannot do by name.
    std::function<void(const aiNode*, int)> addNode = [&](const aiNode* n, int parent) {
        // The frame is added before its meshes and children, since both need its index. Frames are
        // thus numbered parent first, and ExpectSameModel compares them by that number.
        const int frame = model.AddFrame(n->mName.C_Str(), FromAssimp(n->mTransformation), parent);
        for (unsigned i = 0; i < n->mNumMeshes; ++i) {
            const aiMesh* am = scene->mMeshes[n->mMeshes[i]];
            // Stays opaque if the material has no diffuse colour.
            float alpha = 1.0f;
            aiColor4D diffuse;
            if (scene->mMaterials[am->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
                alpha = diffuse.a;
            // One entry for each corner of each triangle, with no sharing: two triangles give six
            // entries even if they have an edge in common.
            std::vector<Vertex> corners;
            for (unsigned f = 0; f < am->mNumFaces; ++f) {
                const aiFace& face = am->mFaces[f];
                // No triangulation was asked of Assimp, so a quad arrives with four indices and is
                // dropped here, not split.
                if (face.mNumIndices != 3) continue;
                for (int k = 0; k < 3; ++k) {
                    const unsigned vi = face.mIndices[k];
                    // Zeroed first, so a mesh without normals or texture coordinates compares as
                    // zeros and not as leftover memory.
                    Vertex v{};
                    v.x = am->mVertices[vi].x, v.y = am->mVertices[vi].y, v.z = am->mVertices[vi].z;
                    if (am->mNormals)
                        v.nx = am->mNormals[vi].x, v.ny = am->mNormals[vi].y, v.nz = am->mNormals[vi].z;
                    if (am->mTextureCoords[0]) {
                        v.tu = am->mTextureCoords[0][vi].x;
                        // A v of 0.25 in the file arrives as 0.75 and is turned back to 0.25.
                        v.tv = 1.0f - am->mTextureCoords[0][vi].y; // stored upward there
                    }
                    corners.push_back(v);
                }
            }
            model.AddMesh(frame, alpha, corners);
        }
        for (unsigned c = 0; c < n->mNumChildren; ++c)
            addNode(n->mChildren[c], frame);
    };
    // The root has no parent, which is given as -1.
    addNode(scene->mRootNode, -1);
    return true;
}

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, which the
// caller has to check for.
std::string FileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Compares by index, so the order of frames, meshes and vertices must match as well as their
// contents. The sizes are asserted before each loop to keep the indexing in range. A failed ASSERT
// leaves only this function; the calling test goes on.
void ExpectSameModel(const XModel& ours, const XModel& oracle, const std::string& what) {
    ASSERT_EQ(ours.Root(), oracle.Root()) << what;
    ASSERT_EQ(ours.Frames().size(), oracle.Frames().size()) << what;
    for (size_t i = 0; i < ours.Frames().size(); ++i) {
        const XModel::Frame &a = ours.Frames()[i], &b = oracle.Frames()[i];
        EXPECT_EQ(a.name, b.name) << what;
        EXPECT_EQ(a.children, b.children) << what << " frame " << a.name;
        EXPECT_EQ(a.meshes, b.meshes) << what << " frame " << a.name;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(a.matrix.m[r][c], b.matrix.m[r][c], 1e-6f) << what << " frame " << a.name;
    }
    ASSERT_EQ(ours.Meshes().size(), oracle.Meshes().size()) << what;
    for (size_t i = 0; i < ours.Meshes().size(); ++i) {
        const XModel::Mesh &a = ours.Meshes()[i], &b = oracle.Meshes()[i];
        EXPECT_EQ(a.alpha, b.alpha) << what;
        EXPECT_EQ(a.indices, b.indices) << what << " mesh " << i;
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << what << " mesh " << i;
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            // Walks the vertex as eight floats in a row from x on, so the position, normal and
            // texture fields must stay adjacent floats. The tolerance grows with the value: 250
            // may differ by 0.00025, while anything below 1 may differ by 0.000001.
            const float* x = &a.vertices[v].x;
            const float* y = &b.vertices[v].x;
            // Assimp's number parser can be an ulp off the correctly rounded value.
            for (int k = 0; k < 8; ++k)
                ASSERT_NEAR(x[k], y[k], 1e-6f * std::max(1.0f, std::fabs(y[k])))
                    << what << " mesh " << i << " vertex " << v << " field " << k;
        }
        // The radius is worked out from the vertices, so their small differences can add up; hence
        // the wider tolerance.
        EXPECT_NEAR(a.radius, b.radius, 1e-4f) << what;
    }
}

TEST(XModelReader, AgreesWithTheOracleOnEveryBuiltModel) {
    // Model numbers may share a file; the set leaves each file to be read once.
    const std::set<std::string> stems(kv::kModelStems, kv::kModelStems + kv::kModelCount);
    // Must be changed along with the list of models when a file is added or dropped.
    ASSERT_EQ(stems.size(), 91u);
    for (const std::string& stem : stems) {
        const std::string text = FileText(kvtest::SystemDir() + "/Data/3dobjects/" + stem + ".x");
        // Catches a missing file here, before it could look like a parse error.
        ASSERT_FALSE(text.empty()) << stem;
        XModel ours, oracle;
        std::string error;
        ASSERT_TRUE(ours.LoadText(text, &error)) << stem << ": " << error;
        ASSERT_TRUE(LoadWithAssimp(text, oracle)) << stem;
        ExpectSameModel(ours, oracle, stem);
    }
}

// Small enough to check by hand. The face materials 1,0,0 give the first triangle to the second
// material, and the quad and the last triangle to the first. Vertex 0 has a different normal in
// each triangle, so normals must be taken by face corner and not by vertex. The turret has no
// normals, texture coordinates or materials, which covers the defaults.
const char* const kHandMade = R"(xof 0303txt 0032
// two materials, a nested frame with its own matrix, a quad the game does not draw
Frame Body {
  FrameTransformMatrix {
    1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,5.000000,6.000000,7.000000,1.000000;;
  }
  Mesh BodyMesh {
    5;
    0.000000;0.000000;0.000000;,
    1.000000;0.000000;0.000000;,
    1.000000;1.000000;0.000000;,
    0.000000;1.000000;0.000000;,
    0.000000;0.000000;1.000000;;
    3;
    3;0,1,2;,
    4;0,1,2,3;,
    3;0,2,4;;
    MeshNormals {
      2;
      0.000000;0.000000;-1.000000;,
      0.000000;1.000000;0.000000;;
      3;
      3;0,0,0;,
      4;1,1,1,1;,
      3;1,1,1;;
    }
    MeshTextureCoords {
      5;
      0.000000;0.000000;,
      1.000000;0.000000;,
      1.000000;1.000000;,
      0.000000;1.000000;,
      0.500000;0.500000;;
    }
    MeshMaterialList {
      2;
      3;
      1,0,0;
      Material {
        1.000000;0.000000;0.000000;1.000000;;
        5.000000;
        0.000000;0.000000;0.000000;;
        0.000000;0.000000;0.000000;;
        TextureFilename {
          "skin.bmp";
        }
      }
      Material {
        0.000000;1.000000;0.000000;0.500000;;
        5.000000;
        0.000000;0.000000;0.000000;;
        0.000000;0.000000;0.000000;;
      }
    }
  }
  Frame Turret {
    FrameTransformMatrix {
      0.000000,1.000000,0.000000,0.000000,-1.000000,0.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,2.000000,0.000000,1.000000;;
    }
    Mesh TurretMesh {
      3;
      0.000000;0.000000;0.000000;,
      2.000000;0.000000;0.000000;,
      0.000000;2.000000;0.000000;;
      1;
      3;0,1,2;;
    }
  }
}
)";

TEST(XModelReader, ReadsFramesMatricesMaterialsAndNormalsAsTheOracleDoes) {
    XModel ours, oracle;
    std::string error;
    ASSERT_TRUE(ours.LoadText(kHandMade, &error)) << error;
    ASSERT_TRUE(LoadWithAssimp(kHandMade, oracle));
    ExpectSameModel(ours, oracle, "hand-made");
    // The parts the game relies on, read directly.
    ASSERT_EQ(ours.Frames().size(), 2u);
    // Checked against the text itself, since a mistake made alike on both sides would pass the
    // comparison above. The fourth row of the body's matrix is 5,6,7,1.
    EXPECT_EQ(ours.Frames()[0].matrix.m[3][0], 5.0f);
    // The turret's quarter turn is not symmetric: a transposed matrix would have +1 here.
    EXPECT_EQ(ours.Frames()[1].matrix.m[1][0], -1.0f);
    // The file says "Turret", so the lookup has to ignore case.
    EXPECT_EQ(ours.FindFrame("turret"), &ours.Frames()[1]);
    ASSERT_EQ(ours.Meshes().size(), 3u); // one a material, then the turret's
    EXPECT_EQ(ours.Meshes()[0].alpha, 1.0f);
    EXPECT_EQ(ours.Meshes()[0].indices.size(), 3u); // the triangle 0,2,4; the quad is left out
    // Meshes follow the order of the material list, not of the faces, so the half-transparent
    // material comes second although the first face uses it.
    EXPECT_EQ(ours.Meshes()[1].alpha, 0.5f);
    EXPECT_EQ(ours.Meshes()[1].vertices[0].nz, -1.0f);
}

TEST(XModelReader, RefusesBadFilesWithAnEmptyModel) {
    // A valid header, so that a case built on it is refused for what follows.
    const std::string head = "xof 0303txt 0032\n";
    auto mesh = [&](const std::string& body) { return head + "Frame F {\n Mesh M {\n" + body + "\n }\n}\n"; };
    // A correct vertex list with its count. A case that appends to it starts at the face count,
    // which puts its error in the faces or later.
    const std::string tri = "3; 0;0;0;, 1;0;0;, 0;1;0;;\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Apart from the header cases, most rows break one thing in otherwise plausible text. In "cut
    // short", 60 characters end just after "0;1;", inside the third vertex.
    const Case cases[] = {
        {"empty", ""},
        {"binary header", "xof 0303bin 0032\nFrame F { }"},
        {"no objects", head},
        {"a vertex count beyond the file", mesh("4000000000; 0;0;0;;\n 0;")},
        {"a face count beyond the file", mesh(tri + "99999999; 3;0,1,2;;")},
        {"a face index out of range", mesh(tri + "1; 3;0,1,7;;")},
        {"a face with two corners", mesh(tri + "1; 2;0,1;;")},
        {"a negative count", mesh("-3; 0;0;0;;")},
        {"a number that is not one", mesh("3; 0;x;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;")},
        {"an infinite coordinate", mesh("3; 0;1e999;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;")},
        {"a normal index out of range", mesh(tri + "1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,5;; }")},
        {"normal faces that do not match",
         mesh(tri + "1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }")},
        {"texture coordinates short", mesh(tri + "1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; }")},
        {"a material index out of range",
         mesh(tri + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 3;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }")},
        {"fewer materials than counted",
         mesh(tri + "1; 3;0,1,2;; MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }")},
        {"an unknown block", mesh(tri + "1; 3;0,1,2;; SkinWeights { }")},
        {"a template", head + "template Frame { <3d82ab46-62da-11cf-ab39-0020af71e433> }"},
        {"a reference", mesh(tri + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Red } }")},
        {"cut short", mesh(tri + "1; 3;0,1,2;;").substr(0, 60)},
        {"frames nested without end", head + std::string(100000, 'F')},
        {"frames nested too deep",
         [&] {
             // Each of the 200 frames is closed again, so the braces balance and the depth alone
             // is the reason to refuse it.
             std::string t = head;
             for (int i = 0; i < 200; ++i)
                 t += "Frame F {\n";
             return t + std::string(200, '}');
         }()},
        {"a file name without its end",
         mesh(tri + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; "
                    "0;0;0;; 0;0;0;; TextureFilename { \"a.bmp; } } }")},
    };
    for (const Case& c : cases) {
        XModel m;
        // Fills the model first: the checks for emptiness below then prove that a failed load
        // drops the old contents, which a fresh model could not show.
        ASSERT_TRUE(m.LoadText(kHandMade));
        std::string error;
        EXPECT_FALSE(m.LoadText(c.text, &error)) << c.what;
        EXPECT_TRUE(m.Empty()) << c.what;
        EXPECT_TRUE(m.Meshes().empty()) << c.what;
        // A refusal must also say why.
        EXPECT_FALSE(error.empty()) << c.what;
    }
    XModel missing;
    // A file that cannot be read is reported by the return value, here without asking for an error
    // text.
    EXPECT_FALSE(missing.Load("/nonexistent/model.x"));
    EXPECT_TRUE(missing.Empty());
}

} // namespace
