/*
 * Checks the picture draws the radar produces: where a cell lands in pixels, in which order things
 * are drawn, which pictures alternate with Blink, and what training shows in place of aliens.
 * Tests place ships, missiles and stations in the shared records, call DrawRadarDisplay with a
 * corner and a size, and compare the recorded draws. The expected positions rely on one mapping:
 * the scale s is the radar size divided by the planet size, and rows count upwards from the bottom
 * edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screens/hud_fixture.h"
#include "screens/radar_display.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"

using namespace kv;

namespace {

class Radar : public ::testing::Test, public kvtest::HudFixture {
  protected:
    // A planet whose stations all sit on cell (0, 0), unburnt, with no sector: they draw first
    // at the same point, so a test moves only the ones it looks at.
    static void Planet(i32 planet, i32 size) {
        kvtest::MakeFlatPlanet(planet, size);
        for (TRadarStation& s : PlanetAt(planet).RadarStations)
            s = TRadarStation{};
    }
    // Filters the recorded draws by picture number and keeps their drawing order.
    std::vector<TPictureDraw> Of(i32 image) const {
        std::vector<TPictureDraw> out;
        for (const TPictureDraw& d : Pictures())
            if (d.Image == image) out.push_back(d);
        return out;
    }
    // The centre of a rotated draw's 8 x 8 box.
    static std::pair<i32, i32> Centre(const TPictureDraw& d) { return {d.Rect.Left + 4, d.Rect.Top + 4}; }
};

// A position is the left edge plus the cell times s, cut to whole pixels, plus ts, which is s cut
// to a whole number. Vertically the same amounts are taken off the bottom edge, so cell 249 of 250
// at size 200 gives 220 - 199 = 21.
TEST_F(Radar, CellsMapToPixelsWithNorthUp) {
    struct Case {
        i32 planetSize, size, cellX, cellZ, px, py;
    };
    const Case cases[] = {
        {250, 200, 0, 0, 20, 220}, // s = 0.8, ts = 0
        {250, 200, 249, 249, 219, 21},
        {100, 220, 10, 10, 44, 216}, // s = 2.2, ts = 2
        {100, 220, 0, 99, 22, 21},   // 99 x 2.2 truncates to 217
    };
    for (const Case& c : cases) {
        draws.clear();
        Planet(0, c.planetSize);
        // Drops the craft of the previous case, so that exactly one picture 140 can be found
        // below.
        Ships.clear();
        PlayerShip = kvtest::AddShip(0, 0, 0, 0);
        Ships[PlayerShip].CellX = c.cellX;
        Ships[PlayerShip].CellZ = c.cellZ;
        DrawRadarDisplay(0, 20, 20, c.size);
        const auto craft = Of(140);
        ASSERT_EQ(craft.size(), 1u);
        EXPECT_EQ(Centre(craft[0]), std::make_pair(c.px, c.py)) << c.planetSize << " " << c.cellX;
        // The background has to come first, since a later draw would cover the marks.
        EXPECT_EQ(Pictures().front(),
                  (TPictureDraw{100, 0, Rect(20, 20, 20 + c.size, 20 + c.size), 255, TDrawPath::Plain}));
    }
}

// Compares the complete list of draws, so an extra, missing or misplaced one fails. The destroyed
// drone, the drone on planet 1 and the missile without a target are set up precisely because they
// must not appear.
TEST_F(Radar, DrawOrderAndBlinkPictures) {
    Planet(0, 100);
    TRadarStation& burnt = PlanetAt(0).RadarStations[1];
    burnt.CellX = 50;
    burnt.CellZ = 50;
    burnt.Sector = TCellSector{40, 45, 60, 55};
    CellAt(0, 50, 50).Burning = 1;
    // Angles become steps of 255 to a full turn, cut to whole numbers, after whole turns are
    // removed: a quarter turn is 63.75 and gives 63. In the same way -M_PI / 2 wraps to three
    // quarters and gives 191, and M_PI gives 127.
    PlanetAt(0).RadarStations[0].DishAngle = 4 * M_PI + M_PI / 2; // grows without wrap

    const i32 flying = kvtest::AddShip(0, 0, 0, 0, kKindDrone);
    Ships[flying].CellX = 10;
    Ships[flying].CellZ = 20;
    const i32 downed = kvtest::AddShip(0, 0, 0, 0, kKindDestroyer);
    Ships[downed].Downed = 1;
    Ships[downed].CellX = 30;
    Ships[downed].CellZ = 40;
    const i32 dead = kvtest::AddShip(0, 0, 0, 0, kKindDrone);
    Ships[dead].Destroyed = 1;
    kvtest::AddShip(1, 0, 0, 0, kKindDrone); // another planet
    PlayerShip = kvtest::AddShip(0, 0, 0, 0);
    Ships[PlayerShip].IsCraft = 1;
    Ships[PlayerShip].CellX = 50;
    Ships[PlayerShip].CellZ = 50;
    Ships[PlayerShip].WantedYaw = -M_PI / 2;

    TDefenceMissile& flyingMissile = DefenceMissiles[0][0];
    flyingMissile = TDefenceMissile{};
    flyingMissile.Active = 1;
    flyingMissile.Planet = 0;
    flyingMissile.Target = flying;
    flyingMissile.X = 300; // cell 15
    // The fraction of a cell is kept for missiles: 610 / 20 = 30.5 cells, times 2 is 61 pixels,
    // where a whole cell would give 60.
    flyingMissile.Z = 610; // cell 30.5
    flyingMissile.WantedYaw = M_PI;
    TDefenceMissile& armedOnGround = DefenceMissiles[0][1];
    armedOnGround = flyingMissile;
    armedOnGround.Target = -1;

    struct Phase {
        i32 blink, alien, downedAlien, craft, missile;
    };
    // The pictures switch between Blink 15 and 16, and 32 still shows the second set.
    for (const Phase& ph : {Phase{0, 144, 150, 140, 141}, Phase{15, 144, 150, 140, 141},
                            Phase{16, 145, 145, 102, 139}, Phase{32, 145, 145, 102, 139}}) {
        draws.clear();
        Blink = ph.blink;
        DrawRadarDisplay(0, 20, 20, 200); // s = 2, ts = 2
        const auto R = [](i32 image, i32 l, i32 t, i32 r, i32 b, TDrawPath path = TDrawPath::Plain,
                          i32 angle = 0) {
            return TPictureDraw{image, 0, Rect(l, t, r, b), 255, path, angle};
        };
        const auto Turned = [&](i32 image, i32 cx, i32 cy, i32 angle) {
            return R(image, cx - 4, cy - 4, cx + 4, cy + 4, TDrawPath::Rotated, angle);
        };
        // The missile from slot 0 comes between station 0 and station 1, so stations and missiles
        // are not drawn as two separate groups. Station 1 stands on a burning cell and shows its
        // sector as picture 104 instead of a dish. The sector's edges are plain cell times s,
        // without ts: 40 and 60 become 80 and 120.
        std::vector<TPictureDraw> expected = {
            R(100, 20, 20, 220, 220),
            R(ph.alien, 20 + 20 + 2 - 4, 220 - 40 - 2 - 4, 20 + 20 + 2 - 4 + 1, 220 - 40 - 2 - 4 + 1),
            R(ph.downedAlien, 20 + 60 + 2 - 4, 220 - 80 - 2 - 4, 20 + 60 + 2 - 4 + 1, 220 - 80 - 2 - 4 + 1),
            Turned(ph.craft, 20 + 100 + 2, 220 - 100 - 2, 191),
            Turned(103, 22, 218, 63),
            Turned(ph.missile, 20 + 30 + 2, 220 - 61 - 2, 127),
            // The burnt station's sector covers the craft that sits in it.
            R(104, 20 + 80, 220 - 110, 20 + 120, 220 - 90),
        };
        for (i32 i = 2; i < kRadarStationCount; ++i)
            expected.push_back(Turned(103, 22, 218, 0));
        EXPECT_EQ(Pictures(), expected) << "blink " << ph.blink;
    }
}

// An alien is on the planet in each case, yet neither of its pictures may be drawn while training
// runs.
TEST_F(Radar, TrainingShowsTheObjectiveInsteadOfTheAliens) {
    Planet(0, 250);
    GameSetup.Training = 1;
    const i32 alien = kvtest::AddShip(0, 0, 0, 0, kKindDrone);
    Ships[alien].CellX = 10;
    PlayerShip = kvtest::AddShip(0, 0, 0, 0);
    struct Case {
        i32 step;
        f64 x, z;
    };
    // Objectives are world positions. Steps 0 and 1 share one, as do 2 and 3, and step 7 has none.
    const Case cases[] = {{0, 2188, 1457}, {1, 2188, 1457}, {2, 903, 2097}, {3, 903, 2097},
                          {4, 2473, 471},  {5, 1935, 1188}, {6, 740, 880}};
    for (const Case& c : cases) {
        for (i32 blink : {0, 16}) {
            draws.clear();
            TrainingStep = c.step;
            Blink = blink;
            DrawRadarDisplay(0, 20, 20, 200);
            // World units become cells by dividing by 20, then pixels with s = 200 / 250 = 0.8.
            // For step 0 that is 87.52, cut to 87, so px is 107. ts is 0 at this scale.
            const i32 px = 20 + static_cast<i32>(c.x / 20 * 0.8), py = 220 - static_cast<i32>(c.z / 20 * 0.8);
            const i32 pic = blink < 16 ? 176 : 177;
            const auto marks = Of(pic);
            ASSERT_EQ(marks.size(), 1u) << c.step;
            EXPECT_EQ(marks[0].Rect, Rect(px - 7, py - 7, px - 6, py - 6)) << c.step;
            EXPECT_TRUE(Of(144).empty() && Of(145).empty());
        }
    }
    draws.clear();
    TrainingStep = 7;
    DrawRadarDisplay(0, 20, 20, 200);
    EXPECT_TRUE(Of(176).empty() && Of(177).empty());
}

} // namespace
