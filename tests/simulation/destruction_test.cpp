/*
 * Checks what the loss of a ship leaves behind in the shared world state: ship flags, locator
 * lists, cell reservations, the alien counter, cargo, debris, messages and the panel's figures.
 * Ships are added to the ship list and, where it matters, to a cell's list; then DestroyShip or
 * DestroyCraftsInCell runs and the globals are read back. DestroyShip destroys a ship or, with its
 * second argument true, downs it, which keeps it listed in its cell. This state outlives a table
 * row, so the larger table tests reset the parts they use before each one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "simulation/ship_destruction.h"
#include "world/main_state.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class Destruction : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld();
        ResetMessageTicker();
        ResetGameWindow();
        // Planet 1 is the shown one, so a loss there adds debris particles, while one on planet 2
        // or in space does not.
        CurrentPlanet = 1;
    }
};

// Counts entries rather than looking for one, so a ship listed twice gives 2 and fails a check for
// 1.
i32 ListedCount(i32 ship, i32 planet, i32 cellX, i32 cellZ) {
    const std::vector<i32>& list = LocationAt(planet, cellX, cellZ).Ships;
    return static_cast<i32>(std::count(list.begin(), list.end(), ship));
}

} // namespace

TEST_F(Destruction, DestroyOrDownByPlace) {
    enum Place { kShown, kOther, kSpace };
    struct Case {
        bool downOnly;
        Place place;
        bool alien;
        size_t particles;
        i32 listedAfter;
        i32 awayAfter;
    } cases[] = {
        {false, kShown, true, 50, 0, 2},  {true, kShown, true, 50, 1, 2}, {false, kOther, true, 0, 0, 2},
        {true, kOther, true, 0, 1, 2},    {false, kSpace, true, 0, 0, 2}, {true, kSpace, true, 0, 0, 2},
        {false, kShown, false, 50, 0, 3}, {true, kOther, false, 0, 1, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "downOnly " << k.downOnly << " place " << k.place << " alien " << k.alien);
        ResetShips();
        ResetParticles();
        ClearShipLocators();
        const i32 planet = k.place == kShown ? 1 : k.place == kOther ? 2 : -1;
        const i32 ship = kvtest::AddShip(planet, 100, 30, 140, k.alien ? kKindDestroyer : kKindCraft);
        TShip& s = Ships[ship];
        s.IsCraft = k.alien ? 0 : 1;
        // A cell apart from the ship's own, reserved below when the ship is on a planet. Downing
        // and destroying both have to free it.
        s.TargetCellX = 7;
        s.TargetCellZ = 3;
        if (planet != -1) {
            // The cell has to be derived before the ship is listed under it. Cells are 20 units
            // wide: x 100 / 20 = 5 and z 140 / 20 = 7, the cell checked at the end.
            UpdateShipDerivedValues(ship);
            AddShipToLocator(ship, planet, s.CellX, s.CellZ);
            LocationAt(planet, 7, 3).Reserved = 1;
        } else {
            s.CellX = s.CellZ = -1;
        }
        AlienCounts.AliensAway = 3;
        SetRandSeed(5);
        DestroyShip(ship, k.downOnly);
        // 150 draws are 3 for each of 50 pieces. Taking them even where no particle appears keeps
        // the random sequence independent of which planet is shown.
        EXPECT_EQ(RandSeed, kvtest::SeedAfter(5, 150)); // the debris is drawn either way
        EXPECT_EQ(Particles.size(), k.particles);
        EXPECT_EQ(Ships[ship].Destroyed, k.downOnly ? 0 : 1);
        EXPECT_EQ(Ships[ship].Downed, 0); // the caller sets it
        EXPECT_EQ(AlienCounts.AliensAway, k.awayAfter);
        if (planet != -1) {
            EXPECT_EQ(ListedCount(ship, planet, 5, 7), k.listedAfter);
            EXPECT_EQ(LocationAt(planet, 7, 3).Reserved, 0);
        }
    }
}

TEST_F(Destruction, DebrisOfADroneStartsHigher) {
    for (i32 kind : {kKindDrone, kKindInfiltrator, kKindCraft}) {
        ResetParticles();
        const i32 ship = kvtest::AddPlacedShip(1, 60, 40, 80, kind);
        DestroyShip(ship, false);
        // Without this check the loop below would pass on an empty list.
        ASSERT_EQ(Particles.size(), 50u);
        for (const TParticle& p : Particles) {
            EXPECT_EQ(p.Kind, kParticleSpark);
            // Drone debris starts 18 above the ship, 40 + 18 = 58; the other two kinds start at
            // the ship's own height.
            EXPECT_EQ(p.Y, kind == kKindDrone ? 58.0 : 40.0);
            EXPECT_EQ(p.Life, 40);
            EXPECT_EQ(p.Gravity, 0);
            EXPECT_GE(p.VelX, -5.0);
            EXPECT_LT(p.VelX, 5.0);
        }
    }
}

TEST_F(Destruction, CountersAndCargo) {
    // Down, then destroy: two decrements, floored at 0; Downed stays set.
    const i32 alien = kvtest::AddPlacedShip(1, 60, 40, 80, kKindDrone);
    // A start of 1 makes the floor visible: downing takes it to 0, and destroying the same ship
    // would then give -1.
    AlienCounts.AliensAway = 1;
    AlienCounts.AliensAtHome = 7;
    Ships[alien].Downed = 1;
    DestroyShip(alien, true);
    EXPECT_EQ(AlienCounts.AliensAway, 0);
    DestroyShip(alien, false);
    EXPECT_EQ(AlienCounts.AliensAway, 0);
    EXPECT_EQ(AlienCounts.AliensAtHome, 7);
    EXPECT_EQ(Ships[alien].Downed, 1);

    // The player's cargo is lost with the craft, not when it is only downed.
    PlayerShip = kvtest::AddPlacedShip(1, 100, 20, 100);
    Ships[PlayerShip].IsCraft = 1;
    // The cargo is one global number, not a field of the ship, so the loss depends on PlayerShip
    // being the destroyed ship.
    AliensOnBoard = 3;
    DestroyShip(PlayerShip, true);
    EXPECT_EQ(AliensOnBoard, 3);
    DestroyShip(PlayerShip, false);
    EXPECT_EQ(AliensOnBoard, 0);
}

// The text is queued unless the planet is already lost. Independently of that, the panel's figures
// are refreshed if the planet is on view: shown in state 2, or selected in state 3 with the
// selection active.
TEST_F(Destruction, CraftsOnADestroyedBaseCell) {
    kvtest::TestWorld::On(2).Named("PHECDA");
    struct Case {
        u8 lost;
        i32 gameState, current, selected;
        u8 selectionActive;
        bool messages, panel;
    } cases[] = {
        {0, 2, 2, -1, 0, true, true}, {1, 2, 2, -1, 0, false, true}, {0, 2, 1, -1, 0, true, false},
        {0, 3, 1, 2, 1, true, true},  {0, 3, 1, 2, 0, true, false},  {0, 3, 1, 3, 1, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "lost " << int(k.lost) << " state " << k.gameState);
        ResetShips();
        ClearShipLocators();
        ResetMessageTicker();
        // Fresh stats have Planet -1, which is how the last check tells an untouched panel from
        // one filled for planet 2.
        PanelPlanetStats = TPlanetStats();
        Planets[2].Lost = k.lost;
        GameState = k.gameState;
        CurrentPlanet = k.current;
        SpaceMapSelection.Planet = k.selected;
        SpaceMapSelectionActive = k.selectionActive;
        std::vector<i32> landed;
        for (int i = 0; i < 3; ++i) {
            const i32 c = kvtest::AddPlacedShip(2, 100, 20, 100);
            Ships[c].IsCraft = 1;
            Ships[c].Landed = 1;
            AddShipToLocator(c, 2, 5, 5);
            landed.push_back(c);
        }
        // The next three ships each miss one condition: this one has not landed, the second is
        // destroyed already, the third belongs to another planet. Being listed in the cell is not
        // enough.
        const i32 flying = kvtest::AddPlacedShip(2, 100, 60, 100);
        Ships[flying].IsCraft = 1;
        AddShipToLocator(flying, 2, 5, 5);
        const i32 wreck = kvtest::AddPlacedShip(2, 100, 20, 100);
        Ships[wreck].IsCraft = 1;
        Ships[wreck].Landed = 1;
        Ships[wreck].Destroyed = 1;
        AddShipToLocator(wreck, 2, 5, 5);
        const i32 ghost = kvtest::AddPlacedShip(3, 100, 20, 100); // listed here, but on planet 3
        Ships[ghost].IsCraft = 1;
        Ships[ghost].Landed = 1;
        AddShipToLocator(ghost, 2, 5, 5);

        DestroyCraftsInCell(2, 5, 5);
        // Landed crafts are downed rather than destroyed and keep their place in the cell's list,
        // like a ship downed through DestroyShip.
        for (i32 c : landed) {
            EXPECT_EQ(Ships[c].Downed, 1);
            EXPECT_EQ(Ships[c].Destroyed, 0);
            EXPECT_EQ(ListedCount(c, 2, 5, 5), 1);
        }
        for (i32 c : {flying, wreck, ghost})
            EXPECT_EQ(Ships[c].Downed, 0);
        for (int i = 0; i < 3; ++i) {
            // The ticker keeps one copy of a text that waits already.
            if (i == 0 && k.messages)
                EXPECT_EQ(MessageTicker.Queue[i], "HOVER CRAFT DESTROYED AT PHECDA");
            else
                EXPECT_TRUE(MessageTicker.Queue[i].Empty());
        }
        EXPECT_EQ(PanelPlanetStats.Planet, k.panel ? 2 : -1);
    }
}

TEST_F(Destruction, AlienTypeNames) {
    // A craft and an unknown kind such as 99 both give an empty name.
    const std::pair<i32, const char*> cases[] = {{kKindCraft, ""},
                                                 {kKindDrone, "ALIEN DRONE"},
                                                 {kKindDestroyer, "ALIEN DESTROYER"},
                                                 {kKindInfiltrator, "ALIEN INFILTRATOR"},
                                                 {99, ""}};
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(GetAlienTypeName(kvtest::AddShip(1, 0, 0, 0, kind)), name);
}
