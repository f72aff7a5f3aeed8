/*
 * Launches and flies the missiles of the home planets. A slot is ready while Active is set and
 * Target is -1, in flight once LaunchDefenceMissile has written a target, and spent when Active is
 * 0. UpdateDefenceMissiles steers each flying missile by where its target is, in space or on a
 * planet, then turns it, sets its velocity from the new angles and moves it. The missile's own
 * Planet, -1 in space, decides which coordinates move.
 */
#include "simulation/defence_missiles.h"

#include <cmath>
#include <string>

#include "render/planet_ships.h"
#include "render/space_map.h"
#include "screens/message_ticker.h"
#include "simulation/ship_destruction.h"
#include "simulation/ship_movement.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

namespace {

f64 Distance2(f64 ax, f64 az, f64 bx, f64 bz) {
    const f64 dx = ax - bx, dz = az - bz;
    return std::sqrt(dx * dx + dz * dz);
}

void Fail(i32 planet) {
    AddMessage("Defence missile launched from " + PlanetAt(planet).Name.Str() + " failed to hit the taget",
               true);
}

void Hit(i32 target) {
    AddMessage("DEFENCE MISSILE HITS THE TARGET", true);
    DestroyShip(target, false);
}

void SetWanted(TDefenceMissile& m, f64 pitch, f64 yaw, f64 roll) {
    m.WantedPitch = pitch;
    m.WantedYaw = yaw;
    m.WantedRoll = roll;
}

// Follows a target in space: straight up to 500, then onto the space map.
void FollowIntoSpace(i32 planet, i32 slot, TDefenceMissile& m, const TShip& t) {
    // Pitch -pi/2 is straight up, since the vertical speed is -3 * sin(pitch).
    if (m.Planet != -1 && m.Y < 500) {
        SetWanted(m, -M_PI / 2, 0, 0);
        SetMissileVelocity(planet, slot);
    } else if (m.Planet != -1) {
        // Changing over takes a tick of its own. The map position comes from the planet, so it
        // must be read before Planet becomes -1.
        GetPlanetSpacePosition(m.Planet, m.SpaceX, m.SpaceY);
        m.Planet = -1;
        m.VelX = m.VelY = m.VelZ = 0;
    } else {
        f64 p, w, r;
        ComputeAnglesTo({m.SpaceX, 0, m.SpaceY}, {t.SpaceX, 0, t.SpaceY}, p, w, r);
        m.SolDistance = Distance2(m.SpaceX, m.SpaceY, 1200, 1200);
        m.AlienStarDistance = Distance2(m.SpaceX, m.SpaceY, 4000, 2200);
        if (m.SolDistance < 180 || m.AlienStarDistance < 180) m.Active = 0; // burnt by a star, silently
        m.TargetDistance = Distance2(m.SpaceX, m.SpaceY, t.SpaceX, t.SpaceY);
        if (m.TargetDistance < 50) {
            // A target another missile already destroyed is a miss here as on a planet.
            if (t.Destroyed != 0) {
                Fail(planet);
            } else {
                DestroyShip(m.Target, false);
                AddMessage("DEFENCE MISSILE HITS THE TARGET", true);
            }
            m.Active = 0;
        }
        SetWanted(m, p, w, r);
    }
}

void HomeOnPlanet(i32 planet, TDefenceMissile& m, const TShip& t) {
    // A missile already in space cannot come down again, so it fails once its target has reached a
    // planet.
    if (m.Planet == -1) {
        m.Active = 0;
        Fail(planet);
        return;
    }
    // Up to height 500 the missile aims 550 above the target, then dives at it. Homing stays set,
    // so sinking below 500 again does not bring the climb back.
    if (m.Homing == 0 && m.Y > 500) m.Homing = 1;
    f64 p, w, r;
    if (m.Homing == 0) {
        ComputeAnglesTo({m.X, m.Y, m.Z}, {t.X, t.Y + 550, t.Z}, p, w, r);
        SetWanted(m, p, w, r);
        return;
    }
    ComputeAnglesTo({m.X, m.Y, m.Z}, {t.X, t.Y, t.Z}, p, w, r);
    SetWanted(m, p, w, r);
    m.TargetDistance = Distance2(m.X, m.Z, t.X, t.Z);
    // The distance is horizontal only, so the height needs its own test: the missile must be less
    // than 10 above the target, or below it.
    if (m.TargetDistance < 50 && m.Y - t.Y < 10) {
        if (t.Destroyed != 0)
            Fail(planet);
        else
            Hit(m.Target);
        m.Active = 0;
    }
}

// Shifts the wanted angle by a full turn where needed so that the missile turns the short way.
// Wanted 6.2 at current 0.1 becomes about -0.08, a turn of -0.18 instead of 6.1. One shift is
// enough while the two are less than three half turns apart.
f64 WrapToward(f64 wanted, f64 current) {
    const f64 d = wanted - current;
    if (d < -M_PI) return wanted + 2 * M_PI;
    if (d > M_PI) return wanted - 2 * M_PI;
    return wanted;
}

} // namespace

