/*
 * Draws the ships of the planet in view and spawns the particles behind thrusting ships and flying
 * defence missiles. Both emitters go through EmitBehind, which adds a backward push and some
 * jitter to the mover's own velocity, so a trail drifts along with its source.
 */
#include "render/planet_ships.h"

#include <cmath>

#include "core/random.h"
#include "render/model_drawing.h"
#include "shell/game_window.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/ship_records.h"

namespace kv {

namespace {

// Three jitters (x, y, z, in that order) and a push of five units against the engine's thrust.
void EmitBehind(i32 planet, f64 x, f64 y, f64 z, f64 vx, f64 vy, f64 vz, f64 pitch, f64 yaw) {
    // Separate statements fix the order in which the random numbers are drawn; as call arguments,
    // C++ would leave that order open.
    const f64 jx = (Random(500) - 250) / 500.0;
    const f64 jy = (Random(500) - 250) / 500.0;
    const f64 jz = (Random(500) - 250) / 500.0;
    // With pitch and yaw at 0 the push is 0, 0, -5, so forward is +Z. A positive pitch pushes the
    // particle upward.
    const f64 bx = -std::sin(yaw) * std::cos(pitch) * 5;
    const f64 by = std::sin(pitch) * 5;
    const f64 bz = -std::cos(yaw) * std::cos(pitch) * 5;
    SpawnTrailParticle(planet, x, y, z, vx + bx + jx, vy + by + jy, vz + bz + jz);
}

} // namespace

void SpawnTrailParticle(i32 planet, f64 x, f64 y, f64 z, f64 vx, f64 vy, f64 vz) {
    SpawnParticle(planet, 1, true, x, y, z, vx, vy, vz, 20);
}

void EmitShipExhaust(i32 ship) {
    // Particles are frozen after the victory: new ones would pile up for ever.
    if (GameEndState.Victory != 0) return;
    const TShip& s = ShipAt(ship);
    EmitBehind(s.Planet, s.X, s.Y, s.Z, s.VelX, s.VelY, s.VelZ, s.WantedPitch, s.WantedYaw);
}

void EmitMissileTrail(i32 planet, i32 slot) {
    const TDefenceMissile& m = At(At(DefenceMissiles, planet), slot);
    EmitBehind(m.Planet, m.X, m.Y, m.Z, m.VelX, m.VelY, m.VelZ, m.WantedPitch, m.WantedYaw);
}

void DrawShipsOnPlanet() {
    for (i32 i = 0; i < static_cast<i32>(Ships.size()); ++i) {
        const TShip& s = Ships[static_cast<size_t>(i)];
        // Written as a negated comparison, so a distance that is not a number also skips the ship.
        if (s.Planet != CurrentPlanet || s.Destroyed != 0 || !(s.CameraDistance < 600)) continue;
        i32 model = s.Kind;
        if (s.Kind == kKindDrone && s.TractorOn != 0 && s.TractorFrame > 9) model = 55;
        DrawModel(model, true, i, s.X, s.Y, s.Z, s.WantedPitch, s.WantedYaw, s.WantedRoll);
        if (MissileLock.Target == i) {
            // The marker swings instead of spinning: the angle is 0 at count 0, half a turn at
            // 125, 0 again at 250 and half a turn the other way at 375.
            const f64 swing = M_PI * std::sin(2 * M_PI * FiveSecondAccumulator / 500);
            DrawModel(45, true, -1, s.X, s.Y, s.Z, 0, swing, 0);
        }
        if (s.Contaminating != 0) DrawModel(63, true, -1, s.X, s.Y, s.Z, 0, 0, 0);
        if (s.TransportBeam != 0) DrawModel(87, true, -1, s.X, s.Y - 0.8, s.Z, -M_PI / 2, 0, 0);
    }
}

} // namespace kv
