#pragma once
#include "core/checked.h"

namespace kv {

// Angles in radians; in space pitch 0 is level.
struct TAngles {
    f64 Pitch, Yaw, Roll;
};

// The home planet to attack (0 to 3), or -1 when no launch may take place now.
i32 ChooseAttackPlanet();
// Takes an alien off its planet into space, heading at random for 500 ticks.
void LaunchShipToSpace(i32 ship, i32 targetPlanet);
// The angles from the ship's space position to the planet's.
void AimShipAtPlanet(i32 ship, i32 planet, TAngles& angles);
// The angles at right angles to the line from a star (mode 0 the home star, 1 the alien star), on
// the ship's pass side.
void SteerAroundStar(i32 ship, i32 mode, TAngles& angles);
// Puts an alien from space 500 units above a random dry cell of the planet.
void ArriveAtPlanet(i32 ship, i32 planet);
// One tick of flight of an alien in space: homing, motion, the way round the stars, burning and
// arrival.
void FlyThroughSpace(i32 ship);
// Whether the launch draw takes the alien this tick (it then does nothing else); makes the draw.
bool LaunchDraw(i32 ship, bool windowOpen);

} // namespace kv
