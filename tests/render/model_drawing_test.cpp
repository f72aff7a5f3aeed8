// DrawModel through the recording device: gates, composites and their order, materials, tints,
// the additive bracket around shield flashes, the random draws and the particle shadow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/game_error.h"
#include "core/random.h"
#include "render/model_drawing.h"
#include "render_fixture.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;

class DrawModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures(8);
        kv::LoadGraphics3D();
        rec.device.Clear();
    }
    std::vector<int> Drawn() const {
        std::vector<int> out;
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Model) out.push_back(int(c.a));
        return out;
    }
    const plat::RecordingDevice3D::Call* ModelCall(int model) const {
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Model && int(c.a) == model) return &c;
        return nullptr;
    }
    // The material in force when the model was placed.
    plat::Material MaterialAt(int model) const {
        plat::Material m{};
        for (const auto& c : rec.device.calls) {
            if (c.kind == Kind::Material) m = c.material;
            if (c.kind == Kind::Model && int(c.a) == model) return m;
        }
        ADD_FAILURE() << "model " << model << " not drawn";
        return m;
    }
    plat::TextureHandle TextureAt(int model) const {
        plat::TextureHandle t = 0;
        for (const auto& c : rec.device.calls) {
            if (c.kind == Kind::Texture) t = c.b;
            if (c.kind == Kind::Model && int(c.a) == model) return t;
        }
        return 0;
    }
    void Draw(int model, int ship = -1, double rx = 0, double ry = 0, double rz = 0) {
        kv::DrawModel(model, true, ship, 100, 10, 200, rx, ry, rz);
    }
    kvtest::RecorderScope rec;
};

TEST_F(DrawModelTest, CompositesGatesAndOrderByDetailLevel) {
    struct Case {
        int model, level;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {47, 2, {47, 48, 49, 50, 51}},
        {47, 1, {47, 50, 51}},
        {47, 0, {47, 50}},
        {72, 2, {72, 73}},
        {72, 1, {72}},
        {72, 0, {72}},
        {68, 2, {68, 69, 70, 71, 79, 80, 81, 82, 83, 84, 85}},
        {68, 1, {68, 69, 71, 79}},
        {68, 0, {68, 69}},
        {52, 0, {}},
        {52, 1, {52}},
        {23, 1, {}},
        {24, 1, {}},
        {23, 2, {23}},
        {74, 0, {}},
        {75, 0, {}},
        {86, 0, {}},
        {86, 1, {86}},
        {22, 0, {22}},
        {63, 2, {63, 64}},
        {63, 1, {63}},
        {87, 2, {87, 88, 92}},
        {87, 1, {87}},
        {1, 0, {1, 2}},
        {3, 0, {3, 4}},
        {33, 0, {33, 14}},
        {35, 0, {35, 31}},
        {20, 0, {20, 21}},
        {37, 0, {37, 38}},
        {45, 0, {45, 46}},
        {27, 0, {27, 29}},
        {39, 0, {39, 40}},
        {56, 0, {56}},
    };
    kv::FrameCycle = 3;
    for (const Case& c : cases) {
        kv::Settings.TerrainLevel = c.level;
        rec.device.Clear();
        Draw(c.model);
        EXPECT_EQ(Drawn(), c.drawn) << "model " << c.model << " at level " << c.level;
    }
    kv::Settings.DrawParticles = 0;
    for (int m : {15, 16}) {
        rec.device.Clear();
        Draw(m);
        EXPECT_TRUE(Drawn().empty()) << m;
    }
}

