/*
 * Tests the pickup of downed aliens by the player's craft and the loss of a planet when its last
 * craft goes down. The pickup tests list ships in cells, search around the craft and follow what a
 * pickup changes: the ship's Destroyed flag, the cell's list, the alien counts and the message
 * queue. The planet test runs UpdateShips and then UpdateContamination for each tick. All of this
 * state is global, so SetUp resets it before each test.
 */
#include <gtest/gtest.h>

#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "simulation/alien_transport.h"
#include "simulation/contamination.h"
#include "simulation/ship_update.h"
#include "world/cell_contamination.h"
#include "world/main_state.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class Transport : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld(30, 10);
        ResetMessageTicker();
        ResetGameWindow();
        GameState = kGameStatePlanetView;
        CurrentPlanet = 1;
        PlayerShip = kvtest::AddPlacedShip(1, 200, 30, 200); // cell (10, 10)
        Ships[PlayerShip].IsCraft = 1;
    }
    // A ship listed in the cell around (x, z).
    static i32 Listed(f64 x, f64 z, i32 kind, u8 craft, u8 downed, u8 landed, u8 destroyed = 0) {
        const i32 i = kvtest::AddPlacedShip(1, x, 10, z, kind);
        TShip& s = Ships[i];
        s.IsCraft = craft;
        s.Downed = downed;
        s.Landed = landed;
        s.Destroyed = destroyed;
        // The searches go by the cell lists, so the ship has to be entered in the cell its
        // position gives: at 20 units per cell, x = 220 and z = 200 give (11, 10).
        AddShipToLocator(i, 1, s.CellX, s.CellZ);
        return i;
    }
};

} // namespace

