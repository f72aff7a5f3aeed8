// Planet maps: colours, pixel-to-cell mapping, the queues, their batches and the radar picture.
#include <gtest/gtest.h>

#include <cstring>

#include "render/planet_maps.h"
#include "render_fixture.h"
#include "world/main_state.h"

namespace {

// Fixture for the planet maps. A map lives in two copies, a 32-bit surface and a 555 texture
// picture, and changes reach both through a queue per planet. Tests fill the queues or draw a map,
// then read the two copies back with Surface and Picture.
class PlanetMaps : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::UseBuiltGame();
        kvtest::MakeTestPictures(8);
        kv::SystemGFX.Item(100).Width = kv::SystemGFX.Item(100).Height = 256;
        // A colour that no map uses, so pixels which the radar copy leaves alone can be
        // recognised.
        kv::SystemGFX.Item(100).Pixels.assign(256 * 256, 0x123456);
        kv::LoadGraphics3D();
        for (int p = 0; p < 5; ++p)
            kv::CreatePlanetMapSurface(p, 500, 500);
        kvtest::MakeFlatWorld(30);
        // The space map lets every home planet queue; in the planet view only the shown one may.
        kv::GameState = 3;
    }
    // Reads one pixel from the raw bytes: Pitch is the length of a row in bytes and each pixel
    // takes four. Going through memcpy avoids any demand on alignment.
    static uint32_t Surface(int planet, int x, int y) {
        const kv::TPixelSurface& s = kv::PlanetMapSurfaces[planet];
        uint32_t v;
        std::memcpy(&v, s.Mem.data() + size_t(y) * s.Pitch + size_t(x) * 4, 4);
        return v;
    }
    // The map textures start at slot 51, one a planet in order. The colour is widened to 888 to
    // compare with As555.
    static uint32_t Picture(int planet, int x, int y) {
        return plat::Image555::To888(kv::TextureImages[size_t(51 + planet)]->Pixel(x, y));
    }
    // A 555 picture keeps five bits a channel, so an expected colour has to go through the same
    // loss before it can equal a pixel read back.
    static uint32_t As555(uint32_t rgb) { return plat::Image555::To888(plat::Image555::From888(rgb)); }
    // n changes of distinct pixels for a planet.
    static void Queue(int planet, int n) {
        // Pixels have to differ because a repeated one replaces its earlier entry and the queue
        // would come out short. Change 300, for example, is pixel (44, 1).
        for (int i = 0; i < n; ++i)
            kv::QueueRadarUpdate(planet, i % 256, i / 256, 0xFF, 0xFF0000);
    }
    kvtest::RecorderScope rec;
};

TEST_F(PlanetMaps, CellColours) {
    struct Case {
        const char* name;
        int planet;
        std::function<void(kv::TPlanetCell&, kv::TPlanet&)> shape;
        kv::TMapColour colour;
    };
    // The grass cases change nothing because flat planets start as grass. Contamination gives a
    // pure red that rises by 31 a level, from 131 at level 1 to 255 at level 5, but water keeps
    // its blue. Out of the game the colour follows height, whatever the contamination, and stops
    // at 255.
    const std::vector<Case> cases = {
        {"water", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 0; }, {80, 80, 255}},
        {"sand", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 1; }, {165, 140, 106}},
        {"grass", 0, [](kv::TPlanetCell&, kv::TPlanet&) {}, {121, 181, 71}},
        {"soil", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 3; }, {124, 84, 73}},
        {"rock", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 4; }, {161, 166, 151}},
        {"snow", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 5; }, {235, 221, 211}},
        {"base area", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 6; }, {70, 70, 70}},
        {"base pad", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 7; }, {180, 180, 70}},
        {"other type", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.TerrainType = 15; }, {0, 0, 0}},
        {"contaminated 1", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.Contamination = 1; }, {131, 0, 0}},
        {"contaminated 5", 0, [](kv::TPlanetCell& c, kv::TPlanet&) { c.Contamination = 5; }, {255, 0, 0}},
        {"contaminated water stays blue",
         0,
         [](kv::TPlanetCell& c, kv::TPlanet&) { c.Contamination = 3, c.Water = 1, c.TerrainType = 0; },
         {80, 80, 255}},
        {"out of the game",
         1,
         [](kv::TPlanetCell& c, kv::TPlanet& p) { p.NotInGame = 1, c.Height = 40, c.Contamination = 2; },
         {120, 120, 120}},
        {"out of the game, high",
         1,
         [](kv::TPlanetCell& c, kv::TPlanet& p) { p.NotInGame = 1, c.Height = 190; },
         {255, 255, 255}},
        {"alien world",
         4,
         [](kv::TPlanetCell& c, kv::TPlanet& p) { p.NotInGame = 1, c.Height = 20; },
         {0, 100, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The planet is rebuilt for each case, so a cell shaped by one case doesn't colour the
        // next.
        kvtest::MakeFlatPlanet(k.planet, 30);
        k.shape(kv::CellAt(k.planet, 3, 4), kv::PlanetAt(k.planet));
        EXPECT_EQ(kv::PlanetMapColour(k.planet, 3, 4), k.colour);
    }
}