TEST_F(DrawModelTest, ShipCompositesTintsAndShieldFlash) {
    kv::Settings.TerrainLevel = 2;
    kv::Ships.assign(1, kv::TShip{});
    kv::TShip& s = kv::Ships[0];

    // Untinted: grey with each part's texture; ship parts follow the ship.
    Draw(0, 0);
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 17, 18}));
    EXPECT_EQ(MaterialAt(0).emissive.r, 0.5f);
    EXPECT_EQ(TextureAt(0), kv::Textures[10]);
    EXPECT_EQ(TextureAt(17), kv::Textures[14]);
    EXPECT_EQ(TextureAt(18), kv::Textures[6]);

    struct Tint {
        int model, shieldLevel, hitFlash;
        bool downed;
        double wobble;
        int r, g, b;
    };
    const Tint tints[] = {
        {0, 1, 3, false, 0, 170, 170, 74}, // hit flash 3: e = 0.6
        {18, 1, 3, false, 0, 170, 170, 74},
        {0, 1, 9, false, 0, 200, 200, 40}, // above 5: all the way to yellow
        {65, 0, 0, true, 0.5, 167, 5, 5},  // downed, pulsing red
        {66, 0, 0, true, 0.5, 237, 15, 15},
        {57, 1, 5, true, 0.5, 200, 200, 40}, // hit wins over downed
        {59, 0, 0, true, 1.0, 255, 0, 0},
    };
    for (const Tint& t : tints) {
        kv::Settings.ShieldLevel = t.shieldLevel;
        s = kv::TShip{};
        s.HitFlash = t.hitFlash;
        s.Downed = t.downed;
        s.Wobble = t.wobble;
        s.WobblePhase = 0.9; // the phase drives the sway; the tint reads only Wobble
        rec.device.Clear();
        Draw(t.model, 0);
        plat::Material m = MaterialAt(t.model);
        EXPECT_FLOAT_EQ(m.emissive.r, float(t.r / 255.0)) << t.model;
        EXPECT_FLOAT_EQ(m.emissive.g, float(t.g / 255.0)) << t.model;
        EXPECT_FLOAT_EQ(m.diffuse.b, float(t.b / 255.0)) << t.model;
    }
    // Downed but destroyed: untinted. Destroyer untinted is its own colour, no texture.
    s = kv::TShip{};
    s.Downed = s.Destroyed = 1;
    rec.device.Clear();
    Draw(57, 0);
    EXPECT_FLOAT_EQ(MaterialAt(57).emissive.r, float(30 / 255.0));
    EXPECT_EQ(TextureAt(57), 0u);
    EXPECT_EQ(Drawn(), (std::vector<int>{57, 59, 58}));

    // Shield level 2 and a hit: no tint, and the shield drawn additively with the water texture.
    kv::Settings.ShieldLevel = 2;
    s = kv::TShip{};
    s.HitFlash = 2;
    for (auto [hull, shield] :
         {std::pair{0, 94}, std::pair{53, 95}, std::pair{55, 95}, std::pair{57, 96}, std::pair{65, 97}}) {
        rec.device.Clear();
        Draw(hull, 0);
        std::vector<int> drawn = Drawn();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), shield) << hull;
        EXPECT_EQ(TextureAt(shield), kv::Textures[0]);
        // ALPHABLENDENABLE 1 ... shield ... ALPHABLENDENABLE 0, and nothing additive before.
        std::vector<std::string> seq;
        for (const auto& c : rec.device.calls) {
            if (c.kind == Kind::RenderState && c.a == uint32_t(plat::RenderState::AlphaBlendEnable))
                seq.push_back(c.b ? "on" : "off");
            if (c.kind == Kind::Model && int(c.a) == shield) seq.push_back("shield");
        }
        // (55's translucent field draws its own blended pass before, which restores the state.)
        auto at = std::find(seq.begin(), seq.end(), "shield");
        ASSERT_TRUE(at != seq.end() && at != seq.begin() && at + 1 != seq.end()) << hull;
        EXPECT_EQ(*(at - 1), "on") << hull;
        EXPECT_EQ(*(at + 1), "off") << hull;
        EXPECT_EQ(at + 2, seq.end()) << hull;
        EXPECT_EQ(seq.size(), hull == 55 ? 5u : 3u) << hull;
    }
    // No ship: no material from the ship table and no flash.
    rec.device.Clear();
    Draw(0, -1);
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 17, 18}));
    for (const auto& c : rec.device.calls)
        EXPECT_NE(c.kind, Kind::Material);
}