TEST_F(Transport, WhichShipsCanBeCarried) {
    struct Case {
        const char* what;
        i32 kind;
        u8 craft, downed, landed, destroyed;
        bool found;
    } cases[] = {
        {"downed and landed", kKindDrone, 0, 1, 1, 0, true},
        {"still falling", kKindDestroyer, 0, 1, 0, 0, false},
        {"destroyed", kKindInfiltrator, 0, 1, 1, 1, false},
        {"not downed", kKindDrone, 0, 0, 1, 0, false},
        {"a downed craft", kKindCraft, 1, 1, 1, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Ships of earlier cases stay in Ships, and emptying the cell lists is enough to hide
        // them. Without it the landed drone of the first case would still be found.
        ClearShipLocators();
        Listed(220, 200, k.kind, k.craft, k.downed, k.landed, k.destroyed);
        // The search starts at (10, 10) and must reach the neighbour (11, 10); the second call is
        // given the ship's own cell.
        EXPECT_EQ(FindTransportableAlien(1, 10, 10, false), k.found);
        EXPECT_EQ(FindTransportableAlienInCell(1, 11, 10, false), k.found);
    }
    // Outside the planet nothing is found, and nothing is read.
    for (const auto& [x, z] : {std::pair{-1, 5}, {30, 5}, {5, -1}, {5, 30}})
        EXPECT_FALSE(FindTransportableAlienInCell(1, x, z, true));
    EXPECT_FALSE(FindTransportableAlien(1, 29, 29, false));
}

TEST_F(Transport, TakesTheLowerRowFirstAndOneAtATime) {
    // Both within the 3 x 3 cells: (9, 11) is the row of offset +1, (11, 9) of offset -1.
    const i32 later = Listed(180, 220, kKindDrone, 0, 1, 1);
    // Added second and with the greater x, 11 against 9, this ship would come last by order of
    // adding or by a scan along x. Its row z = 9 puts it first.
    const i32 first = Listed(220, 180, kKindDestroyer, 0, 1, 1);
    AliensOnBoard = 0;
    AlienCounts.AliensAway = 5;
    EXPECT_TRUE(TransportAlienToShip());
    EXPECT_EQ(AliensOnBoard, 1);
    EXPECT_EQ(Ships[first].Destroyed, 1);
    EXPECT_EQ(Ships[later].Destroyed, 0);
    EXPECT_TRUE(LocationAt(1, 11, 9).Ships.empty());
    EXPECT_EQ(MessageTicker.Queue[0], "Alien transported to ship");
    EXPECT_EQ(AlienCounts.AliensAway, 4);
    EXPECT_TRUE(TransportAlienToShip());
    EXPECT_EQ(Ships[later].Destroyed, 1);
    EXPECT_EQ(AliensOnBoard, 2);
    // Nothing left: nothing counted on board.
    EXPECT_FALSE(TransportAlienToShip());
    EXPECT_EQ(AliensOnBoard, 2);
    // After the game's end the message is dropped, the transport still happens.
    ResetMessageTicker();
    GameEndState.Defeat = 1;
    Listed(200, 200, kKindDrone, 0, 1, 1);
    EXPECT_TRUE(TransportAlienToShip());
    EXPECT_TRUE(MessageTicker.Queue[0].Empty());
    EXPECT_EQ(AliensOnBoard, 3);
}

TEST_F(Transport, ResearchTexts) {
    std::string text = "old";
    GetResearchText(0, text);
    EXPECT_EQ(text,
              "<br>Reserch report<br>We have received enough Alien technology to build antimatter drive for "
              "hover craft and new enhanced weapons.");
    GetResearchText(5, text);
    EXPECT_EQ(text,
              "<br><img id=199>New enchanced weapons, 4 new weapons can be installed into Hover Craft. You "
              "can change your ships weapons when you are landed to Home Base.");
    GetResearchText(6, text);
    EXPECT_EQ(text.front(), ' ');
    EXPECT_EQ(text.back(), ' ');
    GetResearchText(7, text);
    EXPECT_EQ(text, "<br>Click BUILD button below to select Hover Craft enhancement.");
    for (i32 i = 1; i <= 4; ++i) {
        GetResearchText(i, text);
        // A search with rfind from position 0 can match only at the start, so this tests the
        // prefix: text 4 opens with an image, 1 to 3 with the heading.
        EXPECT_EQ(text.rfind(i == 4 ? "<br><img id=198>" : "<br>Reserch report<br>", 0), 0u) << i;
    }
    // The string still holds text 4 here, so an index outside 0 to 7 has to clear it and not just
    // leave it.
    for (i32 i : {-1, 8}) {
        GetResearchText(i, text);
        EXPECT_TRUE(text.empty());
    }
}

// The base of a planet burns under contamination: its last craft goes down, the planet is lost
// on the same tick, its missiles are disarmed and it is swept row by row.
TEST_F(Transport, LastCraftOfAPlanetDown) {
    kvtest::TestWorld::On(2).Named("ALNILAM").BaseStructure(5, 5);
    GameState = kGameStateSpaceMap;
    const i32 craft = kvtest::AddPlacedShip(2, 100, 10, 100);
    Ships[craft].IsCraft = 1;
    Ships[craft].Landed = 1;
    Ships[craft].HitPoints = 25;
    Ships[craft].DownedCountdown = 50;
    AddShipToLocator(craft, 2, 5, 5);
    for (TDefenceMissile& m : DefenceMissiles[2]) {
        m.Active = 1;
        m.Target = -1;
    }
    // Planets 0 and 3 have no craft either; being out of the game keeps them from being lost and
    // from adding messages to the exact list below.
    for (i32 p : {0, 3})
        Planets[p].NotInGame = 1;
    Ships[PlayerShip].Planet = 1; // planet 1 keeps the player's craft
    UpdateShips();
    UpdateContamination();
    EXPECT_EQ(Planets[2].Lost, 0);
    ContaminateCell(2, 5, 5, 5, true);
    EXPECT_EQ(Ships[craft].Downed, 1);
    std::vector<std::string> messages;
    std::vector<i32> sweptOn;
    for (int tick = 1; tick <= 300; ++tick) {
        UpdateShips();
        // Read between the two updates, so that only a change made by UpdateContamination counts
        // as a swept row.
        const i32 row = Planets[2].SweepRow;
        UpdateContamination();
        if (Planets[2].SweepRow != row) sweptOn.push_back(tick);
        for (ShortString& q : MessageTicker.Queue)
            if (!q.Empty()) messages.push_back(q.Str());
        ClearMessages(false);
    }
    const std::vector<std::string> want = {"WARNING, BASE UNDER ATTACK AT ALNILAM",
                                           "HOVER CRAFT DESTROYED AT ALNILAM",
                                           "Full contamination at ALNILAM commenced."};
    EXPECT_EQ(messages, want);
    EXPECT_EQ(Planets[2].Lost, 1);
    EXPECT_EQ(Planets[1].Lost, 0);
    for (const TDefenceMissile& m : DefenceMissiles[2])
        EXPECT_EQ(m.Active, 0);
    ASSERT_EQ(sweptOn.size(), 30u);
    // The first row goes on the tick that loses the planet, then one every six ticks: rows 0, 1
    // and 2 on ticks 1, 7 and 13, and row 29 on tick 175.
    for (size_t i = 0; i < sweptOn.size(); ++i)
        EXPECT_EQ(sweptOn[i], 1 + 6 * static_cast<int>(i));
    for (i32 x = 0; x < 30; ++x)
        for (i32 z = 0; z < 30; ++z)
            ASSERT_EQ(CellAt(2, x, z).Contamination, 5);
    EXPECT_EQ(Ships[craft].Destroyed, 1); // its countdown ran out
}
