/*
 * Checks how angles, thrust and velocity turn into a ship's motion over a planet. ApplyThrust
 * changes the velocity along the wanted angles, and MoveShipOnPlanet turns velocity into position,
 * holds the ship inside the planet and keeps the ship lists of the cells in step. The records are
 * global, so the fixture resets the world before each test, and loops that place ships clear them
 * again for each case. The angle function works on plain points and is tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/ship_movement.h"
#include "world/test_world.h"

using namespace kv;

namespace {

class ShipMovement : public ::testing::Test {
  protected:
    void SetUp() override {
        kvtest::ResetWorldState();
        kvtest::MakeFlatWorld();
    }
};

} // namespace

// Yaw is the angle from +Z toward +X. Pitch is 3/2 pi plus atan2(horizontal distance, height), so
// a level line gives 3/2 pi + pi/2 = 2 pi. With no horizontal distance at all the result is 0 for
// all three angles, not the 3/2 pi the formula would give; the row with 10 against 1e6 shows that
// nearly vertical still follows the formula.
TEST(ComputeAngles, FromPointToPoint) {
    struct Case {
        TPoint3 to;
        f64 pitch, yaw;
    } cases[] = {
        {{0, 0, -100}, 2 * M_PI, M_PI},
        {{0, 0, 100}, 2 * M_PI, 0},
        {{100, 0, 0}, 2 * M_PI, M_PI / 2},
        {{-100, 0, 0}, 2 * M_PI, -M_PI / 2},
        {{0, 50, 0}, 0, 0},  // straight above
        {{0, -50, 0}, 0, 0}, // straight below
        {{0, 0, 0}, 0, 0},   // the same point
        {{3, 4, 0}, std::atan2(3.0, 4.0) + 3 * M_PI / 2, M_PI / 2},
        {{10, 1e6, 0}, 3 * M_PI / 2 + std::atan2(10.0, 1e6), M_PI / 2}, // nearly straight up
        {{0, -10, 10}, 2 * M_PI + M_PI / 4, 0},                         // 45 degrees down
    };
    for (const Case& k : cases) {
        // Starting from 9 proves that each output is written, even where the right answer is 0.
        f64 pitch = 9, yaw = 9, roll = 9;
        ComputeAnglesTo({0, 0, 0}, k.to, pitch, yaw, roll);
        EXPECT_DOUBLE_EQ(pitch, k.pitch) << k.to.X << "," << k.to.Y << "," << k.to.Z;
        EXPECT_DOUBLE_EQ(yaw, k.yaw) << k.to.X << "," << k.to.Y << "," << k.to.Z;
        EXPECT_EQ(roll, 0.0);
    }
    f64 pitch, yaw, roll;
    // Only the difference of the points counts: (0, 0, -100) again, as in the first row.
    ComputeAnglesTo({5, 5, 5}, {5, 5, -95}, pitch, yaw, roll);
    EXPECT_DOUBLE_EQ(yaw, M_PI);
}

TEST_F(ShipMovement, MovesByATenthAndStaysOnThePlanet) {
    // 589, the highest X or Z allowed; (589 + 10) / 20 = 29.95 keeps it in the last cell, 29. The
    // lowest is -10, the edge of cell 0. So 588 + 50/10 = 593 is pulled back to 589, and -5 -
    // 200/10 = -25 to -10.
    const f64 limit = 20 * 30 - 11;
    struct Case {
        f64 x, z, velX, velZ;
        f64 endX, endZ;
        i32 cellX;
    } cases[] = {
        {100, 100, 5, 0, 100.5, 100, 5},    {limit - 1, 100, 50, 0, limit, 100, 29},
        {-10, 100, -20, 0, -10, 100, 0},    {100, -5, 0, -200, 100, -10, 5},
        {100, limit, 0, 30, 100, limit, 5}, {-9.5, 0, -3, 0, -9.8, 0, 0},
    };
    for (const Case& k : cases) {
        ResetShips();
        const i32 s = kvtest::AddPlacedShip(0, k.x, 50, k.z);
        Ships[s].VelX = k.velX;
        Ships[s].VelY = -7;
        Ships[s].VelZ = k.velZ;
        MoveShipOnPlanet(s);
        EXPECT_DOUBLE_EQ(Ships[s].X, k.endX) << k.x;
        EXPECT_DOUBLE_EQ(Ships[s].Z, k.endZ) << k.z;
        EXPECT_DOUBLE_EQ(Ships[s].Y, 49.3);
        EXPECT_EQ(Ships[s].VelX, k.velX); // the clamp keeps the velocity
        EXPECT_EQ(Ships[s].VelZ, k.velZ);
        EXPECT_EQ(Ships[s].CellX, k.cellX) << k.x;
    }
}

TEST_F(ShipMovement, CellListsFollowTheShip) {
    const i32 other = kvtest::AddPlacedShip(0, 80, 30, 100);
    const i32 s = kvtest::AddPlacedShip(0, 69, 30, 100); // cell (3, 5)
    AddShipToLocator(other, 0, 4, 5);
    // The ship has been placed but is in no list yet. Relocate asks the next move to enter it
    // although its cell does not change.
    Ships[s].Relocate = 1;
    // A new ship is listed on its first move even inside its cell.
    MoveShipOnPlanet(s);
    EXPECT_EQ(LocationAt(0, 3, 5).Ships, (std::vector<i32>{s}));
    EXPECT_EQ(Ships[s].Relocate, 0);
    // Staying inside the cell touches no list.
    LocationAt(0, 3, 5).Ships.push_back(77);
    MoveShipOnPlanet(s);
    EXPECT_EQ(LocationAt(0, 3, 5).Ships, (std::vector<i32>{s, 77}));
    // Crossing into cell 4 moves the entry to the end of the new list.
    Ships[s].VelX = 10;
    MoveShipOnPlanet(s);
    EXPECT_EQ(Ships[s].CellX, 4);
    EXPECT_EQ(LocationAt(0, 3, 5).Ships, (std::vector<i32>{77}));
    EXPECT_EQ(LocationAt(0, 4, 5).Ships, (std::vector<i32>{other, s}));

    // Destroyed ships and a won game move nothing.
    const f64 x = Ships[s].X;
    Ships[s].Destroyed = 1;
    MoveShipOnPlanet(s);
    EXPECT_EQ(Ships[s].X, x);
    // Cleared again so that only the victory can hold the ship. VelX is still 10, and a move would
    // show as a change of 1.
    Ships[s].Destroyed = 0;
    GameEndState.Victory = 1;
    MoveShipOnPlanet(s);
    EXPECT_EQ(Ships[s].X, x);
}

// Both ships stand 10 from the centre on its -Z side with the same speed of 5, so only being the
// player's ship tells them apart. The player is thrown to VelZ -5. The last part shows that the
// push also needs the alien world to be the current planet.
TEST_F(ShipMovement, TheAlienCityRepelsOnlyThePlayer) {
    AlienCity.X = 200;
    AlienCity.Y = 30;
    AlienCity.Z = 210;
    const i32 alien = kvtest::AddPlacedShip(4, 200, 30, 200);
    const i32 player = kvtest::AddPlacedShip(4, 200, 30, 200);
    Ships[alien].Speed = Ships[player].Speed = 5;
    PlayerShip = player;
    CurrentPlanet = 4;
    MoveShipOnPlanet(alien);
    MoveShipOnPlanet(player);
    EXPECT_EQ(Ships[alien].VelZ, 0);
    EXPECT_NEAR(Ships[player].VelZ, -5, 1e-12); // thrown back away from the centre
    Ships[player].VelZ = 0;
    CurrentPlanet = 0;
    MoveShipOnPlanet(player);
    EXPECT_EQ(Ships[player].VelZ, 0);
}

// One call adds a push of length 1 along the wanted angles: pitch -pi/2 points up, and at pitch 0
// the yaw splits it into sin for X and cos for Z. From height 500 on there is no push at all.
TEST_F(ShipMovement, Thrust) {
    struct Case {
        f64 y, pitch, yaw;
        f64 velX, velY, velZ;
    } cases[] = {
        {100, -M_PI / 2, 0, 0, 1, 0},                                 // straight up
        {100, 0, M_PI / 2, 1, 0, 0},                                  // level toward +X
        {100, 0, 0, 0, 0, 1},                                         // level toward +Z
        {499.9, -M_PI / 2, 0, 0, 1, 0}, {500, -M_PI / 2, 0, 0, 0, 0}, // no push
        {500.5, -M_PI / 2, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        ResetShips();
        const i32 s = kvtest::AddPlacedShip(0, 100, k.y, 100);
        Ships[s].WantedPitch = k.pitch;
        Ships[s].WantedYaw = k.yaw;
        Ships[s].Pitch = 1.0; // the shown angles play no part
        ApplyThrust(s);
        // Compared with a tolerance because the cosine of pi/2 is not exactly 0 in floating point.
        EXPECT_NEAR(Ships[s].VelX, k.velX, 1e-15) << k.y;
        EXPECT_NEAR(Ships[s].VelY, k.velY, 1e-15) << k.y;
        EXPECT_NEAR(Ships[s].VelZ, k.velZ, 1e-15) << k.y;
    }
}

// Height 40 is the bound and does not count: 39.9 flattens, 40 does not. Only a palm or a spruce
// is flattened, and it is marked destroyed without being set on fire.
TEST_F(ShipMovement, LowThrustFlattensTrees) {
    struct Case {
        bool palm, spruce, building;
        f64 y;
        bool flattened;
    } cases[] = {{true, false, false, 39.9, true},
                 {false, true, false, 10, true},
                 {true, false, false, 40, false},
                 {false, false, true, 12, false},
                 {false, false, false, 12, false}};
    for (const Case& k : cases) {
        // The planet is laid anew for each case, or the tree and the Destroyed mark of the last
        // one would remain in the cell.
        kvtest::MakeFlatPlanet(0, 30, 10);
        ResetShips();
        const i32 s = kvtest::AddPlacedShip(0, 100, k.y, 100);
        TPlanetCell& c = CellAt(0, 5, 5);
        c.Palm = k.palm;
        c.Spruce = k.spruce;
        c.Building = k.building;
        ApplyThrust(s);
        EXPECT_EQ(c.Destroyed, k.flattened) << k.y;
        EXPECT_EQ(c.Burning, 0);
    }
}
