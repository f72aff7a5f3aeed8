// Ground shadows: pool size, sprite size by altitude, the cells a shadow marks, the stamps on the
// pictures, shared cells, pool growth and the material of a shadowed tile.
#include <gtest/gtest.h>

#include "render/planet_scene.h"
#include "render/shadows.h"
#include "render_fixture.h"
#include "world/main_state.h"

namespace {

using Kind = plat::RecordingDevice3D::Kind;

// Ground pictures in one colour each, the sprite a white square on black (transparent).
void MakeShadowPictures() {
    kvtest::MakeTestPictures(256);
    // The test pictures come with a darker quadrant. Filling them evenly lets any pixel stand for
    // the whole ground colour.
    for (int i = 0; i < 220; ++i) {
        kv::TPicture& p = kv::SystemGFX.Item(i);
        std::fill(p.Pixels.begin(), p.Pixels.end(), kvtest::TestPictureColour(i));
    }
    kv::TPicture& sprite = kv::SystemGFX.Item(53);
    std::fill(sprite.Pixels.begin(), sprite.Pixels.end(), 0u);
    // The square covers 64 to 191 of 256, the middle half. In a sprite scaled to size s it
    // therefore runs from s / 4 to 3 * s / 4, which the pixel positions in the tests rely on.
    for (int y = 64; y < 192; ++y)
        for (int x = 64; x < 192; ++x)
            sprite.Pixel(x, y) = 0x202020;
}

// A flat planet whose cells carry no shadow mark, as PreparePlanetTerrain leaves them.
void Flat(int planet, int size) {
    // The mark must be -1 and not 0, because 0 is a valid entry of the shadow pool.
    kvtest::MakeFlatPlanet(planet, size);
    for (auto& column : kv::PlanetAt(planet).Cells)
        for (kv::TPlanetCell& c : column)
            c.ShadowTexture = -1;
}

// Planets 0 to 4 are all flat grids of 30 cells without marks, and planet 1 is the one shown. The
// settings chosen here are texture level 2, the middle shadow distance and shadows for all ships;
// tests that change them do so before calling the shadow code.
class Shadows : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        MakeShadowPictures();
        kv::Settings.TextureLevel = 2;
        kv::Settings.DrawOwnShadow = 0;
        kv::Settings.ShadowDistance = 1;
        kv::Settings.TerrainLevel = 2;
        for (int p = 0; p < 5; ++p)
            Flat(p, 30);
        kv::CurrentPlanet = 1;
        kv::GameState = 2;
        kv::LoadGraphics3D();
    }
    // A ship at cell (10, 10) at the sub-cell position and altitude, near the player's craft.
    int ShipAt(int subX, int subZ, double altitude, double distance = 0) {
        // Cells are 20 units wide, so 200 falls in cell 10. Cell and sub-cell are set by hand,
        // which lets a test move the shadow without touching the world position.
        const int i = kvtest::AddShip(1, 200, 10 + altitude, 200, kv::kKindDrone);
        kv::TShip& s = kv::Ships[size_t(i)];
        s.CellX = s.CellZ = 10;
        s.SubCellX = subX, s.SubCellZ = subZ;
        s.Altitude = altitude;
        s.PlayerDistance = distance;
        return i;
    }
    std::vector<std::pair<int, int>> MarkedCells() const {
        // Walking x first and then z yields the list already sorted, so it can be compared
        // directly with the expected cells.
        std::vector<std::pair<int, int>> out;
        for (int x = 0; x < 30; ++x)
            for (int z = 0; z < 30; ++z)
                if (kv::CellAt(1, x, z).ShadowTexture != -1) out.emplace_back(x, z);
        return out;
    }
    static uint32_t Pixel(int entry, int x, int y) {
        // The shadow images keep 5 bits a channel. Expected colours have to make the same trip
        // through 555 before they are compared.
        return plat::Image555::To888(kv::ShadowImages[size_t(entry)]->Pixel(x, y));
    }
    kvtest::RecorderScope rec;
};

