// Every model file the asset builder writes: loads with the game's loader, has its stem-named
// frame, normals and texture coordinates per vertex, and fits the sizes the game implies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "models/models.h"
#include "platform/xmodel.h"
#include "render/graphics3d.h"
#include "support/paths.h"

namespace {

struct Box3 {
    float lo[3], hi[3];
};

Box3 Bounds(const plat::XModel& m) {
    Box3 b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (const auto& mesh : m.Meshes())
        for (const auto& v : mesh.vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                b.lo[k] = std::min(b.lo[k], p[k]);
                b.hi[k] = std::max(b.hi[k], p[k]);
            }
        }
    return b;
}

std::string FileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string ModelPath(const std::string& stem) {
    return kvtest::SystemDir() + "/Data/3dobjects/" + stem + ".x";
}

TEST(ModelFiles, EveryStemHasOneFileThatLoadsWithItsFrame) {
    std::set<std::string> stems(kv::kModelStems, kv::kModelStems + kv::kModelCount);
    ASSERT_EQ(stems.size(), 91u);
    std::vector<std::string> built = ab::ModelStems();
    EXPECT_EQ(std::set<std::string>(built.begin(), built.end()), stems);
    for (const std::string& stem : stems) {
        plat::XModel m;
        ASSERT_TRUE(m.Load(ModelPath(stem))) << stem;
        // The root frame carries the stem (and so the placement); it matches in any case.
        ASSERT_GE(m.Root(), 0);
        EXPECT_EQ(m.Frames()[m.Root()].name, stem);
        std::string upper = stem;
        for (char& c : upper)
            c = char(std::toupper(c));
        EXPECT_EQ(m.FindFrame(upper), &m.Frames()[m.Root()]) << stem;
        ASSERT_FALSE(m.Meshes().empty()) << stem;
        for (const auto& mesh : m.Meshes()) {
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            for (const auto& v : mesh.vertices) {
                float n = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
                ASSERT_NEAR(n, 1.0f, 1e-3f) << stem;
                // Texture addressing wraps, so coordinates past 1 repeat the picture.
                ASSERT_TRUE(std::isfinite(v.tu) && std::isfinite(v.tv) && std::fabs(v.tu) < 20 &&
                            std::fabs(v.tv) < 20)
                    << stem;
            }
            // Additively drawn models must be opaque in the file, or the blended pass would replace ONE/ONE.
            bool translucentAllowed =
                stem == "mothershipbeama" || stem == "transportbeama" || stem == "dropshipam";
            if (!translucentAllowed) {
                EXPECT_EQ(mesh.alpha, 1.0f) << stem;
            }
        }
    }
}