TEST_F(PlanetMaps, WholeMapPutsPlusZUpAndEmptiesTheQueue) {
    kvtest::MakeFlatPlanet(2, 52); // s = 51 / 255 = 0.2: five pixels a cell
    kv::CellAt(2, 0, 0).TerrainType = 0;
    // At 0.2 cells a pixel, cells 0 to 50 fill pixels 0 to 254 and cell 51 gets only pixel 255,
    // the top-right corner of the map.
    kv::CellAt(2, 51, 51).TerrainType = 7;
    kv::CellAt(2, 1, 0).TerrainType = 1;
    kv::RadarUpdates[2].push_back({1, 1, 0, 0});
    // Forgets the calls of the set-up, so the upload count below belongs to this one draw.
    rec.device.Clear();
    kv::DrawPlanetMap(2, -1, -1);
    EXPECT_TRUE(kv::RadarUpdates[2].empty());
    // Cell (0, 0) is the bottom-left corner, +Z up.
    EXPECT_EQ(Surface(2, 0, 255), 0x5050FFu);
    // Last pixel of cell (0, 0) both ways: column 4, and row 251 is 255 - 251 = 4 pixels up.
    // Column 5 already belongs to cell (1, 0).
    EXPECT_EQ(Surface(2, 4, 251), 0x5050FFu);
    EXPECT_EQ(Surface(2, 5, 255), 0xA58C6Au);
    EXPECT_EQ(Surface(2, 255, 0), 0xB4B446u);
    EXPECT_EQ(Surface(2, 100, 100), 0x79B547u);
    EXPECT_EQ(Surface(2, 256, 0), 0u); // beyond the map
    EXPECT_EQ(Picture(2, 0, 255), As555(0x5050FF));
    EXPECT_EQ(Picture(2, 255, 0), As555(0xB4B446));
    int uploads = 0;
    // Texture 53 is 51 + 2, this planet's map. One upload has to carry the whole picture, not one
    // for each pixel or cell.
    for (const auto& c : rec.device.calls)
        uploads += c.kind == plat::RecordingDevice3D::Kind::UpdateTexture && c.a == kv::Textures[53];
    EXPECT_EQ(uploads, 1);
}

