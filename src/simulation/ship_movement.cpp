/*
 * Moves ships over a planet, pushes a thrusting ship and computes facing angles. ApplyThrust only
 * changes the velocity; the position follows when MoveShipOnPlanet adds a tenth of it.
 */
#include "simulation/ship_movement.h"

#include <algorithm>
#include <cmath>

#include "render/planet_ships.h"
#include "simulation/alien_city.h"
#include "world/game_records.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"

namespace kv {

void MoveShipOnPlanet(i32 ship) {
    if (ShipAt(ship).Destroyed != 0 || GameEndState.Victory != 0) return;
    if (ship == PlayerShip && CurrentPlanet == kAlienWorld) RepelFromAlienCity(ship);
    TShip& s = ShipAt(ship);
    s.X += s.VelX / 10;
    s.Y += s.VelY / 10;
    s.Z += s.VelZ / 10;
    // With Size 10 the limit is 20 * 10 - 11 = 189, just inside the edge of cell 9 at 190, so the
    // cell derived below stays a valid index.
    const f64 limit = CheckedSub(CheckedMul(20, PlanetAt(s.Planet).Size), 11);
    s.X = std::clamp(s.X, -10.0, limit);
    s.Z = std::clamp(s.Z, -10.0, limit);
    // The old cell is saved before the refresh overwrites it, because the ship is still listed
    // there and must be removed from that list.
    const i32 oldX = s.CellX, oldZ = s.CellZ;
    UpdateShipDerivedValues(ship);
    if (s.CellX == oldX && s.CellZ == oldZ && s.Relocate == 0) return;
    s.Relocate = 0;
    RemoveShipFromLocator(ship, s.Planet, oldX, oldZ);
    AddShipToLocator(ship, s.Planet, s.CellX, s.CellZ);
}

void ApplyThrust(i32 ship) {
    TShip& s = ShipAt(ship);
    const f64 p = s.WantedPitch, y = s.WantedYaw;
    if (s.Y < 500) {
        // The push has length 1. A WantedPitch of -pi/2 sends all of it upward, 0 sends it level,
        // and -pi/6 gives 0.5 up and about 0.87 forward.
        s.VelX += std::sin(y) * std::cos(p);
        s.VelY -= std::sin(p);
        s.VelZ += std::cos(y) * std::cos(p);
    }
    if (s.Planet != -1) {
        TPlanetCell& c = CellAt(s.Planet, s.CellX, s.CellZ);
        if ((c.Palm != 0 || c.Spruce != 0) && s.Y - c.ObjectHeight < 30) c.Destroyed = 1;
    }
    if (s.Y <= 500) EmitShipExhaust(ship);
}

void ComputeAnglesTo(const TPoint3& from, const TPoint3& to, f64& pitch, f64& yaw, f64& roll) {
    pitch = 0.0;
    yaw = 0.0;
    roll = 0.0;
    const f64 dx = to.X - from.X, dz = to.Z - from.Z;
    const f64 dh = std::sqrt(dx * dx + dz * dz);
    const f64 dy = to.Y - from.Y;
    if (dh != 0.0) {
        yaw = std::atan2(dx, dz);
        // atan2(dh, dy) measures the angle from straight up. A target 10 away and 10 higher gives
        // pi/4, so the pitch is 7pi/4, halfway between up and level.
        pitch = std::atan2(dh, dy) + 3 * M_PI / 2;
    }
}

} // namespace kv