TEST(ModelFiles, SizesTheGameImplies) {
    // Boxes each model must lie within (model coordinates), with the faces they must reach.
    struct Envelope {
        const char* stem;
        Box3 within;
        int reachAxis; // -1 none
        float reachLo, reachHi;
    };
    const float T = 0.2f;
    const Envelope cases[] = {
        {"fightera", {{-7.5f, -7.5f, 0}, {7.5f, 7.5f, 7.5f}}, -1, 0, 0},
        {"fighterb", {{-7.5f, -7.5f, 0}, {7.5f, 7.5f, 7.5f}}, -1, 0, 0},
        {"fighterc", {{-7.5f, -7.5f, 0}, {7.5f, 7.5f, 7.8f}}, 2, 0, 7.65f}, // skids rest on the origin
        {"hovershipshield", {{-10, -10, -4}, {10, 10, 10}}, 0, -10, 10},
        {"dropshipa", {{-15, -15, 0}, {15, 15, 22}}, 2, 0.41f, 22},
        {"dropshipb", {{-15, -15, 0}, {15, 15, 22}}, 2, 0, 10},
        {"mothershipa", {{-18.5f, -18.5f, -7.5f}, {18.5f, 18.5f, 11.5f}}, 2, -7.5f, 11.5f},
        {"scouta", {{-14, -14, -4}, {14, 14, 4}}, 1, -14, 12},
        {"missilea", {{-1.3f, -1.3f, -2.8f}, {1.3f, 1.3f, 13}}, -1, 0, 0},
        {"missileb", {{-3, -3, -2.8f}, {3, 3, 13}}, 2, -2.8f, 13}, // nose up +Z, fins to the pad
        {"transmitter0", {{-10, -45.2f, -10}, {10, 10, 10}}, 1, -45, 10},
        {"transmitter1", {{-10, -10, -10}, {10, 10.5f, 3}}, -1, 0, 0}, // aimed along -Z
        {"transmitter2", {{-3, -1, -10.1f}, {3, 6, 0}}, 2, -10, -1},
        {"transmitter4", {{-10, -45, -10}, {10, -42, 10}}, 1, -45, -42},
        {"transmitterdestroyed", {{-10, -45, -10}, {10, -21, 28}}, 2, -10, 27.39f},
        {"alienmotherlefteye", {{-15, -15, -15}, {15, 15, 15}}, 0, -15, 15},
        {"alienmotherrighteye", {{-15, -15, -15}, {15, 15, 15}}, 2, -15, 15},
        {"aliencity", {{-120, 0, -120}, {120, 150, 120}}, 0, -105, 105},
        {"aliencityshield", {{-150, -150, -150}, {150, 150, 150}}, 0, -150, 150},
        {"radius400", {{-404, 0, -404}, {404, 0, 404}}, 0, -404, 404},
        {"radius600", {{-604, 0, -604}, {604, 0, 604}}, 2, -604, 604},
        {"radius800", {{-804, 0, -804}, {804, 0, 804}}, 0, -804, 804},
        {"radius1000", {{-1004, 0, -1004}, {1004, 0, 1004}}, 0, -1004, 1004},
        {"radius1200", {{-1204, 0, -1204}, {1204, 0, 1204}}, 0, -1204, 1204},
        {"planetsmall", {{-45, -45, -45}, {45, 45, 45}}, 1, -45, 45},
        {"planetenormous", {{-90, -90, -90}, {90, 90, 90}}, 1, -90, 90},
        {"palm", {{-10, 0, -10}, {10, 12, 10}}, 1, 0, 11},
        {"buildinga", {{-6, -1, -6}, {6, 7, 6}}, 1, -1, 5},
        {"radar", {{-10, 0, -10}, {10, 10, 10}}, 1, 0, 7.2f},
        // The dish sits on the tower top and looks at the sky, under the height shots ignite at.
        {"radarplanes", {{-4.2f, 6.9f, -3}, {4.2f, 11.2f, 5}}, 1, 7, 11},
        {"transportbeama", {{-8, -8, -48}, {8, 8, 0}}, 2, -48, 0}, // down the beam is model -Z
        {"mothershipbeama", {{-12, -86, -12}, {12, -6, 12}}, 1, -86, -6},
        {"fullscalemapbackground", {{-4000, -3000, 0}, {4000, 3000, 0}}, 0, -4000, 4000},
        {"pelletlight", {{-1.2f, -1.2f, -1.2f}, {1.2f, 1.2f, 1.2f}}, -1, 0, 0},
        {"targeta", {{-4, 25, -4}, {4, 41, 4}}, 1, 26, 40},
    };
    for (const Envelope& e : cases) {
        plat::XModel m;
        ASSERT_TRUE(m.Load(ModelPath(e.stem))) << e.stem;
        Box3 b = Bounds(m);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(b.lo[k], e.within.lo[k] - T) << e.stem << " axis " << k;
            EXPECT_LE(b.hi[k], e.within.hi[k] + T) << e.stem << " axis " << k;
        }
        if (e.reachAxis >= 0) {
            EXPECT_NEAR(b.lo[e.reachAxis], e.reachLo, T) << e.stem;
            EXPECT_NEAR(b.hi[e.reachAxis], e.reachHi, T) << e.stem;
        }
    }
    // The fallen city leaves its centre open for the mother alien to rise through.
    plat::XModel ruins;
    ASSERT_TRUE(ruins.Load(ModelPath("aliencitydestroyed")));
    float nearest = 1e30f;
    for (const auto& mesh : ruins.Meshes())
        for (const auto& v : mesh.vertices)
            nearest = std::min(nearest, std::hypot(v.x, v.z));
    EXPECT_GE(nearest, 65.0f);
    // The drone's four feet at (+-12, 0) and (0, +-12); the mother alien's eye sockets around the eyes.
    plat::XModel drone;
    ASSERT_TRUE(drone.Load(ModelPath("dropshipb")));
    for (auto [fx, fy] :
         {std::pair{12.f, 0.f}, std::pair{-12.f, 0.f}, std::pair{0.f, 12.f}, std::pair{0.f, -12.f}}) {
        bool found = false;
        for (const auto& mesh : drone.Meshes())
            for (const auto& v : mesh.vertices)
                if (std::fabs(v.z) < 0.01f && std::hypot(v.x - fx, v.y - fy) < 1.7f) found = true;
        EXPECT_TRUE(found) << fx << "," << fy;
    }
}