TEST_F(DrawModelTest, RandomDrawsPerModel) {
    kv::Settings.TerrainLevel = 2;
    struct Case {
        int model, cityFrame, draws;
    };
    const Case cases[] = {{15, 0, 1}, {44, 0, 1}, {63, 0, 2}, {76, 0, 2},  {77, 0, 2}, {78, 0, 2},
                          {87, 0, 1}, {80, 0, 2}, {80, 2, 0}, {85, 11, 2}, {68, 5, 2}, {68, 12, 0},
                          {5, 0, 0},  {16, 0, 0}, {0, 0, 0},  {47, 0, 0}};
    for (const Case& c : cases) {
        kv::AlienCityFrame = c.cityFrame;
        kv::SetRandSeed(12345);
        Draw(c.model);
        uint32_t after = kv::RandSeed;
        kv::SetRandSeed(12345);
        for (int i = 0; i < c.draws; ++i)
            kv::Random(1);
        EXPECT_EQ(after, kv::RandSeed) << "model " << c.model << " frame " << c.cityFrame;
    }
    // Frame 5: only light 82 is lit, in yellow 200..249; the other five blue.
    kv::AlienCityFrame = 5;
    rec.device.Clear();
    Draw(68);
    for (int m = 80; m <= 85; ++m) {
        plat::Material mat = MaterialAt(m);
        if (m == 82) {
            EXPECT_GE(mat.emissive.r, float(200 / 255.0) - 1e-6f);
            EXPECT_EQ(mat.emissive.b, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(mat.emissive.b, float(200 / 255.0)) << m;
            EXPECT_FLOAT_EQ(mat.emissive.r, float(20 / 255.0)) << m;
        }
    }
    // R before G: two draws of the same seed give the expected pair.
    kv::SetRandSeed(777);
    int r = 200 + kv::Random(50);
    int g = 200 + kv::Random(50);
    kv::SetRandSeed(777);
    rec.device.Clear();
    Draw(76);
    EXPECT_FLOAT_EQ(MaterialAt(76).emissive.r, float(r / 255.0));
    EXPECT_FLOAT_EQ(MaterialAt(76).emissive.g, float(g / 255.0));
}

TEST_F(DrawModelTest, PlacementAndRememberedRotation) {
    // Rz * Rx * Ry * T for row vectors: at rest pitch -pi/2 maps model (x, y, z) to world (x, z, -y).
    plat::Mat4 m = kv::PlacementMatrix(1, 2, 3, -M_PI / 2, 0, 0);
    auto apply = [&](float x, float y, float z, int k) {
        return x * m.m[0][k] + y * m.m[1][k] + z * m.m[2][k] + m.m[3][k];
    };
    EXPECT_NEAR(apply(0, 0, 1, 1), 2 + 1, 1e-6);  // model +Z is up
    EXPECT_NEAR(apply(0, -1, 0, 2), 3 + 1, 1e-6); // model -Y is forward (+Z at yaw 0)
    plat::Mat4 yaw = kv::PlacementMatrix(0, 0, 0, 0, M_PI / 2, 0);
    EXPECT_NEAR(yaw.m[2][0], 1, 1e-6); // yaw pi/2 turns +Z toward +X
    plat::Mat4 roll = kv::PlacementMatrix(0, 0, 0, 0, 0, M_PI / 2);
    EXPECT_NEAR(roll.m[0][1], 1, 1e-6); // Z turns +X toward +Y

    kv::Settings.TerrainLevel = 2;
    const plat::Mat4 turned = kv::PlacementMatrix(100, 10, 200, 0.3, 0.7, 0.1);
    const plat::Mat4 upright = kv::PlacementMatrix(100, 10, 200, 0, 0, 0);
    auto same = [](const plat::Mat4& a, const plat::Mat4& b) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (a.m[i][j] != b.m[i][j]) return false;
        return true;
    };
    for (int base : {20, 22, 68}) {
        rec.device.Clear();
        Draw(base, -1, 0.3, 0.7, 0.1);
        EXPECT_TRUE(same(ModelCall(base)->matrix, upright)) << base;
    }
    rec.device.Clear();
    Draw(20, -1, 0.3, 0.7, 0.1);
    EXPECT_TRUE(same(ModelCall(21)->matrix, turned));
    rec.device.Clear();
    Draw(68, -1, 0.3, 0.7, 0.1);
    EXPECT_TRUE(same(ModelCall(69)->matrix, turned));
    EXPECT_TRUE(same(ModelCall(70)->matrix, turned));
    EXPECT_TRUE(same(ModelCall(71)->matrix, upright));
    EXPECT_TRUE(same(ModelCall(83)->matrix, upright));
    rec.device.Clear();
    Draw(1, -1, 0.3, 0.7, 0.1);
    EXPECT_TRUE(same(ModelCall(2)->matrix, turned));
    // The frame's matrix is what the meshes are drawn with.
    bool drawnTurned = false;
    for (const auto& c : rec.device.calls)
        if (c.kind == Kind::Triangles && same(c.matrix, turned)) drawnTurned = true;
    EXPECT_TRUE(drawnTurned);
}

