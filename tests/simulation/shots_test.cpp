// Hit tests of shots: the boxes of the ships, the order of the cells, training, wrecks, and the
// end game on the alien world from the shield to the victory.
#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixture.h"
#include "simulation/mission_state.h"
#include "simulation/shots.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

using namespace kv;

namespace {

// The helpers are protected and static so that the end game tests further down can build on the
// same ships and shots.
class Shots : public kvtest::SimTest {
  protected:
    // A ship listed in its cell.
    static i32 Listed(i32 planet, f64 x, f64 y, f64 z, i32 kind) {
        // Listing the ship matters, because the hit tests find ships through the lists of the
        // cells. With 5 hit points a single hit shows as 4 and is far from destroying anything.
        const i32 s = kvtest::AddPlacedShip(planet, x, y, z, kind);
        Ships[s].HitPoints = 5;
        AddShipToLocator(s, planet, Ships[s].CellX, Ships[s].CellZ);
        return s;
    }
    // The shot hangs still at the given point. The index returned is the last place in the list
    // and holds only until a particle is removed.
    static i32 Shot(i32 planet, i32 kind, f64 x, f64 y, f64 z) {
        SpawnParticle(planet, kind, false, x, y, z, 0, 0, 0, 100);
        return static_cast<i32>(Particles.size()) - 1;
    }
};

// Each bound is tried twice, exactly on it, which misses, and 0.01 inside, which hits. The same
// half width serves for X and Z, while the vertical bounds differ below and above the ship.
TEST_F(Shots, HitBoxesAreExclusiveAtEveryBound) {
    struct Box {
        i32 kind;
        f64 half, low, high;
    } boxes[] = {{kKindDestroyer, 18.5, -7.5, 11.5},
                 {kKindDrone, 15, 0, 22},
                 {kKindInfiltrator, 14, -4, 4},
                 {kKindCraft, 7.5, -7.5, 7.5}};
    for (const Box& b : boxes) {
        // The sideways offsets are tried at the middle height of the box, so that only X or Z
        // decides. For the drone that is 11; its box begins at its own height, and an offset of 0
        // would miss on the lower bound.
        const f64 mid = (b.low + b.high) / 2;
        struct Offset {
            f64 dx, dy, dz;
            bool hit;
        } offsets[] = {
            {b.half, mid, 0, false},        {b.half - 0.01, mid, 0, true},  {-b.half, mid, 0, false},
            {-b.half + 0.01, mid, 0, true}, {0, mid, b.half, false},        {0, mid, b.half - 0.01, true},
            {0, mid, -b.half, false},       {0, mid, -b.half + 0.01, true}, {0, b.low, 0, false},
            {0, b.low + 0.01, 0, true},     {0, b.high, 0, false},          {0, b.high - 0.01, 0, true},
        };
        for (const Offset& o : offsets) {
            ResetShips();
            ClearShipLocators();
            ResetParticles();
            const i32 ship = Listed(0, 100, 50, 100, b.kind);
            const bool craft = b.kind == kKindCraft;
            const i32 shot =
                Shot(0, craft ? kParticleAlienShot : kParticlePlayerShot, 100 + o.dx, 50 + o.dy, 100 + o.dz);
            // Called for the one cell directly. A hit takes a hit point, sets the flash to 10 and
            // removes the shot, and a miss leaves all three alone.
            const bool hit = craft ? HitCraftInCell(0, 5, 5, shot) : HitAlienInCell(0, 5, 5, shot);
            EXPECT_EQ(hit, o.hit) << b.kind << " " << o.dx << " " << o.dy << " " << o.dz;
            EXPECT_EQ(Ships[ship].HitPoints, o.hit ? 4 : 5);
            EXPECT_EQ(Ships[ship].HitFlash, o.hit ? 10 : 0);
            EXPECT_EQ(Particles.size(), o.hit ? 0u : 1u) << "a hit removes the shot";
        }
    }
    // Each test sees only its own side, and nothing outside the planet's cells.
    SetUp();
    Listed(0, 100, 50, 100, kKindDestroyer);
    Listed(0, 100, 50, 100, kKindCraft);
    const i32 shot = Shot(0, kParticlePlayerShot, 100, 50, 100);
    // Both ships are listed in cell (5, 5) with the shot right on them. Asking for the
    // neighbouring cell finds nothing, and cells -1 and 30, just outside 0 to 29, must return
    // false without touching any list.
    EXPECT_FALSE(HitCraftInCell(0, 4, 5, shot));
    EXPECT_FALSE(HitAlienInCell(0, -1, 5, shot));
    EXPECT_FALSE(HitAlienInCell(0, 5, 30, shot));
}

// The shot at 92 is inside all three boxes: it is 7 away from the ships at 85 and 3 from those at
// 95, against a half width of 18.5. So the order of the search alone decides who is hit. It runs
// along X first and then along Z.
TEST_F(Shots, FirstShipOfTheFirstCellIsHit) {
    // Three overlapping destroyers listed in the cells (4,4), (5,4) and (4,5) around the shot's (5,5).
    const i32 a = Listed(0, 85, 50, 85, kKindDestroyer);
    const i32 b = Listed(0, 95, 50, 85, kKindDestroyer);
    const i32 c = Listed(0, 85, 50, 95, kKindDestroyer);
    ASSERT_EQ(Ships[b].CellX, 5);
    ASSERT_EQ(Ships[c].CellZ, 5);
    for (i32 expected : {a, b, c}) {
        Shot(0, kParticlePlayerShot, 92, 50, 92);
        // The first argument is the index of the shot, 0 because the list was empty, and the other
        // two are its cell. The check itself also searches the cells around it.
        CheckPlayerShotHits(0, 5, 5);
        EXPECT_EQ(Ships[expected].HitFlash, 10);
        EXPECT_TRUE(Particles.empty());
        Ships[expected].Destroyed = 1; // wrecks take no more shots
    }
    // One hit each: a ship marked as destroyed lost nothing more to the shots that followed.
    for (i32 s : {a, b, c})
        EXPECT_EQ(Ships[s].HitPoints, 4);

    // A ghost entry of a ship now on another planet absorbs nothing either.
    Ships[a].Destroyed = 0;
    Ships[a].Planet = 2;
    Shot(0, kParticlePlayerShot, 92, 50, 92);
    CheckPlayerShotHits(0, 5, 5);
    EXPECT_EQ(Particles.size(), 1u);
}

// Training spares the hit points of drones and crafts and nothing else. The hit still counts, so
// the flash is set and the shot is used up.
TEST_F(Shots, TrainingSparesDronesAndCrafts) {
    GameSetup.Training = 1;
    struct Case {
        i32 kind;
        i32 hitPoints;
    } cases[] = {{kKindDrone, 5}, {kKindCraft, 5}, {kKindDestroyer, 4}, {kKindInfiltrator, 4}};
    for (const Case& k : cases) {
        ResetShips();
        ClearShipLocators();
        const i32 s = Listed(0, 100, 50, 100, k.kind);
        const bool craft = k.kind == kKindCraft;
        // Two above the ship's own height lies inside the box of every kind. At 50 a drone would
        // be missed, since its lower bound does not belong to the box.
        Shot(0, craft ? kParticleAlienShot : kParticlePlayerShot, 100, 52, 100);
        if (craft)
            EXPECT_TRUE(CheckAlienShotHits(0, 5, 5));
        else
            CheckPlayerShotHits(0, 5, 5);
        EXPECT_EQ(Ships[s].HitPoints, k.hitPoints) << k.kind;
        EXPECT_EQ(Ships[s].HitFlash, 10);
        EXPECT_TRUE(Particles.empty());
    }
}

// Sets up the last stage on planet 4 with hit points small enough to count shots by hand. A target
// falls when its points go below zero, so 0 takes one shot, 1 takes two and 2 takes three. Power
// units 2 and 3 start at -1 and count as already gone, which leaves two to shoot.
class EndGame : public Shots {
  protected:
    void SetUp() override {
        Shots::SetUp();
        CurrentPlanet = 4;
        TAlienCity& c = AlienCity;
        c.X = 300;
        c.Y = 10;
        c.Z = 300;
        c.ShieldUp = 1;
        c.Rise = -120;
        c.CityHP = 2;
        c.EyeHP[0] = c.EyeHP[1] = 1;
        c.PowerUnitX[0] = 100;
        c.PowerUnitZ[0] = 100;
        c.PowerUnitX[1] = 500;
        c.PowerUnitZ[1] = 500;
        c.PowerUnitY[0] = c.PowerUnitY[1] = 55;
        c.PowerUnitHP[0] = c.PowerUnitHP[1] = 0;
        c.PowerUnitHP[2] = c.PowerUnitHP[3] = -1;
        c.LeftEye = {270, 35, 370, {}};
        c.RightEye = {330, 35, 370, {}};
    }
    // One player shot at a point of the alien world, through the hit tests; true when it was used.
    static bool Fire(f64 x, f64 y, f64 z) {
        // A hit removes the shot but may also add sparks, so the size alone is not enough. If it
        // is not exactly one more than before, the shot was used; if it is, its place must still
        // hold a player shot. The size is compared first, which keeps the index inside the list
        // when the shot was removed and nothing added.
        const std::size_t before = Particles.size();
        const i32 shot = Shot(4, kParticlePlayerShot, x, y, z);
        CheckPlayerShotHits(shot, CellOf(x), CellOf(z));
        return Particles.size() != before + 1 || Particles[shot].Kind != kParticlePlayerShot;
    }
    // Aims at whatever the end game needs next.
    static void FireAtNextTarget() {
        // Follows the order the game demands: the power units while the shield is up, then the
        // city, then the eyes. With the shield up and no unit left, no shot is fired.
        TAlienCity& c = AlienCity;
        if (c.ShieldUp != 0) {
            for (i32 k = 0; k < 4; ++k)
                if (c.PowerUnitHP[k] >= 0) {
                    Fire(c.PowerUnitX[k], c.PowerUnitY[k], c.PowerUnitZ[k]);
                    return;
                }
        } else if (c.CityDestroyed == 0) {
            // 50 above the centre is well within the city's reach of 120.
            Fire(c.X, c.Y + 50, c.Z);
        } else {
            // No ticks pass in these tests, so the mother alien is raised and the eyes are made
            // ready by hand before each shot.
            c.Rise = 30;
            c.EyeCooldown[0] = c.EyeCooldown[1] = 0;
            // The left eye until its points are below zero, and after that the right one, even
            // once that is gone too.
            const TEyePosition& e = c.EyeHP[0] >= 0 ? c.LeftEye : c.RightEye;
            Fire(e.X, e.Y + 30, e.Z);
        }
    }
};

// With CityMustBeShot off, the fall of the second power unit ends the game after 2 shots, and
// MotherAlien changes only the text. With it on, the city takes 3 more, which makes 5, and the
// mother alien adds 2 for each eye, which makes 9.
TEST_F(EndGame, ShotsToVictoryByTheRules) {
    struct Case {
        u8 mustShoot, mother;
        int shots; // two power units, then three at the city, then two per eye
        const char* text;
    } cases[] = {{0, 0, 2, "Alien City has been destroyed"},
                 {0, 1, 2, "Brain Alien has been killed"},
                 {1, 0, 5, "Alien City has been destroyed"},
                 {1, 1, 9, "Brain Alien has been killed"}};
    for (const Case& k : cases) {
        SetUp();
        GameSetup.CityMustBeShot = k.mustShoot;
        GameSetup.MotherAlien = k.mother;
        int shots = 0;
        // The bound of 20 ends the loop if no victory comes, and the count then fails the test.
        while (GameEndState.Victory == 0 && shots < 20) {
            FireAtNextTarget();
            ++shots;
            if (k.mother && AlienCity.CityDestroyed != 0 && GameEndState.Victory == 0) {
                EXPECT_EQ(AlienCity.VictoryReached, 0) << "the city's fall only frees the mother alien";
            }
        }
        EXPECT_EQ(shots, k.shots) << int(k.mustShoot) << int(k.mother);
        EXPECT_EQ(AlienCity.VictoryReached, 1);
        EXPECT_EQ(AlienCity.CityDestroyed, 1);
        EXPECT_EQ(AlienCity.ShieldUp, 0);
        EXPECT_EQ(Queued(), (std::vector<std::string>{"GAME OVER, ALIEN THREAT NEUTRALIZED."}));
        EXPECT_NE(VictoryParagraphs(k.mother != 0)[1].find(k.text), std::string::npos);
        // The victory is declared once: later hits do not declare it again.
        AddMessage("after", false);
        for (int n = 0; n < 4; ++n)
            FireAtNextTarget();
        EXPECT_EQ(Queued(), (std::vector<std::string>{"GAME OVER, ALIEN THREAT NEUTRALIZED.", "after"}));
    }
}

// The box of a unit reaches 10 to each side in X and Z and 10 above its height, the bounds not
// included. Below there is no limit, so even a shot 1000 under the unit hits.
TEST_F(EndGame, PowerUnitsAreHitFromBelowAtAnyDepth) {
    struct Case {
        f64 dx, dy, dz;
        bool hit;
    } cases[] = {
        {9, -1000, 9, true}, {-9, 9.9, -9, true}, {10, 0, 0, false}, {0, 0, -10, false}, {0, 10, 0, false}};
    for (const Case& k : cases) {
        SetUp();
        EXPECT_EQ(Fire(100 + k.dx, 55 + k.dy, 100 + k.dz), k.hit) << k.dx << " " << k.dy << " " << k.dz;
        EXPECT_EQ(AlienCity.PowerUnitHP[0], k.hit ? -1 : 0);
        // The fallen unit bursts into 50 sparks; a destroyed unit is no target.
        EXPECT_EQ(CountKind(kParticleSpark), k.hit ? 50 : 0);
    }
    // The last case missed, so the unit still stands. The shot is fired first and the hit points
    // are read after it, so a shot that was used up must have brought them to exactly -1.
    EXPECT_FALSE(Fire(100, 55, 100) && AlienCity.PowerUnitHP[0] != -1);
}

// A shot closer than 150 to the centre lights the shield for 15 ticks but flies on. At exactly 150
// nothing happens, which the marker value 3 shows by staying as it was.
TEST_F(EndGame, TheShieldFlashesWhileAShotIsNear) {
    EXPECT_FALSE(Fire(300, 10, 300 + 149.9));
    EXPECT_EQ(AlienCity.ShieldFlash, 15);
    AlienCity.ShieldFlash = 3;
    EXPECT_FALSE(Fire(300, 10, 450));
    EXPECT_EQ(AlienCity.ShieldFlash, 3);
    // With the shield down nothing flashes and the city itself is hit within 120.
    AlienCity.ShieldUp = 0;
    EXPECT_FALSE(Fire(300, 10 + 120, 300));
    EXPECT_TRUE(Fire(300, 10 + 119.9, 300));
    EXPECT_EQ(AlienCity.CityHP, 1);
    EXPECT_EQ(AlienCity.ShieldFlash, 3);
}

// A hit needs all three at once: the alien risen to 30, a cooldown of 0 and a distance below 16.
// The point aimed at goes up with Rise, so 29 fails for the height reached and not for a bad aim.
TEST_F(EndGame, EyesOnlyWhenRisenAndCooledDown) {
    AlienCity.ShieldUp = 0;
    AlienCity.CityDestroyed = 1;
    struct Case {
        i32 rise, cooldown;
        f64 offset;
        bool hit;
    } cases[] = {{30, 0, 15.9, true}, {30, 0, 16, false}, {29, 0, 0, false}, {30, 1, 0, false}};
    for (const Case& k : cases) {
        AlienCity.Rise = k.rise;
        // Set anew for each case because a hit leaves a cooldown that can be any number from 0 to
        // 29.
        AlienCity.EyeCooldown[0] = k.cooldown;
        AlienCity.EyeHP[0] = 1;
        EXPECT_EQ(Fire(270 + k.offset, 35 + k.rise, 370), k.hit)
            << k.rise << " " << k.cooldown << " " << k.offset;
        EXPECT_EQ(AlienCity.EyeHP[0], k.hit ? 0 : 1);
        if (k.hit) {
            EXPECT_GE(AlienCity.EyeCooldown[0], 0);
            EXPECT_LT(AlienCity.EyeCooldown[0], 30);
        }
    }
}

// The texts are compared to the letter, tags included. Neighbouring literals are joined without a
// gap, so the space at the end of a piece is part of the text. The shield text comes as three
// separate paragraphs, the mother alien's as a single string.
TEST_F(EndGame, TextsAsTheGameWritesThem) {
    EXPECT_EQ(
        ShieldDownParagraphs(),
        (std::vector<std::string>{
            "<br>ADDITIONAL INFORMATION<br>",
            "Alien City did not self destruct as our intelligence showed. Since the shielding of the city "
            "is now wiped out you should be able to destroy the city with your primary weapon.",
            "<br>The Korvanth Camera has noticed heavy alien presence near alien city, so approach the city "
            "with caution!"}));
    EXPECT_EQ(MotherAlienParagraph(),
              "<br>ADDITIONAL INFORMATION<br>Our intelligence was inaccurate, the alien city was just a "
              "container for mother alien. You have to eliminate the mother alien by any means necessary, "
              "otherwise the Solar system is lost. <br>Good luck.<br>");
}

} // namespace