TEST(ModelFiles, ShieldFlashesCoverTheirShips) {
    // Each shell is an ellipsoid filling its bounds; every solid part of its ship lies inside.
    struct Case {
        const char* shield;
        std::vector<const char*> parts;
    };
    const Case cases[] = {
        {"hovershipshield", {"fightera", "fighterb", "fighterc"}},
        {"dropshipshield", {"dropshipa", "dropshipb", "dropshipam"}},
        {"mothershipshield", {"mothershipa", "mothershipb", "mothershipc"}},
        {"scoutshield", {"scouta", "scoutb"}},
    };
    for (const Case& c : cases) {
        plat::XModel shell;
        ASSERT_TRUE(shell.Load(ModelPath(c.shield)));
        Box3 b = Bounds(shell);
        float centre[3], radii[3];
        for (int k = 0; k < 3; ++k) {
            centre[k] = (b.lo[k] + b.hi[k]) / 2;
            radii[k] = (b.hi[k] - b.lo[k]) / 2;
        }
        for (const char* part : c.parts) {
            plat::XModel m;
            ASSERT_TRUE(m.Load(ModelPath(part)));
            float worst = 0;
            for (const auto& mesh : m.Meshes()) {
                if (mesh.alpha < 1) continue; // the beaming drone's field reaches past its hull
                for (const auto& v : mesh.vertices) {
                    const float p[3] = {v.x, v.y, v.z};
                    float k2 = 0;
                    for (int k = 0; k < 3; ++k)
                        k2 += (p[k] - centre[k]) * (p[k] - centre[k]) / (radii[k] * radii[k]);
                    worst = std::max(worst, k2);
                }
            }
            EXPECT_LE(worst, 1.0f) << part << " pokes out of " << c.shield;
        }
    }
}

TEST(ModelFiles, PicturesLieUprightOnTheirModels) {
    // Texture coordinates as the files give them: (0, 0) is the picture's top left.
    struct Case {
        const char* stem;
        float x, y, z, tu, tv;
    };
    const Case cases[] = {
        {"fullscalemapbackground", -4000, 3000, 0, 0, 0}, // top left of the space-map picture
        {"fullscalemapbackground", 4000, -3000, 0, 1, 1},
        {"alienmotherlefteye", 0, 0, 15, 0.5f, 0.5f}, // the pupil on the pole that faces the player
        {"alienmotherrighteye", 0, 15, 0, 0.5f, 0},   // the picture's top edge at the top
    };
    for (const Case& c : cases) {
        plat::XModel m;
        ASSERT_TRUE(m.Load(ModelPath(c.stem))) << c.stem;
        bool found = false;
        for (const auto& mesh : m.Meshes())
            for (const auto& v : mesh.vertices)
                if (std::fabs(v.x - c.x) < 0.01f && std::fabs(v.y - c.y) < 0.01f && std::fabs(v.z - c.z) < 0.01f) {
                    found = true;
                    EXPECT_NEAR(v.tu, c.tu, 1e-4f) << c.stem;
                    EXPECT_NEAR(v.tv, c.tv, 1e-4f) << c.stem;
                }
        EXPECT_TRUE(found) << c.stem << " has no vertex at " << c.x << "," << c.y << "," << c.z;
    }
}

TEST(ModelFiles, SameBytesOnEveryRun) {
    for (const char* stem : {"fightera", "palmleaves", "aliencity", "transportbeamc3", "motheralien"}) {
        std::string again = ab::BuildModelText(stem);
        EXPECT_EQ(again, ab::BuildModelText(stem));
        EXPECT_EQ(again, FileText(ModelPath(stem))) << stem;
    }
}

} // namespace