void LaunchDefenceMissile(i32 planet, i32 targetShip) {
    if (planet == kAlienWorld || targetShip == -1) return;
    // The slots are indexed directly below, so a planet outside 0 to 3 must be stopped here.
    if (planet < 0 || planet > 3 || targetShip < 0 || targetShip >= static_cast<i32>(Ships.size())) return;
    if (GameSetup.Training != 0) {
        if (TrainingStep < 4) {
            AddMessage("Defence missiles are used later on in this training.", false);
            return;
        }
        // From training step 4 on, ship 1 is the only target accepted.
        if (targetShip != 1) {
            AddMessage("This is not correct target, check the right target from radar.", false);
            return;
        }
    }
    // Takes the first ready slot. With none left, nothing happens and no message appears.
    for (TDefenceMissile& m : DefenceMissiles[planet]) {
        if (m.Active == 0 || m.Target != -1) continue;
        AddMessage("DEFENCE MISSILE LAUNCHED AT " + PlanetAt(planet).Name.Str(), true);
        m.Target = targetShip;
        return;
    }
}

// The sine and cosine factors keep the speed at 3 in any direction. It uses the current angles,
// not the wanted ones, so the missile flies a curve while it turns.
void SetMissileVelocity(i32 planet, i32 slot) {
    TDefenceMissile& m = At(At(DefenceMissiles, planet), slot);
    m.VelX = 3 * std::sin(m.Yaw) * std::cos(m.Pitch);
    m.VelZ = 3 * std::cos(m.Yaw) * std::cos(m.Pitch);
    m.VelY = -3 * std::sin(m.Pitch);
}

void UpdateDefenceMissiles() {
    for (i32 planet = 0; planet < 4; ++planet) {
        for (i32 slot = 0; slot < 3; ++slot) {
            TDefenceMissile& m = DefenceMissiles[planet][slot];
            if (m.Active == 0 || m.Target == -1) continue;
            if (m.Target < 0 || m.Target >= static_cast<i32>(Ships.size())) {
                m.Active = 0; // a stale target of an earlier game
                continue;
            }
            // DestroyShip adds particles, never ships: the reference stays good.
            const TShip& t = Ships[m.Target];
            if (t.Planet == -1)
                FollowIntoSpace(planet, slot, m, t);
            else
                HomeOnPlanet(planet, m, t);

            m.WantedPitch = WrapToward(m.WantedPitch, m.Pitch);
            m.WantedYaw = WrapToward(m.WantedYaw, m.Yaw);
            // Each tick closes an eighth of the gap: 0.8 off turns by 0.1, then 0.7 off by 0.0875.
            // The wrapping above must come first, or the missile could turn the long way round.
            m.Pitch += (m.WantedPitch - m.Pitch) / 8;
            m.Yaw += (m.WantedYaw - m.Yaw) / 8;
            m.Roll += (m.WantedRoll - m.Roll) / 8;
            SetMissileVelocity(planet, slot);
            if (GameState == 2) EmitMissileTrail(planet, slot);
            // VelY is dropped in space. A missile fresh from its climb still points nearly
            // straight up, so it gains speed on the map only as its pitch levels out.
            if (m.Planet == -1) {
                m.SpaceX += m.VelX;
                m.SpaceY += m.VelZ;
            } else {
                m.X += m.VelX;
                m.Y += m.VelY;
                m.Z += m.VelZ;
            }
        }
    }
}

} // namespace kv
