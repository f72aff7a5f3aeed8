// The planet-view scene through the recording device: terrain tiles, the cells the walk visits,
// material runs, the objects of a cell, the sky ring, fog, the corner buttons and the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "gui/input_state.h"
#include "render/planet_scene.h"
#include "render/planet_ships.h"
#include "render/shadows.h"
#include "render/terrain.h"
#include "render_fixture.h"
#include "simulation/contamination.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/progress_display.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;
using Cell = std::pair<int, int>;

// Fixture for DrawPlanetView. A test prepares a small flat planet, places the eye, draws one frame
// and then asks the recorder what reached the device: tiles as strips, objects as models, and the
// textures and materials set between them. The helpers below turn those calls back into cells,
// model numbers and counts.
class PlanetScene : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures(8);
        kv::LoadGraphics3D();
        kv::ResetPlanetScene();
        kv::GameState = 2;
        kv::CurrentPlanet = 0;
        // Shadows are off and the view is locked north by default; tests that need a free heading
        // clear HeadNorth themselves.
        kv::Settings.DrawShadows = 0;
        kv::Settings.HeadNorth = 1;
    }
    // The grid has to exist before its tiles are built. Terrain type, contamination and objects
    // can still be changed afterwards, because drawing reads them from the cell; changed corners
    // would need the tiles built again.
    void Prepare(int size) {
        kvtest::MakeFlatPlanet(0, size);
        kv::PreparePlanetTerrain(0);
    }
    // Sets the current view directly, not the wanted one, so that the next frame uses it at once.
    void EyeAt(double x, double y, double z, double tx, double tz) {
        kv::Camera.EyeX = x, kv::Camera.EyeY = y, kv::Camera.EyeZ = z;
        kv::Camera.TargetX = tx, kv::Camera.TargetY = 0, kv::Camera.TargetZ = tz;
    }
    // Clears the recorder first, so what the helpers report belongs to a single frame. Tests that
    // draw twice depend on this.
    void Draw() {
        rec.device.Clear();
        kv::DrawPlanetView();
    }
    // The cells of the tiles drawn, in order.
    std::vector<Cell> DrawnCells() const {
        std::vector<Cell> out;
        // A tile's first vertex is its corner at low X and high Z, ten units from the centre each
        // way. For cell (2, 1) that is (30, 30), and (30 + 10) / 20 = 2 and (30 - 10) / 20 = 1
        // give the cell back.
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Strip)
                out.emplace_back(int(std::lround((c.first.x + 10) / 20)),
                                 int(std::lround((c.first.z - 10) / 20)));
        return out;
    }
    // Model numbers in the order drawn, which the object test needs to tell an object from its
    // parts.
    std::vector<int> Models() const {
        std::vector<int> out;
        for (const auto& c : rec.device.calls)
            if (c.kind == Kind::Model) out.push_back(int(c.a));
        return out;
    }
    int Count(Kind k) const {
        int n = 0;
        for (const auto& c : rec.device.calls)
            n += c.kind == k;
        return n;
    }
    // The texture bound when the first tile was drawn.
    plat::TextureHandle TileTexture() const {
        // Remembers the latest texture call and stops at the first strip, so textures set later
        // for objects don't count. The result is 0 if no tile was drawn.
        plat::TextureHandle t = 0;
        for (const auto& c : rec.device.calls) {
            if (c.kind == Kind::Texture) t = c.b;
            if (c.kind == Kind::Strip) return t;
        }
        return 0;
    }
    kvtest::RecorderScope rec;
};