TEST_F(PlanetMaps, ACellQueuesItsOwnPixelsOnly) {
    kvtest::MakeFlatPlanet(1, 52);
    kv::CellAt(1, 10, 20).Contamination = 2;
    kv::QueuePlanetMapCell(1, 10, 20);
    ASSERT_EQ(kv::RadarUpdates[1].size(), 25u);
    // Five pixels a cell: columns from 10 * 5 = 50 and rows from 20 * 5 = 100. Queued rows count
    // upwards from the bottom of the map; the flip comes when the change is applied.
    for (const kv::TRadarUpdate& u : kv::RadarUpdates[1]) {
        EXPECT_GE(u.X, 50);
        EXPECT_LE(u.X, 54);
        EXPECT_GE(u.Y, 100);
        EXPECT_LE(u.Y, 104);
        // Contamination 2 is red 162. The two copies want opposite channel orders: red sits in the
        // low byte for the picture and in bits 16 to 23 for the surface.
        EXPECT_EQ(u.PictureColour, 162);
        EXPECT_EQ(u.SurfaceColour, 162 * 65536);
    }
    // Rows outer, columns inner.
    EXPECT_EQ(kv::RadarUpdates[1][1].X, 51);
    EXPECT_EQ(kv::RadarUpdates[1][5].Y, 101);
    // On a large planet a cell covers a pixel or two each way.
    kvtest::MakeFlatPlanet(0, 250);
    // The scale is 249 / 255, about 0.976 cells a pixel. Pixels 0 and 1 both fall in cell 0 and
    // pixel 2 in cell 1, which makes 2 * 2 = 4 changes.
    kv::QueuePlanetMapCell(0, 0, 0);
    EXPECT_EQ(kv::RadarUpdates[0].size(), 4u);
    // Degenerate planets queue nothing.
    kvtest::MakeFlatPlanet(3, 1);
    // With a single cell the scale is 0 / 255 = 0, and no pixels can be worked out for it.
    kv::QueuePlanetMapCell(3, 0, 0);
    EXPECT_TRUE(kv::RadarUpdates[3].empty());
}

TEST_F(PlanetMaps, QueuedPixelKeepsItsPlaceAndTakesTheNewColour) {
    kv::QueueRadarUpdate(1, 5, 6, 1, 2);
    kv::QueueRadarUpdate(1, 7, 6, 3, 4);
    // Same pixel as the first change: its colours are replaced where it stands, so the queue stays
    // at two and the order holds.
    kv::QueueRadarUpdate(1, 5, 6, 9, 10);
    ASSERT_EQ(kv::RadarUpdates[1].size(), 2u);
    EXPECT_EQ(kv::RadarUpdates[1][0].X, 5);
    EXPECT_EQ(kv::RadarUpdates[1][0].PictureColour, 9);
    EXPECT_EQ(kv::RadarUpdates[1][0].SurfaceColour, 10);
    // Only the home planets queue, and in the planet view only the shown one.
    kv::QueueRadarUpdate(4, 5, 6, 1, 2);
    EXPECT_TRUE(kv::RadarUpdates[4].empty());
    kv::GameState = 2;
    kv::CurrentPlanet = 1;
    kv::QueueRadarUpdate(2, 5, 6, 1, 2);
    EXPECT_TRUE(kv::RadarUpdates[2].empty());
    kv::QueueRadarUpdate(1, 8, 6, 1, 2);
    EXPECT_EQ(kv::RadarUpdates[1].size(), 3u);
    // After part of the queue was applied the index still finds the rest.
    kv::QueueRadarUpdate(1, 9, 6, 1, 2);
    kv::QueueRadarUpdate(1, 10, 6, 1, 2);
    kv::QueueRadarUpdate(1, 11, 6, 1, 2);
    // Six changes wait here and five are applied, so pixel (11, 6) moves from place 5 to place 0.
    // The lookup by pixel has to follow that move, or the next change to it would be added again
    // or land on another entry.
    kv::ApplyRadarUpdates(1, 5);
    ASSERT_EQ(kv::RadarUpdates[1].size(), 1u);
    kv::QueueRadarUpdate(1, 11, 6, 77, 78);
    ASSERT_EQ(kv::RadarUpdates[1].size(), 1u);
    EXPECT_EQ(kv::RadarUpdates[1][0].PictureColour, 77);
}