TEST_F(DrawModelTest, ModelWithoutItsFrameDrawsNothingButItsParts) {
    kv::Models[1].ModelFile->Clear();
    Draw(1);
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 2}));
    bool seenOwn = false, trianglesForOwn = false;
    for (const auto& c : rec.device.calls) {
        if (c.kind == Kind::Model) seenOwn = int(c.a) == 1;
        if (c.kind == Kind::Triangles && seenOwn) trianglesForOwn = true;
    }
    EXPECT_FALSE(trianglesForOwn);
}

TEST_F(DrawModelTest, ParticleShadowOverWater) {
    kv::Settings.DrawParticleShadows = 1;
    kvtest::MakeFlatPlanet(0, 250, 0);
    kv::CellAt(0, 5, 10).Water = 1;
    kv::CellAt(0, 5, 10).Height = 7;
    kv::CellAt(0, 0, 0).Water = 1;
    kv::CellAt(0, 0, 0).Height = 3;
    struct Case {
        int model;
        double x, z;
        bool shadow;
        double y;
    };
    const Case cases[] = {
        {5, 100, 200, true, 7.01},                                // cell (5, 10)
        {15, 109.9, 209.9, true, 7.01}, {16, 110, 200, false, 0}, // cell (6, 10): land
        {5, -15, -15, true, 3.01}, // (x + 10) / 20 = -0.25 truncates into cell 0
        {5, -30, 0, false, 0},     // cell -1: outside
        {5, 100, 5000, false, 0},  // beyond 249
        {67, 100, 200, false, 0},  // alien shots get none
    };
    for (const Case& c : cases) {
        rec.device.Clear();
        kv::DrawModel(c.model, true, -1, c.x, 50, c.z, 0.2, 0.4, 0);
        const auto* s = ModelCall(19);
        EXPECT_EQ(s != nullptr, c.shadow) << c.model << " at " << c.x << "," << c.z;
        if (s && c.shadow) {
            plat::Mat4 want = kv::PlacementMatrix(c.x, c.y, c.z, 0.2, 0.4, 0);
            EXPECT_EQ(s->matrix.m[3][1], want.m[3][1]);
            EXPECT_EQ(s->matrix.m[1][2], want.m[1][2]); // same rotation
            EXPECT_EQ(MaterialAt(19).emissive.r, 0.0f);
        }
    }
    // The cells looked at are those of the shown planet.
    kv::CurrentPlanet = 2;
    kvtest::MakeFlatPlanet(2, 100, 0);
    kv::CellAt(2, 10, 5).Water = 1;
    for (auto [x, z, shadow] : {std::tuple{100.0, 200.0, false}, std::tuple{200.0, 100.0, true}}) {
        rec.device.Clear();
        kv::DrawModel(5, true, -1, x, 50, z, 0, 0, 0);
        EXPECT_EQ(ModelCall(19) != nullptr, shadow) << x << "," << z;
    }
    kv::Settings.DrawParticleShadows = 0;
    rec.device.Clear();
    kv::DrawModel(5, true, -1, 200, 50, 100, 0, 0, 0);
    EXPECT_EQ(ModelCall(19), nullptr);
}