TEST(IsAngleWithin50, WrapsAcrossTheSeam) {
    // The limit itself is inside: 150 against 100 is in, 151 is out. Across the seam 30 and 340
    // are 20 + 30 = 50 apart and still in, while 31 is one too many.
    struct Case {
        int a, b;
        bool in;
    } cases[] = {{355, 10, true},  {300, 10, false}, {5, 340, true},   {360, 320, true}, {30, 340, true},
                 {31, 340, false}, {360, 310, true}, {0, 310, false},  {260, 310, true}, {259, 310, false},
                 {100, 100, true}, {150, 100, true}, {151, 100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(kv::IsAngleWithin50(c.a, c.b), c.in) << c.a << " " << c.b;
}

TEST_F(PlanetScene, TilesAreBuiltRowByRowFromTheCorners) {
    kvtest::MakeFlatPlanet(0, 4);
    // Four different corner heights, so a mix-up in the order of the vertices can't go unseen.
    kv::TPlanetCell& c = kv::CellAt(0, 2, 1);
    c.CornerA = 1, c.CornerB = 2, c.CornerC = 3, c.CornerD = 4;
    c.ShadowTexture = 7;
    // Leftover tiles from before: preparing has to drop them, or the count would be 19 and every
    // tile index would be off by three.
    kv::TerrainTiles.assign(3, {});
    kv::PreparePlanetTerrain(0);
    ASSERT_EQ(kv::TerrainTiles.size(), 16u);
    EXPECT_EQ(c.Tile, 1 * 4 + 2);
    EXPECT_EQ(c.TileValue, 15);
    // The shadow texture 7 set above doesn't outlive the preparation; -1 means the cell has none.
    EXPECT_EQ(c.ShadowTexture, -1);
    const plat::Vertex* v = kv::TerrainTiles[size_t(c.Tile)].V;
    // Strip order A, B, C, D: the high-Z edge first, each edge from low X to high X. Cell (2, 1)
    // has its centre at (40, 20), so X runs from 30 to 50 and Z from 30 down to 10, while tv grows
    // as Z falls.
    const float want[4][5] = {{30, 1, 30, 0, 0}, {50, 2, 30, 1, 0}, {30, 3, 10, 0, 1}, {50, 4, 10, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, want[i][0]);
        EXPECT_EQ(v[i].y, want[i][1]);
        EXPECT_EQ(v[i].z, want[i][2]);
        EXPECT_EQ(v[i].tu, want[i][3]);
        EXPECT_EQ(v[i].tv, want[i][4]);
        EXPECT_EQ(v[i].nx, 0.0f);
        EXPECT_EQ(v[i].ny, 0.0f);
        EXPECT_EQ(v[i].nz, 0.0f);
    }
    // Outside the grid nothing is added; an index of -1 or past the end draws nothing.
    kv::AddTerrainTile(0, 250, 0, 15, 0, 0, 0, 0);
    kv::AddTerrainTile(0, 0, -1, 15, 0, 0, 0, 0);
    EXPECT_EQ(kv::TerrainTiles.size(), 16u);
    rec.device.Clear();
    kv::DrawTerrainTile(-1);
    kv::DrawTerrainTile(16);
    kv::DrawTerrainTile(15);
    // Of the three calls only index 15, the last of the 16 tiles, reaches the device.
    EXPECT_EQ(Count(Kind::Strip), 1);
}

TEST_F(PlanetScene, FogTakesTheSkyTimesTheFactor) {
    kvtest::MakeFlatPlanet(1, 4);
    kv::PlanetAt(1).SkyR = 200, kv::PlanetAt(1).SkyG = 101, kv::PlanetAt(1).SkyB = 7;
    kv::SetPlanetFog(1, 0.5);
    const plat::Device3D& d = rec.device;
    EXPECT_EQ(kv::FogFactor, 0.5);
    EXPECT_EQ(d.GetRenderState(plat::RenderState::FogEnable), 1u);
    // Each channel is multiplied and cut down, not rounded: 200 gives 100 (0x64), 101 gives 50.5
    // and so 50 (0x32), 7 gives 3.5 and so 3 (0x03).
    EXPECT_EQ(d.GetRenderState(plat::RenderState::FogColor), 0x643203u);
    EXPECT_EQ(d.GetRenderState(plat::RenderState::FogTableMode), uint32_t(plat::kFogNone));
    EXPECT_EQ(d.GetRenderState(plat::RenderState::FogVertexMode), uint32_t(plat::kFogLinear));
    EXPECT_EQ(d.State().fogStart, 460.0f);
    EXPECT_EQ(d.State().fogEnd, 500.0f);
}

TEST_F(PlanetScene, NorthLockedWalkVisitsTheBlockAheadOfTheEyeOnce) {
    Prepare(250);
    // The eye's cell is its position / 20 cut down: 2019 / 20 gives 100 and 1015 / 20 gives 50.
    // Counting from tile centres would give column 101 and shift the expected block.
    EyeAt(2019, 100, 1015, 2019, 1300);
    Draw();
    const std::vector<Cell> cells = DrawnCells();
    const std::set<Cell> unique(cells.begin(), cells.end());
    // Equal sizes mean that no cell was drawn twice in the frame.
    EXPECT_EQ(cells.size(), unique.size());
    std::set<Cell> block;
    // 54 columns to each side of the eye and 30 rows from its own row on, 109 * 30 = 3270 tiles in
    // all.
    for (int x = 100 - 54; x <= 100 + 54; ++x)
        for (int z = 50; z <= 79; ++z)
            block.insert({x, z});
    EXPECT_EQ(unique, block);
    // Near the edge of the planet the cells outside are left out.
    EyeAt(30, 100, 4990, 30, 5300);
    Draw();
    for (const Cell& c : DrawnCells()) {
        EXPECT_GE(c.first, 0);
        EXPECT_LE(c.first, 55);
        EXPECT_EQ(c.second, 249);
    }
    EXPECT_EQ(DrawnCells().size(), 56u);
}

TEST_F(PlanetScene, HeadingBandReachesThirtyCellsAheadAndNothingBehind) {
    kv::Settings.HeadNorth = 0;
    Prepare(250);
    struct Case {
        // Directions only: they needn't have length 1, because the target is just a point on the
        // line of sight.
        double dx, dz;
    } cases[] = {{1, 0}, {0.6, -0.8}, {-1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        // The middle of the planet, cell 125 of 250, far enough from each edge that nothing of the
        // band is cut off.
        const double ex = 2500, ez = 2500;
        EyeAt(ex, 100, ez, ex + 300 * k.dx, ez + 300 * k.dz);
        Draw();
        const std::vector<Cell> cells = DrawnCells();
        const std::set<Cell> unique(cells.begin(), cells.end());
        EXPECT_EQ(cells.size(), unique.size());
        // Unit vector of the heading. The loop splits the offset of each cell centre into a part
        // along it (dot product) and a part across it (cross product), both counted in cells.
        const double len = std::hypot(k.dx, k.dz), ux = k.dx / len, uz = k.dz / len;
        double nearest = 1e9, farthest = -1e9, widest = 0;
        for (const Cell& c : unique) {
            const double rx = c.first + 0.5 - ex / 20, rz = c.second + 0.5 - ez / 20;
            const double ahead = rx * ux + rz * uz, side = std::fabs(rx * uz - rz * ux);
            nearest = std::min(nearest, ahead);
            farthest = std::max(farthest, ahead);
            widest = std::max(widest, side);
        }
        // The band starts about at the eye, ends close to 30 cells ahead and reaches a little over
        // 20 to each side. The lower limits matter as much as the upper ones, since a band too
        // short or narrow would otherwise pass.
        EXPECT_GT(nearest, -1.5);
        EXPECT_LT(farthest, 31.0);
        EXPECT_GT(farthest, 28.0);
        EXPECT_LT(widest, 23.0);
        EXPECT_GT(widest, 20.0);
        // A band of 30 by 40 cells holds about 1200, so a walk that left large gaps would fall
        // below this.
        EXPECT_GT(unique.size(), 1000u);
    }
}

TEST_F(PlanetScene, HighEyeDrawsNoGroundButTheShips) {
    Prepare(50);
    kvtest::TestWorld::On(0).Palm(5, 5);
    kv::Settings.DrawSpace = 0;
    const int ship = kvtest::AddShip(0, 100, 400, 100);
    kv::Ships[size_t(ship)].CameraDistance = 10;
    kv::Ships[size_t(ship)].Landed = 0;
    kv::PlayerShip = ship;
    // The ground is drawn only below 350: 349.9 still has it, 350.0 doesn't. The palm, model 1,
    // goes with the ground, while the ship, model 0, is drawn once at every height.
    for (double y : {349.9, 350.0, 900.0}) {
        SCOPED_TRACE(y);
        EyeAt(100, y, 0, 100, 300);
        Draw();
        const bool low = y < 350;
        EXPECT_EQ(Count(Kind::Strip) > 0, low);
        const std::vector<int> m = Models();
        EXPECT_EQ(std::count(m.begin(), m.end(), 1) > 0, low);
        EXPECT_EQ(std::count(m.begin(), m.end(), 0), 1);
    }
}

TEST_F(PlanetScene, ACellDrawsItsTextureAndObject) {
    struct Case {
        const char* name;
        std::function<void(kv::TPlanetCell&)> shape;
        int terrainLevel;
        int slot;
        int model; // -1 none
    };
    // With less detail some ground borrows another texture: at level 0 sand goes as grass and soil
    // as rock, at level 1 snow goes as rock but soil keeps its own. For objects, burning comes
    // before destroyed: a palm that is both shows 24, not 33. A destroyed radar keeps model 20.
    const std::vector<Case> cases = {
        {"grass", [](kv::TPlanetCell&) {}, 2, 2, -1},
        {"sand, level 2, low detail", [](kv::TPlanetCell& c) { c.TerrainType = 1, c.Contamination = 2; }, 0,
         26, -1},
        {"soil, low detail", [](kv::TPlanetCell& c) { c.TerrainType = 3; }, 0, 4, -1},
        {"soil, middle detail", [](kv::TPlanetCell& c) { c.TerrainType = 3; }, 1, 3, -1},
        {"snow, middle detail", [](kv::TPlanetCell& c) { c.TerrainType = 5; }, 1, 4, -1},
        {"palm", [](kv::TPlanetCell& c) { c.Palm = 1; }, 2, 2, 1},
        {"palm destroyed", [](kv::TPlanetCell& c) { c.Palm = 1, c.Destroyed = 1; }, 2, 2, 33},
        {"palm burning and destroyed", [](kv::TPlanetCell& c) { c.Palm = 1, c.Destroyed = 1, c.Burning = 1; },
         2, 2, 24},
        {"spruce", [](kv::TPlanetCell& c) { c.Spruce = 1; }, 2, 2, 3},
        {"spruce destroyed", [](kv::TPlanetCell& c) { c.Spruce = 1, c.Destroyed = 1; }, 2, 2, 35},
        {"spruce burning", [](kv::TPlanetCell& c) { c.Spruce = 1, c.Burning = 1; }, 2, 2, 23},
        {"building", [](kv::TPlanetCell& c) { c.Building = 1; }, 2, 2, 47},
        {"building destroyed", [](kv::TPlanetCell& c) { c.Building = 1, c.Destroyed = 1; }, 2, 2, 52},
        {"radar destroyed still stands", [](kv::TPlanetCell& c) { c.RadarIndex = 3, c.Destroyed = 1; }, 2, 2,
         20},
        {"radar burning", [](kv::TPlanetCell& c) { c.RadarIndex = 3, c.Burning = 1; }, 2, 2, 22},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // With one cell on the planet, the only tile and the first object model in the recording
        // must be that cell's.
        Prepare(1);
        kv::Settings.TerrainLevel = k.terrainLevel;
        k.shape(kv::CellAt(0, 0, 0));
        EyeAt(0, 100, 0, 0, 300);
        Draw();
        ASSERT_EQ(DrawnCells(), (std::vector<Cell>{{0, 0}}));
        EXPECT_EQ(TileTexture(), kv::Textures[size_t(k.slot)]);
        // The object's own model comes first; its parts follow it.
        const std::vector<int> m = Models();
        // A cell without an object gives an empty list, which counts as -1.
        EXPECT_EQ(m.empty() ? -1 : m.front(), k.model);
    }
}

TEST_F(PlanetScene, RadarDishTurnsWithItsStation) {
    Prepare(1);
    kv::CellAt(0, 0, 0).RadarIndex = 3;
    kv::PlanetAt(0).RadarStations[3].DishAngle = 1.0;
    // Every station turns by four degrees a call, even station 24, which no cell here refers to.
    // The cell finds its own station through RadarIndex.
    kv::TurnRadarDishes(0);
    EXPECT_DOUBLE_EQ(kv::PlanetAt(0).RadarStations[3].DishAngle, 1.0 + 4 * M_PI / 180);
    EXPECT_DOUBLE_EQ(kv::PlanetAt(0).RadarStations[24].DishAngle, 4 * M_PI / 180);
    EyeAt(0, 100, 0, 0, 300);
    Draw();
    const auto& calls = rec.device.calls;
    // Model 21 is the dish, drawn apart from the station's body so that it can turn alone.
    const auto dish =
        std::find_if(calls.begin(), calls.end(), [](auto& c) { return c.kind == Kind::Model && c.a == 21; });
    ASSERT_NE(dish, calls.end());
    const plat::Mat4 want = kv::PlacementMatrix(0, 10, 0, 0, 1.0 + 4 * M_PI / 180, 0);
    // These two elements change with a turn about the vertical axis. They match the angle after
    // one call of TurnRadarDishes, so drawing itself doesn't turn the dish any further.
    EXPECT_FLOAT_EQ(dish->matrix(0, 0), want(0, 0));
    EXPECT_FLOAT_EQ(dish->matrix(0, 2), want(0, 2));
}

TEST_F(PlanetScene, PlanetsOutOfTheGameShowOneTextureAndNoObjects) {
    // Home planets use type 15 for land and water alike, while the alien world keeps them apart as
    // 28 and 33.
    struct Case {
        int planet;
        bool water;
        int type;
    } cases[] = {{0, false, 15}, {2, true, 15}, {4, false, 28}, {4, true, 33}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.planet);
        kv::CurrentPlanet = k.planet;
        kvtest::TestWorld w(k.planet, 1);
        w.Palm(0, 0);
        if (k.water) w.Water(0, 0);
        // Has to be set before the tiles are built, because the preparation is what replaces the
        // terrain type of the cells.
        kv::PlanetAt(k.planet).NotInGame = 1;
        kv::PreparePlanetTerrain(k.planet);
        EyeAt(0, 100, 0, 0, 300);
        Draw();
        EXPECT_EQ(kv::CellAt(k.planet, 0, 0).TerrainType, k.type);
        // These types have their textures 35 slots further on: type 15 uses slot 50 and type 28
        // uses slot 63.
        EXPECT_EQ(TileTexture(), kv::Textures[size_t(k.type + 35)]);
        const std::vector<int> m = Models();
        EXPECT_EQ(std::count(m.begin(), m.end(), 1), 0);
    }
}

// The material is selected again only when the drawn type or contamination changes, and after
// anything else set one (an object, a shadowed cell).
TEST_F(PlanetScene, EqualGroundCostsOneSelectionPerRun) {
    struct Case {
        const char* name;
        std::function<void()> shape;
        int selections; // after the one of the frame's start
    };
    // Cell (1, 1) lies in the middle of the walk, so different ground there makes three runs:
    // grass, sand, grass. Cell (2, 2) comes at the end and makes only two. What counts is the
    // ground as drawn, so sand shown as grass doesn't break the run.
    const std::vector<Case> cases = {
        {"all grass", [] {}, 1},
        {"one sand cell", [] { kv::CellAt(0, 1, 1).TerrainType = 1; }, 3},
        {"sand drawn as grass", [] { kv::Settings.TerrainLevel = 0, kv::CellAt(0, 1, 1).TerrainType = 1; },
         1},
        {"contaminated cell", [] { kv::CellAt(0, 2, 2).Contamination = 1; }, 2},
        {"material mode alone does not count", [] { kv::CellAt(0, 1, 1).MaterialMode = 1; }, 1},
        {"a palm between grass", [] { kv::CellAt(0, 1, 1).Palm = 1; }, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // One case lowers the detail, so it is raised again for each.
        kv::Settings.TerrainLevel = 2;
        Prepare(3);
        k.shape();
        EyeAt(30, 100, 0, 30, 300);
        Draw();
        ASSERT_EQ(DrawnCells().size(), 9u);
        // Terrain selections are the material calls that are not made inside a model draw.
        int selections = 0;
        // Stays set from a model call until the next tile strip, so any material chosen in between
        // is left out of the count.
        bool inModel = false;
        for (const auto& c : rec.device.calls) {
            if (c.kind == Kind::Model) inModel = true;
            if (c.kind == Kind::Strip) inModel = false;
            if (c.kind == Kind::Material && !inModel) ++selections;
        }
        // A palm's parts select their own materials; those come after its model call.
        EXPECT_EQ(selections - 1, k.selections);
    }
}

TEST_F(PlanetScene, VictoryOrbitWrapsAndMarksEighty) {
    Prepare(3);
    EyeAt(30, 100, 0, 30, 300);
    kv::GameEndState.Victory = 1;
    // Each frame of a victory turns the view by one degree: 79 after the first draw, 80 after the
    // second, and only there is the mark set.
    kv::GameEndState.VictoryAngle = 78;
    Draw();
    EXPECT_EQ(kv::GameEndState.VictoryMark, 0);
    Draw();
    EXPECT_EQ(kv::GameEndState.VictoryAngle, 80);
    EXPECT_EQ(kv::GameEndState.VictoryMark, 1);
    // Cleared by hand, so the check below shows that wrapping from 359 to 0 doesn't set the mark.
    kv::GameEndState.VictoryMark = 0;
    kv::GameEndState.VictoryAngle = 359;
    Draw();
    EXPECT_EQ(kv::GameEndState.VictoryAngle, 0);
    EXPECT_EQ(kv::GameEndState.VictoryMark, 0);
}

TEST_F(PlanetScene, SkyRingFacesTheCameraAboveThreeHundredFifty) {
    Prepare(3);
    kv::Settings.DrawSpace = 1;
    kv::Settings.HeadNorth = 0;
    // The ring has 361 entries, with degree 360 beside degree 0, so the loop includes the upper
    // end.
    for (int i = 0; i <= 360; ++i)
        kv::SkyRing[i] = 0; // every marker at 500
    struct Case {
        double eyeY;
        bool drawSpace;
        int markers;
    } cases[] = {{350, true, 0}, {351, true, 101}, {689, true, 101}, {690, true, 0}, {400, false, 0}};
    // Both limits are outside: the ring shows above 350 and below 690. Facing 270 degrees, the
    // markers 220 to 320 are within 50 degrees, which makes 101.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.eyeY);
        kv::Settings.DrawSpace = k.drawSpace;
        // Heading 270 degrees: the camera looks along +X.
        EyeAt(1000, k.eyeY, 1000, 1300, 1000);
        Draw();
        const std::vector<int> m = Models();
        EXPECT_EQ(std::count(m.begin(), m.end(), 56), k.markers);
    }
    kv::Settings.DrawSpace = 1;
    EyeAt(1000, 500, 1000, 1300, 1000);
    Draw();
    // The marker of degree i stands at (-250 sin i, -250 cos i) from the eye: ahead for i near 270.
    int seen = 0;
    for (const auto& c : rec.device.calls)
        if (c.kind == Kind::Model && c.a == 56) {
            // The last row of the matrix holds the position; taking off the eye's 1000 leaves the
            // offset on the ring.
            const double x = c.matrix(3, 0) - 1000, z = c.matrix(3, 2) - 1000;
            EXPECT_NEAR(std::hypot(x, z), 250, 0.01);
            // At 50 degrees off the line of sight a marker is still 250 * cos 50, about 161, ahead
            // of the eye, so each one shown must lie beyond 150.
            EXPECT_GT(x, 150); // within 50 degrees of straight ahead
            (void)z;
            EXPECT_EQ(c.matrix(3, 1), 500.0f);
            ++seen;
        }
    EXPECT_EQ(seen, 101);
}

// Which corner buttons show, and in which picture, by the craft's state and the game's.
TEST_F(PlanetScene, CornerButtonsShowWhatCanBePressed) {
    kvtest::ProgressDisplay display(1024, 768);
    std::vector<kv::TPictureDraw> log;
    // The log is a local vector, so the pointer has to be taken back at the end of the test,
    // before the vector goes.
    kv::PictureDrawLog = &log;
    struct Case {
        const char* name;
        std::function<void(kv::TShip&)> setup;
        std::vector<int> pictures;
    };
    // 115 to 117 are the space-map button at rest, held and hovered; 173 and 174 are the end
    // button at rest and held. The end button replaces the others in training once landed, and on
    // victory or defeat. Being downed counts before being landed, so 132 shows instead of the
    // weapons button. On the alien world a landed craft gets no button.
    const std::vector<Case> cases = {
        {"flying", [](kv::TShip&) {}, {}},
        {"landed", [](kv::TShip& s) { s.Landed = 1; }, {115}},
        {"landed with new weapons",
         [](kv::TShip& s) { s.Landed = 1, kv::GameSetup.NewWeapons = 1; },
         {115, 195}},
        {"destroyed, crafts left",
         [](kv::TShip& s) { s.Destroyed = 1, s.Downed = 1, kv::PanelPlanetStats.Crafts = 1; },
         {115, 129}},
        {"destroyed, none left", [](kv::TShip& s) { s.Destroyed = 1, s.Downed = 1; }, {115, 132}},
        {"downed and landed",
         [](kv::TShip& s) { s.Landed = 1, s.Downed = 1, kv::GameSetup.NewWeapons = 1; },
         {115, 132}},
        {"space map held", [](kv::TShip& s) { s.Landed = 1, kv::BackButtonArmed = 1; }, {116}},
        {"space map hovered", [](kv::TShip& s) { s.Landed = 1, kv::InputState.MouseX = 1024 - 60; }, {117}},
        {"left edge is outside",
         [](kv::TShip& s) { s.Landed = 1, kv::InputState.MouseX = 1024 - 120; },
         {115}},
        {"next craft held",
         [](kv::TShip& s) { s.Destroyed = 1, kv::PanelPlanetStats.Crafts = 2, kv::CraftButtonArmed = 1; },
         {115, 130}},
        {"training, landed", [](kv::TShip& s) { s.Landed = 1, kv::GameSetup.Training = 1; }, {173}},
        {"training, flying", [](kv::TShip&) { kv::GameSetup.Training = 1; }, {}},
        {"victory", [](kv::TShip&) { kv::GameEndState.Victory = 1; }, {173}},
        {"victory, held", [](kv::TShip&) { kv::GameEndState.Victory = 1, kv::EndButtonArmed = 1; }, {174}},
        {"defeat, craft lost", [](kv::TShip& s) { s.Destroyed = 1, kv::GameEndState.Defeat = 1; }, {173}},
        {"victory on the alien world",
         [](kv::TShip& s) { s.Landed = 1, kv::GameEndState.Victory = 1, kv::CurrentPlanet = 4; },
         {173}},
        {"landed on the alien world", [](kv::TShip& s) { s.Landed = 1, kv::CurrentPlanet = 4; }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases change global state, so everything the buttons depend on is put back before
        // each set-up.
        kv::GameSetup = {};
        kv::GameEndState = {};
        kv::PanelPlanetStats = {};
        kv::EndButtonArmed = kv::BackButtonArmed = kv::CraftButtonArmed = 0;
        // The pointer is level with the buttons but far to their left, so a case only has to move
        // MouseX to hover. The space-map button starts at 1024 - 120 = 904: 964 is inside, while
        // 904 itself isn't.
        kv::InputState.MouseX = 10, kv::InputState.MouseY = 768 - 60;
        kv::CurrentPlanet = 0;
        kvtest::MakeFlatPlanet(0, 3);
        kvtest::MakeFlatPlanet(4, 3);
        kv::Ships.clear();
        kv::PlayerShip = kvtest::AddShip(0, 20, 10, 20);
        k.setup(kv::Ships[0]);
        // Comes after the set-up, which may have moved the view to the alien world; the craft has
        // to be on the planet shown.
        kv::Ships[0].Planet = kv::CurrentPlanet;
        kv::PreparePlanetTerrain(kv::CurrentPlanet);
        EyeAt(30, 100, 0, 30, 300);
        log.clear();
        Draw();
        std::vector<int> pictures;
        for (const kv::TPictureDraw& d : log) {
            pictures.push_back(d.Image);
            EXPECT_EQ(d.Rect.Top, 768 - 120);
            // The space-map and end buttons share the corner place at 904, which is why only one
            // of them shows at a time. The craft and weapons buttons stand 100 further left, at
            // 804.
            EXPECT_EQ(d.Rect.Left, d.Image >= 173 && d.Image <= 175   ? 1024 - 120
                                   : d.Image >= 115 && d.Image <= 117 ? 1024 - 120
                                                                      : 1024 - 220);
        }
        EXPECT_EQ(pictures, k.pictures);
        // The tick's end button follows the same rule as the picture.
        EXPECT_EQ(kv::IsEndButtonActive(), std::count(pictures.begin(), pictures.end(), 173) +
                                                   std::count(pictures.begin(), pictures.end(), 174) >
                                               0);
    }
    kv::PictureDrawLog = nullptr;
}

TEST_F(PlanetScene, MouseIsFreedOnceWhileTheCraftIsDownAndCapturedOnTakeOff) {
    Prepare(3);
    EyeAt(30, 100, 0, 30, 300);
    kv::PlayerShip = kvtest::AddShip(0, 20, 10, 20);
    kv::TShip& s = kv::Ships[0];
    kv::PlanetViewMouseReleased = 0;
    kv::InputState.Captured = 1;
    s.Landed = 1;
    // A marker for whether the frame refreshed the panel's figures: the first frame after landing
    // writes 0 over it, and the second leaves it at -1.
    kv::PanelPlanetStats.Planet = -1;
    Draw();
    EXPECT_EQ(kv::PlanetViewMouseReleased, 1);
    EXPECT_EQ(kv::InputState.Captured, 0);
    EXPECT_EQ(kv::PanelPlanetStats.Planet, 0);
    kv::PanelPlanetStats.Planet = -1;
    Draw();
    EXPECT_EQ(kv::PanelPlanetStats.Planet, -1);
    // Taking off captures the mouse and clears the released flag; without that the next landing or
    // loss wouldn't free it again.
    s.Landed = 0;
    Draw();
    EXPECT_EQ(kv::PlanetViewMouseReleased, 0);
    EXPECT_EQ(kv::InputState.Captured, 1);
    // A lost craft frees the mouse just as a landed one does, although Landed is 0 by now.
    s.Destroyed = 1;
    Draw();
    EXPECT_EQ(kv::PlanetViewMouseReleased, 1);
}

TEST_F(PlanetScene, DefenceMissilesOfTheShownPlanetAreDrawn) {
    Prepare(3);
    EyeAt(30, 100, 0, 30, 300);
    // Only this missile is both active and on the shown planet. Each of the others fails one of
    // the conditions, so model 27 has to appear exactly once.
    kv::DefenceMissiles[0][0].Active = 1;
    kv::DefenceMissiles[0][0].Planet = 0;
    kv::DefenceMissiles[0][1].Active = 1;
    kv::DefenceMissiles[0][1].Planet = -1; // in space
    kv::DefenceMissiles[0][2].Planet = 0;  // not launched
    kv::DefenceMissiles[1][0].Active = 1;
    kv::DefenceMissiles[1][0].Planet = 1;
    Draw();
    const std::vector<int> m = Models();
    EXPECT_EQ(std::count(m.begin(), m.end(), 27), 1);
}

} // namespace