TEST_F(PlanetMaps, ApplyingWritesBothCopiesAndHoldsBackFewerThanFive) {
    // Gives both copies a known grass ground, against which unapplied changes can be seen.
    kv::DrawPlanetMap(1, -1, -1);
    kv::QueueRadarUpdate(1, 0, 0, 0x0000FF, 0xFF0000);
    for (int i = 1; i < 4; ++i)
        kv::QueueRadarUpdate(1, i, 0, 0x0000FF, 0xFF0000);
    // Four changes wait and up to 50 are allowed, yet none is applied: batches below five are held
    // back.
    kv::ApplyRadarUpdates(1, 50);
    EXPECT_EQ(kv::RadarUpdates[1].size(), 4u);
    EXPECT_EQ(Surface(1, 0, 255), 0x79B547u);
    kv::QueueRadarUpdate(1, 4, 0, 0x0000FF, 0xFF0000);
    kv::QueueRadarUpdate(1, 5, 0, 0x0000FF, 0xFF0000);
    // With six waiting the limit of 5 is used up exactly, and pixel 5 stays queued and grass on
    // the map.
    kv::ApplyRadarUpdates(1, 5);
    ASSERT_EQ(kv::RadarUpdates[1].size(), 1u);
    EXPECT_EQ(kv::RadarUpdates[1][0].X, 5);
    // Queued row 0 lands in surface row 255 - 0, as +Z points up.
    EXPECT_EQ(Surface(1, 0, 255), 0xFF0000u);
    EXPECT_EQ(Surface(1, 4, 255), 0xFF0000u);
    EXPECT_EQ(Surface(1, 5, 255), 0x79B547u);
    EXPECT_EQ(Picture(1, 4, 255), As555(0xFF0000));
}