TEST_F(DrawModelTest, WorldStateMaterialsEyesAndSplash) {
    // An eye: texture 45 once blinded, else 32 while it can be hit, else 44 while it cools down.
    struct Eye {
        int model, hpLeft, hpRight, coolLeft, coolRight, texture;
    };
    const Eye eyes[] = {
        {42, 5, 5, 0, 0, 32},  {43, 5, 5, 0, 0, 32},  {42, -1, 5, 0, 0, 45},
        {43, -1, 5, 0, 0, 32}, {43, 5, -1, 7, 0, 45}, {42, 5, 5, 7, 0, 44},
        {43, 5, 5, 7, 0, 32},  {43, 5, 5, 0, 3, 44},  {42, 0, 0, 0, 0, 32}, // 0 hit points is not below 0
    };
    for (const Eye& e : eyes) {
        kv::AlienCity.EyeHP[0] = e.hpLeft;
        kv::AlienCity.EyeHP[1] = e.hpRight;
        kv::AlienCity.EyeCooldown[0] = e.coolLeft;
        kv::AlienCity.EyeCooldown[1] = e.coolRight;
        rec.device.Clear();
        Draw(e.model);
        EXPECT_EQ(TextureAt(e.model), kv::Textures[size_t(kv::TextureSlotFor(e.texture, 0))])
            << e.model << " hp " << e.hpLeft << "/" << e.hpRight << " cool " << e.coolLeft << "/"
            << e.coolRight;
        EXPECT_FLOAT_EQ(MaterialAt(e.model).emissive.g, float(150 / 255.0));
    }
    // A splash is green on the alien world and blue elsewhere.
    for (int planet = 0; planet < kv::kPlanetCount; ++planet) {
        kv::CurrentPlanet = planet;
        rec.device.Clear();
        Draw(16);
        plat::Material m = MaterialAt(16);
        EXPECT_FLOAT_EQ(m.emissive.g, planet == 4 ? float(150 / 255.0) : 0.0f) << planet;
        EXPECT_FLOAT_EQ(m.emissive.b, planet == 4 ? 0.0f : 1.0f) << planet;
    }
    // A ship index past the list is an error, not a read past it.
    kv::Ships.assign(1, kv::TShip{});
    EXPECT_THROW(Draw(0, 1), kv::GameError);
}

TEST(BlendTint, TruncatesEachTermInDouble) {
    struct Case {
        int r, g, b;
        double fade;
        bool hit;
        int level;
        kv::TTint want;
    };
    const Case cases[] = {
        {127, 127, 127, 0, true, 3, {170, 170, 74}},
        {80, 10, 10, 0.5, false, 0, {167, 5, 5}},
        {127, 127, 127, 0, true, 6, {200, 200, 40}},
        {200, 200, 200, 0, true, 2, {200, 200, 136}}, // 200*0.6 truncates to 120
        {30, 30, 30, 0, false, 0, {30, 30, 30}},
        {80, 10, 10, 7.5, false, 0, {255, 0, 0}}, // a stored Wobble beyond 1 stays in a byte
        {80, 10, 10, -2, false, 0, {80, 10, 10}},
    };
    for (const Case& c : cases) {
        kv::TTint t = kv::BlendTint(c.r, c.g, c.b, c.fade, c.hit, c.level);
        EXPECT_EQ(t.R, c.want.R);
        EXPECT_EQ(t.G, c.want.G);
        EXPECT_EQ(t.B, c.want.B);
    }
}

} // namespace