TEST_F(Shadows, PoolHoldsNineEntriesPerShipAtTheLevelsSize) {
    for (int level : {0, 1, 2}) {
        // Three ships at nine entries each make 27, with sides of 64, 128 and 256 for levels 0, 1
        // and 2.
        kv::Ships.assign(3, kv::TShip{});
        kv::Settings.TextureLevel = level;
        kv::CreateShadowTextures();
        ASSERT_EQ(kv::ShadowImages.size(), 27u);
        ASSERT_EQ(kv::ShadowTextures.size(), 27u);
        EXPECT_EQ(kv::ShadowImages[0]->Width(), 64 << level);
        EXPECT_EQ(rec.device.textures[kv::ShadowTextures[26]].width, 64 << level);
    }
    // Creating the pool again with no ships has to release the old 27 textures and leave the other
    // loaded ones alone.
    const int live = rec.device.LiveTextures();
    kv::Ships.clear();
    kv::CreateShadowTextures();
    EXPECT_EQ(rec.device.LiveTextures(), live - 27);
}

TEST_F(Shadows, SpriteGrowsWithAltitudeUntilItIsTooBig) {
    // The sizes fit 96 + altitude / 4, halved for each level below 2 and cut to a whole number. At
    // level 2, altitude 131 gives 128.75, so 128, and 132 gives 129. At level 0, -3.9 gives 95.025
    // / 4, so 23. Level 5 counts as level 2.
    struct Case {
        int level;
        double altitude;
        int size;
    } cases[] = {{2, 0, 96},    {2, 131, 128},  {2, 132, 129},  {1, 0, 48},    {1, 647, 128},
                 {1, 648, 129}, {0, 1679, 128}, {0, 1680, 129}, {0, -3.9, 23}, {5, 0, 96}};
    for (const Case& k : cases) {
        kv::Settings.TextureLevel = k.level;
        EXPECT_EQ(kv::ShadowSpriteSize(k.altitude), k.size) << k.level << " " << k.altitude;
    }
}