// How many changes each tick applies, by state, craft and queue lengths.
TEST_F(PlanetMaps, BatchesPerTick) {
    struct Case {
        const char* name;
        int state;
        int craft;          // 0 flying, 1 landed, 2 downed, 3 destroyed
        int current, round; // queued for CurrentPlanet (1) and the round-robin planet (2)
        int selected;       // space-map selection planet, -1 none
        int leftCurrent, leftRound;
    };
    // The last two numbers are what remains. Half means one short of it here: 300 leaves 151, so
    // 149 went, and 100 leaves 51. On the map at least fifty go, hence 60 leaves 10. A landed
    // craft's queue of 20 is emptied, though half would leave some.
    const Case cases[] = {
        {"map: half of the round-robin queue", 3, 0, 0, 300, -1, 0, 151},
        {"map: at least fifty", 3, 0, 0, 60, -1, 0, 10},
        {"map: four are held back", 3, 0, 0, 4, -1, 0, 4},
        {"map: the selected planet gets fifty more", 3, 0, 120, 0, 1, 70, 0},
        {"view: flying gets ten", 2, 0, 100, 0, -1, 90, 0},
        {"view: landed gets half", 2, 1, 100, 0, -1, 51, 0},
        {"view: landed, short queue all", 2, 1, 20, 0, -1, 0, 0},
        {"view: downed gets half", 2, 2, 100, 0, -1, 51, 0},
        {"view: destroyed gets half", 2, 3, 100, 0, -1, 51, 0},
        {"view: main menu nothing", 1, 0, 100, 0, -1, 100, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Empties the queues between cases, so each starts from its own counts.
        kv::ResetPlanetMaps();
        kv::Ships.clear();
        kv::PlayerShip = kvtest::AddShip(1, 20, 10, 20);
        kv::TShip& s = kv::Ships[0];
        s.Landed = k.craft == 1;
        s.Downed = k.craft == 2;
        s.Destroyed = k.craft == 3;
        kv::CurrentPlanet = 1;
        // Both queues are filled in the space-map state, since the planet view would refuse
        // changes for planet 2. The state under test is set only afterwards.
        kv::GameState = 3;
        Queue(1, k.current);
        Queue(2, k.round);
        kv::GameState = k.state;
        kv::SpaceMapSelection = {};
        kv::SpaceMapSelection.Planet = k.selected;
        kv::SpaceMapSelectionActive = k.selected != -1;
        kv::RadarUpdatePlanet = 2;
        kv::ProcessRadarUpdates();
        EXPECT_EQ(int(kv::RadarUpdates[1].size()), k.leftCurrent);
        EXPECT_EQ(int(kv::RadarUpdates[2].size()), k.leftRound);
        // The turn moves on by one planet a tick even if that queue was short, but stands still in
        // the main menu, state 1.
        EXPECT_EQ(kv::RadarUpdatePlanet, k.state == 1 ? 2 : 3);
    }
}

TEST_F(PlanetMaps, RoundRobinInThePlanetViewOnlyForLongQueues) {
    kv::PlayerShip = kvtest::AddShip(0, 20, 10, 20);
    kv::CurrentPlanet = 0;
    kv::GameState = 3;
    Queue(0, 100);
    Queue(3, 3000);
    Queue(2, 2001);
    kv::GameState = 2;
    kv::RadarUpdatePlanet = 3;
    kv::ProcessRadarUpdates();
    EXPECT_EQ(kv::RadarUpdates[0].size(), 90u);
    // A queue this long gets a share even though its planet isn't shown: 1499 of 3000 go. The
    // shown planet still gets its ten, 100 - 10 = 90.
    EXPECT_EQ(kv::RadarUpdates[3].size(), 3000u - 1499);
    // The turn wraps from 3 to 0, since only the four home planets have queues.
    EXPECT_EQ(kv::RadarUpdatePlanet, 0);
    kv::RadarUpdatePlanet = 2;
    kv::ProcessRadarUpdates();
    EXPECT_EQ(kv::RadarUpdates[2].size(), 2001u); // 2000 is not above 2000
    kv::QueueRadarUpdate(2, 0, 255, 1, 1);        // in the planet view only the shown planet queues
    EXPECT_EQ(kv::RadarUpdates[2].size(), 2001u);
}

TEST_F(PlanetMaps, RadarGetsTheTopLeftOfTheMap) {
    kvtest::MakeFlatPlanet(3, 52);
    kv::CellAt(3, 0, 51).TerrainType = 0;  // top-left of the map
    // At five pixels a cell, cell 50 covers columns 250 to 254, so column 254 is the last one
    // copied. Cell 51 has only column 255, where the radar keeps its old colour.
    kv::CellAt(3, 50, 51).TerrainType = 1; // top-right; column 255 is not copied
    kv::CellAt(3, 51, 51).TerrainType = 1;
    kv::DrawPlanetMap(3, -1, -1);
    kv::TPicture& radar = kv::SystemGFX.Item(100);
    // The revision tells whether the picture was written; the tests compare it before and after
    // each copy.
    const uint32_t before = radar.Revision;
    kv::CopyPlanetMapToRadar(3);
    EXPECT_EQ(radar.Pixel(0, 0), 0x5050FFu);
    EXPECT_EQ(radar.Pixel(254, 0), 0xA58C6Au);
    EXPECT_EQ(radar.Pixel(255, 0), 0x123456u);
    EXPECT_EQ(radar.Pixel(0, 254), 0x79B547u);
    EXPECT_EQ(radar.Pixel(0, 255), 0x123456u);
    EXPECT_GT(radar.Revision, before);
    // Unchanged map: the picture is left as it is.
    const uint32_t copied = radar.Revision;
    kv::CopyPlanetMapToRadar(3);
    EXPECT_EQ(radar.Revision, copied);
    // A batch applied, another planet, or the picture painted over: copied again.
    kv::GameState = 3;
    // These five pixels lie in the bottom row, 255, which the radar doesn't take. The copy shows
    // only in the revision, and the pixel checked there keeps its marker colour.
    Queue(3, 5);
    kv::ApplyRadarUpdates(3, 5);
    kv::CopyPlanetMapToRadar(3);
    EXPECT_GT(radar.Revision, copied);
    EXPECT_EQ(radar.Pixel(0, 255 - 0), 0x123456u);
    EXPECT_EQ(radar.Pixel(0, 0), 0x5050FFu);
    const uint32_t again = radar.Revision;
    radar.Pixel(0, 0) = 1;
    // Changed moves the revision by itself, so only a value beyond again + 1 shows that the copy
    // was made too.
    radar.Changed();
    kv::CopyPlanetMapToRadar(3);
    EXPECT_EQ(radar.Pixel(0, 0), 0x5050FFu);
    EXPECT_GT(radar.Revision, again + 1);
}

} // namespace
