/*
 * Checks the per-cell lists that record which ships stand where on each planet. One test edits the
 * lists by direct add and remove calls, the other lets a registration pass rebuild them from the
 * ship array. The fixture resets the shared world state and lays out a flat world before each
 * test, so the lists hold nothing but what the test puts there.
 */
#include <gtest/gtest.h>

#include "world/test_world.h"

using namespace kv;

namespace {

class Locators : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld();
    }
    static std::vector<i32> List(i32 planet, i32 x, i32 z) { return LocationAt(planet, x, z).Ships; }
    static i32 AddShip(i32 planet, f64 x, f64 z, bool destroyed = false) {
        const i32 i = kvtest::AddShip(planet, x, 0, z);
        Ships[i].Destroyed = destroyed;
        return i;
    }
};

} // namespace

TEST_F(Locators, AddAndRemove) {
    AddShipToLocator(4, 1, 2, 3);
    AddShipToLocator(7, 1, 2, 3);
    AddShipToLocator(4, 1, 2, 3); // no duplicate check
    AddShipToLocator(9, 1, 2, 3);
    EXPECT_EQ(List(1, 2, 3), (std::vector<i32>{4, 7, 4, 9}));
    RemoveShipFromLocator(4, 1, 2, 3); // the later entry goes
    EXPECT_EQ(List(1, 2, 3), (std::vector<i32>{4, 7, 9}));
    RemoveShipFromLocator(5, 1, 2, 3); // absent
    RemoveShipFromLocator(4, 2, 2, 3); // another planet
    EXPECT_EQ(List(1, 2, 3), (std::vector<i32>{4, 7, 9}));
    RemoveShipFromLocator(4, 1, 2, 3);
    EXPECT_EQ(List(1, 2, 3), (std::vector<i32>{7, 9}));
    EXPECT_EQ(List(2, 2, 3).size(), 0u);

    // Outside the grid nothing happens and nothing raises; the planet's size does not matter.
    for (auto [x, z] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{250, 5}, std::pair{5, 250}}) {
        EXPECT_NO_THROW(AddShipToLocator(1, 0, x, z));
        EXPECT_NO_THROW(RemoveShipFromLocator(1, 0, x, z));
    }
    AddShipToLocator(1, 0, 249, 249);
    EXPECT_EQ(List(0, 249, 249), (std::vector<i32>{1}));
    // A bad cell is ignored, but a planet index past the last planet, 4, raises.
    EXPECT_THROW(AddShipToLocator(1, 5, 0, 0), GameError);
}

TEST_F(Locators, RegisterListsEveryLiveShipOnceInItsCell) {
    // Cells are 20 wide and centred on multiples of 20: (41 + 10) / 20 = 2.55 gives 2 and (60 +
    // 10) / 20 = 3.5 gives 3.
    const i32 a = AddShip(0, 41, 60); // cell (2, 3)
    const i32 b = AddShip(0, 45, 55); // cell (2, 3)
    const i32 wreck = AddShip(0, 41, 60, true);
    const i32 inSpace = AddShip(-1, 41, 60);
    const i32 c = AddShip(4, 0, 0);
    const i32 d = AddShip(0, 49, 68); // cell (2, 3)
    // What an earlier game or an earlier move left behind.
    AddShipToLocator(d, 0, 2, 3);
    AddShipToLocator(17, 0, 9, 9);
    AddShipToLocator(c, 4, 0, 0);
    LocationAt(0, 5, 5).Reserved = 1;
    RegisterShipsInLocators();
    // Ship d was listed here beforehand, so a pass that appended without emptying the lists would
    // show it twice.
    EXPECT_EQ(List(0, 2, 3), (std::vector<i32>{a, b, d}));
    EXPECT_EQ(List(4, 0, 0), (std::vector<i32>{c}));
    EXPECT_TRUE(List(0, 9, 9).empty());
    EXPECT_EQ(LocationAt(0, 5, 5).Reserved, 1); // reservations stay
    // The wreck still gets its derived values; the ship in space gets none.
    EXPECT_EQ(Ships[wreck].CellX, 2);
    EXPECT_EQ(Ships[inSpace].CellX, 0);
    EXPECT_EQ(Ships[a].Altitude, -10.0);
    // Counting over all planets and cells catches a stray entry in a cell not looked at above.
    int listed = 0;
    for (const T3dShipLocator& grid : ShipLocators)
        for (const auto& column : grid)
            for (const TShipLocation& loc : column)
                listed += static_cast<int>(loc.Ships.size());
    EXPECT_EQ(listed, 4);

    // Unlike registration, clearing also drops the reservations.
    ClearShipLocators();
    EXPECT_TRUE(List(0, 2, 3).empty());
    EXPECT_EQ(LocationAt(0, 5, 5).Reserved, 0);
}