TEST_F(Shadows, WhoCastsAShadow) {
    struct Case {
        const char* name;
        std::function<void(kv::TShip&)> setup;
        bool casts;
    };
    // At level 2 an altitude of 132 makes a sprite of 129, just over the largest size that casts,
    // and -400 makes a negative one. The middle range includes 250 itself. With DrawOwnShadow set
    // only the player's craft casts, which is ship 0 in the last case.
    const std::vector<Case> cases = {
        {"near", [](kv::TShip&) {}, true},
        {"too high", [](kv::TShip& s) { s.Altitude = 132; }, false},
        {"below the ground", [](kv::TShip& s) { s.Altitude = -400; }, false},
        {"downed", [](kv::TShip& s) { s.Downed = 1; }, false},
        {"destroyed", [](kv::TShip& s) { s.Destroyed = 1; }, false},
        {"other planet", [](kv::TShip& s) { s.Planet = 2; }, false},
        {"in space", [](kv::TShip& s) { s.Planet = -1; }, false},
        {"at the range", [](kv::TShip& s) { s.PlayerDistance = 250; }, true},
        {"beyond the range", [](kv::TShip& s) { s.PlayerDistance = 250.5; }, false},
        {"short range", [](kv::TShip& s) { s.PlayerDistance = 101, kv::Settings.ShadowDistance = 0; }, false},
        {"long range", [](kv::TShip& s) { s.PlayerDistance = 500, kv::Settings.ShadowDistance = 2; }, true},
        {"own shadow only", [](kv::TShip&) { kv::Settings.DrawOwnShadow = 1; }, false},
        {"own shadow, the player's craft",
         [](kv::TShip&) { kv::Settings.DrawOwnShadow = 1, kv::PlayerShip = 0; }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Flat(1, 30);
        // The set-up functions change global settings and the player's ship, so each case puts
        // them back first; otherwise one case would decide the next.
        kv::Settings.ShadowDistance = 1;
        kv::Settings.DrawOwnShadow = 0;
        kv::PlayerShip = -1;
        kv::Ships.clear();
        // At sub-cell (128, 128) the sprite stays within one cell, so a casting ship leaves
        // exactly one mark.
        k.setup(kv::Ships[size_t(ShipAt(128, 128, 0))]);
        kv::CreateShadowTextures();
        // Cleared after the pool is made, so that only uploads by the update itself are counted.
        rec.device.Clear();
        kv::UpdateShipShadows();
        EXPECT_EQ(MarkedCells().size(), k.casts ? 1u : 0u);
        bool uploads = false;
        for (const auto& c : rec.device.calls)
            uploads |= c.kind == Kind::UpdateTexture;
        EXPECT_EQ(uploads, k.casts);
    }
}

TEST_F(Shadows, ASpriteNearTheEdgeMarksTheNeighbourCells) {
    using Cells = std::vector<std::pair<int, int>>;
    // At level 2 a sub-cell step is one pixel and the sprite is 96 wide. A neighbour is marked
    // when the spot is less than the whole size from the edge: 95 marks the west cell and 96 does
    // not, while 160 + 96 reaches 256 and marks the east one. SubCellZ runs against Z, so a low
    // value marks z + 1 and a high one z - 1.
    struct Case {
        int subX, subZ;
        Cells cells; // sorted by x, then z
    } cases[] = {
        {128, 128, {{10, 10}}},
        {0, 0, {{9, 10}, {9, 11}, {10, 10}, {10, 11}}},
        {255, 256, {{10, 9}, {10, 10}, {11, 9}, {11, 10}}},
        {95, 128, {{9, 10}, {10, 10}}},
        {96, 128, {{10, 10}}},
        {160, 128, {{10, 10}, {11, 10}}},
        {128, 159, {{10, 10}}},
        {128, 160, {{10, 9}, {10, 10}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.subX << " " << k.subZ);
        Flat(1, 30);
        kv::Ships.clear();
        ShipAt(k.subX, k.subZ, 0);
        kv::CreateShadowTextures();
        kv::UpdateShipShadows();
        EXPECT_EQ(MarkedCells(), k.cells);
    }
}

TEST_F(Shadows, CellsOutsideThePlanetUseNoEntry) {
    const int i = ShipAt(0, 0, 0);
    // At sub-cell (0, 0) the shadow would also reach x = -1 and z = 30, both off the grid. The
    // ship's own cell gets entry 0, which shows that the cells outside used up none.
    kv::Ships[size_t(i)].CellX = 0;
    kv::Ships[size_t(i)].CellZ = 29;
    kv::CreateShadowTextures();
    kv::UpdateShipShadows();
    EXPECT_EQ(MarkedCells(), (std::vector<std::pair<int, int>>{{0, 29}}));
    EXPECT_EQ(kv::CellAt(1, 0, 29).ShadowTexture, 0);
}

// The stamp is centred on the ship's spot in its own cell's picture (x with X, y against Z) and
// shifted by a whole picture in the neighbours'.
TEST_F(Shadows, StampsLandWhereTheShipIs) {
    for (int level : {2, 1}) {
        SCOPED_TRACE(level);
        kv::Settings.TextureLevel = level;
        Flat(1, 30);
        // Sand in the west cell gives it a ground colour of its own, so the test can tell that
        // each entry is painted with the picture of its own cell.
        kv::CellAt(1, 9, 10).TerrainType = kv::kTerrainSand;
        kv::Ships.clear();
        ShipAt(0, 128, 0);
        kv::CreateShadowTextures();
        kv::UpdateShipShadows();
        // Level 2 gives side 256, k 1 and size 96; level 1 gives 128, 2 and 48. k is the number of
        // sub-cell steps per pixel.
        const int side = 64 << level, k = 4 >> level, size = kv::ShadowSpriteSize(0);
        const int own = kv::CellAt(1, 10, 10).ShadowTexture, west = kv::CellAt(1, 9, 10).ShadowTexture;
        // The west cell is handled before the ship's own, so they take entries 0 and 1.
        ASSERT_EQ(west, 0);
        ASSERT_EQ(own, 1);
        const uint32_t grass = plat::Image555::To888(plat::Image555::From888(kvtest::TestPictureColour(40)));
        const uint32_t sand = plat::Image555::To888(plat::Image555::From888(kvtest::TestPictureColour(39)));
        const uint32_t shade = plat::Image555::To888(plat::Image555::From888(0x202020));
        // The sprite's rectangle in its own cell: left -size/2, top 128/k - size/2; its dark square
        // is the middle half of it.
        const int top = 128 / k - size / 2;
        // At level 2 the sprite starts at x = -48 and y = 80, so its dark square covers x -24 to
        // 23 and y 104 to 151. Column 0 of row 128 is dark, while column 26 and row 102 still show
        // grass. The margin of two pixels keeps the samples off the scaled edge.
        EXPECT_EQ(Pixel(own, 0, top + size / 2), shade);
        EXPECT_EQ(Pixel(own, size / 4 + 2, top + size / 2), grass);
        EXPECT_EQ(Pixel(own, 0, top + size / 4 - 2), grass);
        EXPECT_EQ(Pixel(own, side - 1, side - 1), grass);
        // The same square shifted by a picture covers columns 232 to 255 here, so 255 is dark and
        // 230 is sand.
        EXPECT_EQ(Pixel(west, side - 1, top + size / 2), shade);
        EXPECT_EQ(Pixel(west, side - size / 4 - 2, top + size / 2), sand);

        // At the cell's +Z edge the sprite spills over the bottom of the northern cell's picture.
        kv::Ships.clear();
        // SubCellZ 0 is the +Z edge, which is the top row of the cell's picture.
        ShipAt(128, 0, 0);
        kv::UpdateShipShadows();
        const int north = kv::CellAt(1, 10, 11).ShadowTexture, centre = kv::CellAt(1, 10, 10).ShadowTexture;
        ASSERT_NE(north, -1);
        ASSERT_NE(centre, -1);
        EXPECT_EQ(Pixel(north, 128 / k, side - 1), shade);
        EXPECT_EQ(Pixel(north, 128 / k, side - size / 4 - 2), grass);
        EXPECT_EQ(Pixel(centre, 128 / k, 0), shade);
        EXPECT_EQ(Pixel(centre, 128 / k, size / 4 + 2), grass);
    }
}

TEST_F(Shadows, TwoShipsShareTheLaterEntryOfACommonCell) {
    // Both spots are less than 96 from the west edge, so each ship takes one entry for the west
    // cell and one for its own.
    ShipAt(20, 128, 0);
    ShipAt(40, 128, 0);
    kv::CreateShadowTextures();
    kv::UpdateShipShadows();
    // Ship 0 used entries 0 (west) and 1 (own); ship 1 used 2 and 3, and the cells show those.
    EXPECT_EQ(kv::CellAt(1, 9, 10).ShadowTexture, 2);
    EXPECT_EQ(kv::CellAt(1, 10, 10).ShadowTexture, 3);
    const uint32_t shade = plat::Image555::To888(plat::Image555::From888(0x202020));
    // Both dark squares are on entry 3: ship 0's spans x -4..43, ship 1's 16..63.
    EXPECT_EQ(Pixel(3, 5, 128), shade);
    // Column 5 lies only in the first ship's square and column 55 only in the second's. Both being
    // dark means that the later entry also carries the earlier shadow, which matters because a
    // cell can show just one entry.
    EXPECT_EQ(Pixel(3, 55, 128), shade);
}

TEST_F(Shadows, PoolGrowsForMoreShipsThanItWasMadeFor) {
    kv::Ships.clear();
    // The pool is made while there are no ships and is not made again below, so the update has to
    // add the entries itself.
    kv::CreateShadowTextures();
    EXPECT_TRUE(kv::ShadowImages.empty());
    for (int i = 0; i < 3; ++i)
        ShipAt(0, 0, 0); // four cells each
    kv::UpdateShipShadows();
    // Growth follows the need, 3 ships times 4 cells, and not the nine per ship that creation sets
    // aside. The cell ends up with 9, the second of the third ship's entries 8 to 11.
    EXPECT_EQ(kv::ShadowImages.size(), 12u);
    EXPECT_EQ(kv::ShadowTextures.size(), 12u);
    EXPECT_EQ(kv::CellAt(1, 10, 10).ShadowTexture, 9);
}

TEST_F(Shadows, GroundPictureFollowsTypeContaminationAndDetail) {
    // Some cases differ in one field only. Type 1 at level 2 has picture 75, or 65 once the
    // terrain level is 0. Type 2 at level 0 has 40 on a planet in the game, but 89 on planet 1 and
    // 111 on planet 4 when they are not.
    struct Case {
        int planet;
        bool notInGame;
        int type, level, terrainLevel;
        bool water;
        int picture;
    } cases[] = {
        {1, false, 2, 0, 2, false, 40}, {1, false, 0, 3, 2, true, 38},  {1, false, 1, 2, 2, false, 75},
        {1, false, 1, 2, 0, false, 65}, {1, false, 3, 1, 2, false, 84}, {1, false, 4, 5, 2, false, 73},
        {1, false, 5, 1, 1, false, 69}, {1, false, 6, 2, 2, false, 55}, {1, false, 7, 5, 2, false, 63},
        {1, false, 9, 2, 2, false, 47}, {1, true, 2, 0, 2, false, 89},  {4, true, 2, 0, 2, false, 111},
        {4, true, 0, 0, 2, true, 133},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.planet << " " << k.type << " " << k.level);
        // GetCellGroundPicture is given no planet, so the planet of the case has to be the current
        // one.
        kv::CurrentPlanet = k.planet;
        Flat(k.planet, 30);
        kv::PlanetAt(k.planet).NotInGame = k.notInGame;
        kv::Settings.TerrainLevel = k.terrainLevel;
        kv::TPlanetCell& c = kv::CellAt(k.planet, 10, 10);
        c.TerrainType = k.type, c.Contamination = k.level, c.Water = k.water;
        // For a planet not in the game the picture is checked only through the shadow entry below.
        if (!k.notInGame) {
            EXPECT_EQ(kv::GetCellGroundPicture(10, 10), k.picture);
        }
        kv::Ships.clear();
        const int i = ShipAt(128, 128, 0);
        kv::Ships[size_t(i)].Planet = k.planet;
        kv::CreateShadowTextures();
        kv::UpdateShipShadows();
        const uint32_t ground =
            plat::Image555::To888(plat::Image555::From888(kvtest::TestPictureColour(k.picture)));
        // The sprite covers 80 to 175 here, so the corner pixel shows bare ground.
        EXPECT_EQ(Pixel(0, 0, 0), ground);
    }
}

TEST_F(Shadows, AShadowedTileIsDrawnGreyWithItsEntry) {
    kv::Settings.DrawShadows = 1;
    kv::Settings.HeadNorth = 1;
    kv::CellAt(1, 10, 10).MaterialMode = 1;
    ShipAt(128, 128, 0);
    kv::CreateShadowTextures();
    // Preparing the terrain leaves the cells unmarked, and the test never calls UpdateShipShadows,
    // so the mark has to come from DrawPlanetView.
    kv::PreparePlanetTerrain(1);
    // The eye looks along +Z at x = 200, which puts the ship's cell around (200, 200) in view.
    kv::Camera.EyeX = 200, kv::Camera.EyeY = 100, kv::Camera.EyeZ = 0;
    kv::Camera.TargetX = 200, kv::Camera.TargetZ = 300;
    rec.device.Clear();
    kv::DrawPlanetView();
    plat::Material m{};
    plat::TextureHandle t = 0;
    bool found = false;
    // Material and texture are device state set by earlier calls. Carrying the latest of each
    // along gives the state in force when the tile's strip is drawn.
    for (const auto& c : rec.device.calls) {
        if (c.kind == Kind::Material) m = c.material;
        if (c.kind == Kind::Texture) t = c.b;
        // A tile's strip begins 10 units to the west and north of the cell's centre: for cell (10,
        // 10) that is (190, 210), and both terms come to 200 / 20.
        if (c.kind == Kind::Strip && std::lround((c.first.x + 10) / 20) == 10 &&
            std::lround((c.first.z - 10) / 20) == 10) {
            found = true;
            EXPECT_EQ(t, kv::ShadowTextures[0]);
            EXPECT_EQ(m.diffuse.r, 0.5f);
            EXPECT_EQ(m.emissive.g, 0.5f);
        }
    }
    // Without this the test would pass if the tile were never drawn.
    EXPECT_TRUE(found);
    // The mark lasts one frame.
    EXPECT_EQ(kv::CellAt(1, 10, 10).ShadowTexture, -1);
}

} // namespace
