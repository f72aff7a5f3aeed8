/*
 * UpdateShips takes each ship through a fixed order: the loss of its planet and its damage, then
 * the downed countdown, then the fall. Only ships neither destroyed nor falling go on to the
 * tractor beam, missile lock, launches, alien behaviour and angle easing. MoveShipOnPlanet is
 * called here for aliens alone, not for crafts. MissileLock and NoCraftOnPlanet are rebuilt by the
 * pass, so they hold its result only once it has ended.
 */
#include "simulation/ship_update.h"

#include <cmath>

#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/settings_record.h"
#include "simulation/alien_travel.h"
#include "simulation/aliens_on_planet.h"
#include "simulation/ship_destruction.h"
#include "simulation/ship_movement.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/ground_height.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"

namespace kv {

u8 NoCraftOnPlanet[4] = {};

namespace {

constexpr f64 kOneDegree = M_PI / 180;

// The nose-down turn of a downed ship that falls, and its smoke; an alien also drops and may
// land.
void Fall(i32 ship, TShip& s) {
    if (s.Kind != kKindDrone) {
        // The nose turns one degree per tick toward the nearer end, 0 from -pi/2 upward and -pi
        // from below it. At -pi/2 the push is level along the yaw; at either end it has no level
        // part and VelY changes by 0.2 - 1 = -0.8 per tick.
        if (s.WantedPitch >= -M_PI / 2) {
            s.WantedPitch += kOneDegree;
            if (s.WantedPitch > 0) s.WantedPitch = 0;
            const f64 q = s.WantedPitch + M_PI / 2;
            s.VelX += std::sin(s.WantedYaw) * std::cos(q);
            s.VelZ += std::cos(s.WantedYaw) * std::cos(q);
            s.VelY += 0.2 - std::sin(q);
        } else {
            s.WantedPitch -= kOneDegree;
            if (s.WantedPitch < -M_PI) s.WantedPitch = -M_PI;
            const f64 q = s.WantedPitch + M_PI / 2;
            s.VelX -= std::sin(s.WantedYaw) * std::cos(q);
            s.VelZ -= std::cos(s.WantedYaw) * std::cos(q);
            s.VelY += std::sin(q) + 0.2;
        }
    }
    if (TickCounter % 11 == 0) {
        for (int i = 0; i < 10; ++i) {
            const i32 rx = Random(200);
            const i32 ry = Random(200);
            const i32 rz = Random(200);
            SpawnParticle(s.Planet, kParticleSpark, true, s.X, s.Y, s.Z, (rx - 100) / 20.0, (ry - 100) / 20.0,
                          (rz - 100) / 20.0, 40);
        }
    }
    if (s.IsCraft == 0 && s.Planet != -1) {
        MoveShipOnPlanet(ship);
        s.VelX -= s.VelX / 50;
        s.VelZ -= s.VelZ / 50;
        s.VelY -= 0.2;
        // The ground is read for the cell and sub-cell that MoveShipOnPlanet has just refreshed,
        // so the move must come first. Landed ends the fall, since UpdateShips calls this only
        // while it is 0.
        const f64 g = GetCellGroundHeight(s.Planet, s.CellX, s.CellZ, s.SubCellX, s.SubCellZ);
        if (g > s.Y) {
            s.Y = g;
            s.VelX = s.VelY = s.VelZ = 0;
            s.Landed = 1;
        }
    }
    s.Contaminating = 0;
}

void EaseAngles(TShip& s) {
    if (s.Yaw < 0)
        s.Yaw += 2 * M_PI;
    else if (s.Yaw > 2 * M_PI)
        s.Yaw -= 2 * M_PI;
    // Wanted angles are shifted by a full turn so that the easing takes the short way round. Yaw
    // 6.1 with WantedYaw 0.2 differs by -5.9, so the wanted yaw becomes 6.48 and Yaw grows by
    // about 0.05 instead of turning back.
    if (s.WantedPitch - s.Pitch < -M_PI)
        s.WantedPitch += 2 * M_PI;
    else if (s.WantedPitch - s.Pitch > M_PI)
        s.WantedPitch -= 2 * M_PI;
    if (s.WantedYaw - s.Yaw < -M_PI)
        s.WantedYaw += 2 * M_PI;
    else if (s.WantedYaw - s.Yaw > M_PI)
        s.WantedYaw -= 2 * M_PI;
    // An eighth of the gap closes per tick: a gap of 0.8 shrinks by 0.1, then by 0.0875, slowing
    // as it nears the wanted angle.
    s.Pitch += (s.WantedPitch - s.Pitch) / 8;
    s.Yaw += (s.WantedYaw - s.Yaw) / 8;
    s.Roll += (s.WantedRoll - s.Roll) / 8;
}

} // namespace

void UpdateShips() {
    MissileLock = {};
    // Ship 0 is a valid target, so no lock has to be -1.
    MissileLock.Target = -1;
    MissileLock.Distance = 0.0;
    if (GameEndState.Victory != 0) return;
    // All four start as having no craft, and each fit craft found below clears its planet's flag.
    for (u8& none : NoCraftOnPlanet)
        none = 1;
    const TGameSetup& gs = GameSetup;
    const bool windowOpen = IsWindowOpen("");
    const bool lockKey = At(KeyTable.Keys, KeyLockTarget).Down != 0;
    // Nothing in the pass adds ships, so the list does not move under the references below.
    const i32 count = static_cast<i32>(Ships.size());
    for (i32 i = 0; i < count; ++i) {
        TShip& s = Ships[static_cast<size_t>(i)];
        if (s.Destroyed != 0) continue;
        // During a visit to the alien world, ships elsewhere stand still. They are skipped before
        // the flags are cleared, so the home planets keep NoCraftOnPlanet at 1 meanwhile.
        if (GameState == 2 && CurrentPlanet == kAlienWorld && s.Planet != kAlienWorld) continue;
        if (s.IsCraft != 0) UpdateShipDerivedValues(i);
        if (s.Planet >= 0 && s.Planet <= 3 && Planets[s.Planet].Lost != 0 && s.Downed == 0)
            DestroyShip(i, false);
        if (s.IsCraft != 0 && s.Destroyed == 0 && s.Downed == 0 && s.Planet < 4)
            At(NoCraftOnPlanet, s.Planet) = 0;
        if (s.HitFlash > 0) --s.HitFlash;
        // Destruction needs hit points below 0, so a ship with 25 goes at the 26th hit.
        if (s.Destroyed == 0 && s.HitPoints < 0) {
            DestroyShip(i, false);
            if (i == PlayerShip) AliensOnBoard = 0;
        }
        // A DownThreshold of 0 means that damage never downs the ship; with 5 it goes down at 4
        // hit points. DestroyShip leaves AliensOnBoard alone when it only downs, so the cargo is
        // cleared here.
        if (s.Downed == 0 && s.Destroyed == 0 && s.DownThreshold > 0 && s.HitPoints < s.DownThreshold) {
            DestroyShip(i, true);
            s.Downed = 1;
            if (i == PlayerShip) AliensOnBoard = 0;
        }
        if (s.Downed != 0) {
            s.DownedCountdown = CheckedSub(s.DownedCountdown, 1);
            // In training the countdown is held at half, 250 of 500, so a downed ship does not
            // expire.
            if (gs.Training != 0) s.DownedCountdown = gs.DownedTicks / 2;
            // Only once: a ship destroyed above in this pass is not destroyed again.
            if (s.DownedCountdown <= 0 && gs.Training == 0 && s.Destroyed == 0) DestroyShip(i, false);
            if (Settings.ShowEnemyDown != 0) {
                // The wobble quickens as the countdown runs out: 100 left of 500 gives f = 0.8,
                // which is 8 degrees of phase per tick. DownedTicks is the divisor and must not be
                // 0.
                const f64 f = 1 - static_cast<f64>(s.DownedCountdown) / gs.DownedTicks;
                s.WobblePhase += f * M_PI / 18;
                if (s.WobblePhase > 2 * M_PI) s.WobblePhase -= 2 * M_PI;
                s.Wobble = std::fabs(std::sin(s.WobblePhase));
            } else {
                s.Wobble = 0;
            }
        }
        if (s.Destroyed == 0 && s.Downed != 0 && s.Landed == 0) {
            Fall(i, s);
            continue;
        }
        // Ships destroyed earlier in this same pass still get here, because the test at the top of
        // the loop only filters older wrecks.
        if (s.Destroyed != 0) {
            s.Contaminating = 0;
            continue;
        }
        if (s.IsCraft == 0) {
            // Without a player ship the distance stays huge, which keeps the tractor off and makes
            // the range test after the loop drop any lock.
            f64 d = 999999999.0;
            if (PlayerShip != -1) {
                const TShip& p = ShipAt(PlayerShip);
                d = std::sqrt((s.X - p.X) * (s.X - p.X) + (s.Z - p.Z) * (s.Z - p.Z));
            }
            s.TractorOn = 0;
            if (s.Kind == kKindDrone && s.Downed == 0 && s.Landed != 0 && d < gs.TractorRange &&
                gs.TractorLevel > 0) {
                s.TractorOn = 1;
                if (++s.TractorFrame > 19) s.TractorFrame = 0;
            }
            // Keeps the nearest alien on the shown planet. The test for -1 is needed because
            // Distance starts at 0, and no distance is below that.
            if (lockKey && (d < MissileLock.Distance || MissileLock.Target == -1) &&
                s.Planet == CurrentPlanet && GameState == 2)
                MissileLock = {i, {}, d};
        }
        if (s.SpaceCountdown > 0) --s.SpaceCountdown;
        if (s.IsCraft == 0 && s.Planet == -1) FlyThroughSpace(i);
        // This stands inside the ship loop, so the timer gains one for each ship that gets this
        // far: with 12 such ships, an interval of 6000 is filled in 500 passes.
        if (!windowOpen && AlienCounts.LaunchTimer < gs.LaunchInterval &&
            AlienCounts.AliensAway < gs.MaxAliensAway)
            ++AlienCounts.LaunchTimer;
        // LaunchDraw stands first so that it is called for crafts and for ships in space too;
        // behind the other conditions it would be skipped for them.
        if (!LaunchDraw(i, windowOpen) && s.IsCraft == 0 && s.Planet != -1 && GameEndState.Defeat == 0) {
            UpdateAlienOnPlanet(i, windowOpen);
            if (s.Destroyed == 0) MoveShipOnPlanet(i);
        }
        EaseAngles(s);
    }
    // The lock holds the nearest candidate, so when that one is beyond 150 no other can be in
    // range.
    if (MissileLock.Distance > 150) {
        MissileLock.Target = -1;
        MissileLock.Distance = 0.0;
    }
}

// Sets the opposite of what a pass starts from: until UpdateShips has run, no planet counts as
// being without a craft.
void ResetShipUpdate() {
    for (u8& none : NoCraftOnPlanet)
        none = 0;
}

} // namespace kv
