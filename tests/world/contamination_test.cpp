/*
 * Runs ContaminateCell on a small flat planet and checks what it leaves in the cell, the particle
 * list, the message ticker and the random seed. All of these but the planet's name are compared
 * with fixed numbers or with a replay of the same seed. Since they are globals, the fixture resets
 * the world before each test, and the table test also clears them for each row.
 */
#include <gtest/gtest.h>

#include "world/game_setup.h"

#include "screens/message_ticker.h"

#include "core/random.h"
#include "world/cell_contamination.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class Contamination : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::TestWorld(1, 30, 10).Named("PHECDA");
        // Sparks are kept only for the planet shown, so the spark counts below need planet 1 to be
        // current.
        CurrentPlanet = 1;
    }
};

enum Object { kNothing, kPalm, kSpruce, kBuilding, kStation, kStructure, kWater };

// Sets every kind, not just the wanted one, so that a cell holds one object at most. A RadarIndex
// of -1 means no station, as 0 is a valid station number.
void Put(TPlanetCell& c, Object o) {
    c.Palm = o == kPalm;
    c.Spruce = o == kSpruce;
    c.Building = o == kBuilding;
    c.RadarIndex = o == kStation ? 4 : -1;
    c.BaseStructure = o == kStructure;
    c.Water = o == kWater;
}

} // namespace

// Level 5 is full, and reaching it is what destroys: a palm at 4 + 2 stops at 5 and burns, while
// one at 3 + 1 = 4 stands untouched. The noEffects flag drops the sparks but not the fire. A base
// structure gives a warning in place of fire and sparks, and none when the planet is lost or in
// training.
TEST_F(Contamination, LevelsAndWhatStandsOnTheCell) {
    struct Case {
        Object object;
        i32 level, amount;
        bool noEffects, lost, training;
        i32 newLevel;
        bool destroyed, burning;
        int sparks, messages;
    } cases[] = {
        {kNothing, 0, 1, false, false, false, 1, false, false, 0, 0},
        {kNothing, 3, -5, false, false, false, 0, false, false, 0, 0},
        {kNothing, 4, 9, false, false, false, 5, false, false, 0, 0},
        {kNothing, 5, -3, false, false, false, 5, false, false, 0, 0}, // full stays full
        {kWater, 0, 3, false, false, false, 0, false, false, 0, 0},
        {kPalm, 4, 2, false, false, false, 5, true, true, 50, 0},
        {kSpruce, 4, 1, true, false, false, 5, true, true, 0, 0},
        {kBuilding, 2, 3, false, false, false, 5, true, true, 50, 0},
        {kBuilding, 2, 3, true, false, false, 5, true, true, 0, 0},
        {kStation, 3, 2, false, false, false, 5, true, true, 50, 0},
        {kPalm, 3, 1, false, false, false, 4, false, false, 0, 0},
        {kStructure, 0, 5, false, false, false, 5, true, false, 0, 1},
        {kStructure, 0, 5, false, true, false, 5, true, false, 0, 0},
        {kStructure, 0, 5, false, false, true, 5, true, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "object " << k.object << " level " << k.level << " + " << k.amount);
        kvtest::MakeFlatPlanet(1, 30, 10);
        Particles.clear();
        ResetMessageTicker();
        Planets[1].Lost = k.lost;
        GameSetup.Training = k.training;
        TPlanetCell& c = CellAt(1, 6, 7);
        Put(c, k.object);
        c.Contamination = k.level;
        c.ObjectHeight = 14;
        ContaminateCell(1, 6, 7, k.amount, k.noEffects);
        EXPECT_EQ(c.Contamination, k.newLevel);
        EXPECT_EQ(c.Destroyed, k.destroyed);
        EXPECT_EQ(c.Burning, k.burning);
        EXPECT_EQ(Particles.size(), static_cast<std::size_t>(k.sparks));
        EXPECT_EQ(MessageTicker.Queue[0].Empty(), k.messages == 0);
        EXPECT_TRUE(MessageTicker.Queue[1].Empty());
        if (k.messages) {
            EXPECT_EQ(MessageTicker.Queue[0], "WARNING, BASE UNDER ATTACK AT PHECDA");
        }

        // A second call on the full cell changes nothing at all.
        const std::size_t particles = Particles.size();
        const bool full = c.Contamination == 5;
        // Cleared so that a second lighting of the fire would show. Rows that end below 5 get the
        // call too but are not checked, for it may rightly change them.
        c.Burning = 0;
        ContaminateCell(1, 6, 7, 5, false);
        if (full) {
            EXPECT_EQ(c.Burning, 0);
            EXPECT_EQ(Particles.size(), particles);
        }
    }
}

TEST_F(Contamination, SparksFlyFromTheObject) {
    CellAt(1, 6, 7).Palm = 1;
    CellAt(1, 6, 7).ObjectHeight = 14;
    CellAt(1, 6, 7).Contamination = 4;
    SetRandSeed(31);
    ContaminateCell(1, 6, 7, 1, false);
    ASSERT_EQ(Particles.size(), 50u);
    SetRandSeed(31);
    for (const TParticle& p : Particles) {
        // The draws must be taken as x, y, z for each spark in turn, or the replay runs out of
        // step. A draw of 0 to 199 gives a speed from -5 to 4.95. The place follows from the cell
        // at 20 units each, 6 to 120 and 7 to 140, and the height is 5 above the object's 14.
        const i32 x = Random(200);
        const i32 y = Random(200);
        const i32 z = Random(200);
        EXPECT_EQ(p.Kind, kParticleSpark);
        EXPECT_EQ(p.Planet, 1);
        EXPECT_EQ(p.Gravity, 0);
        EXPECT_EQ(p.Life, 40);
        EXPECT_EQ(p.X, 120.0);
        EXPECT_EQ(p.Y, 19.0);
        EXPECT_EQ(p.Z, 140.0);
        EXPECT_EQ(p.VelX, (x - 100) / 20.0);
        EXPECT_EQ(p.VelY, (y - 100) / 20.0);
        EXPECT_EQ(p.VelZ, (z - 100) / 20.0);
    }
    // On a planet not shown the sparks are refused, but their draws are made.
    CurrentPlanet = 0;
    Particles.clear();
    kvtest::TestWorld::On(1).Building(8, 8).Cell(8, 8).Contamination = 4;
    SetRandSeed(31);
    ContaminateCell(1, 8, 8, 1, false);
    EXPECT_TRUE(Particles.empty());
    // 50 sparks with three draws each make 150, so what is on show cannot change the random
    // sequence of the game.
    EXPECT_EQ(RandSeed, kvtest::SeedAfter(31, 150));
    // A spark height past the integer range is an error.
    kvtest::TestWorld::On(1).Spruce(9, 9).Cell(9, 9).Contamination = 4;
    CellAt(1, 9, 9).ObjectHeight = 2147483647;
    EXPECT_THROW(ContaminateCell(1, 9, 9, 1, false), GameError);
}

TEST_F(Contamination, OutsideThePlanetNothingHappens) {
    // The planet's cells run from 0 to 29, so these lie one step past each of its four edges.
    for (auto [x, z] : {std::pair{-1, 0}, std::pair{30, 0}, std::pair{0, 30}, std::pair{0, -1}}) {
        ContaminateCell(1, x, z, 5, false);
    }
    // The grid is larger than the planet, so this cell exists in memory and would show a write
    // past the edge.
    EXPECT_EQ(CellAt(1, 30, 0).Contamination, 0);
}
