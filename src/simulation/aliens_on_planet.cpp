/*
 * Runs one tick of an alien on a planet. UpdateAlienOnPlanet first measures the distance to the
 * target cell, which the speed, hover and puff steps rely on, then goes by kind: drones are
 * updated even when downed, destroyers and infiltrators only while they are not. Velocities,
 * heights and wanted angles are set here, but X and Z are not moved. An open window holds back the
 * drone's ground timer, the firing and the puffs, while steering, height and the hover counters go
 * on.
 */
#include "simulation/aliens_on_planet.h"

#include <cmath>

#include "core/random.h"
#include "simulation/ship_destruction.h"
#include "simulation/ship_movement.h"
#include "world/cell_contamination.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_records.h"
#include "world/target_cells.h"

namespace kv {

namespace {

void UpdateDrone(i32 ship, bool windowOpen) {
    const TGameSetup& gs = GameSetup;
    TShip& s = ShipAt(ship);
    // The fall can overshoot the ground within a tick, so the height is set back to LandingHeight
    // and the speed cleared.
    if (s.Landed == 0 && s.Y <= s.LandingHeight) {
        s.Landed = 1;
        s.Y = s.LandingHeight;
        s.VelX = s.VelY = s.VelZ = 0;
    }
    // The fall gains speed each tick. It stands after the landing test so that a drone that has
    // just touched down gets no downward speed.
    if (s.Landed == 0) s.VelY -= gs.VerticalRate;
    if (s.Planet == CurrentPlanet && s.TractorOn != 0 && PlayerShip != -1) {
        TShip& player = ShipAt(PlayerShip);
        if (player.Destroyed == 0 && player.Downed == 0) {
            // The pull on the player's craft has the same strength at any distance, since the
            // direction is scaled to length 1: a divisor of 2.0 adds 0.5 a tick, 1.6 adds 0.625
            // and 1.2 about 0.83.
            const f64 k = gs.TractorLevel == 2 ? 1.6 : gs.TractorLevel == 3 ? 1.2 : 2.0;
            const f64 dx = s.X - player.X, dy = s.Y - player.Y, dz = s.Z - player.Z;
            f64 len = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Avoids a division by zero when both are at the same point; the pull is then 0.
            if (len == 0) len = 1.0;
            player.VelX += dx / len / k;
            player.VelY += dy / len / k;
            player.VelZ += dz / len / k;
        }
    }
    s.WantedYaw = 0;
    s.WantedPitch = -M_PI / 2;
    s.WantedRoll = 0;
    // GroundTicks above 0 keeps the count going after take-off has cleared Landed.
    if (s.Planet != kAlienWorld && (s.Landed != 0 || s.GroundTicks > 0)) {
        if (!windowOpen) s.GroundTicks = CheckedAdd(s.GroundTicks, 1);
        // With DroneGroundTicks at 1000 the drone rises from count 1001, its speed set to 17 again
        // each tick against the fall above, and is destroyed at 1071.
        if (s.GroundTicks > gs.DroneGroundTicks) {
            s.VelY = 17.0;
            s.Landed = 0;
        }
        if (s.GroundTicks > CheckedAdd(gs.DroneGroundTicks, 70)) DestroyShip(ship, false);
    }
    if (!windowOpen && TickCounter % 3 == 0 && s.Landed != 0 && s.Downed == 0)
        SpawnContaminationPuff(s.Planet, s.X, s.Y + 4, s.Z, gs.PuffRadius);
}

// Fires one shot with lead. The shot flies 25 units a tick on top of the ship's own velocity, so
// the relative velocity counts: at distance 250 the flight takes 10 ticks, and a player 2 units a
// tick faster in X is aimed at 20 units ahead. PlayerShip must not be -1.
void Fire(TShip& s) {
    const TGameSetup& gs = GameSetup;
    const TShip& player = ShipAt(PlayerShip);
    const f64 t = s.PlayerDistance / 25;
    // Centres the error: with AimError 10 the draws 0 to 9 become -5 to 4 on each axis.
    const i32 half = gs.AimError / 2;
    const i32 ex = Random(gs.AimError);
    const f64 ax = player.X + (player.VelX - s.VelX) * t + ex - half;
    const i32 ey = Random(gs.AimError);
    const f64 ay = player.Y + (player.VelY - s.VelY) * t + ey - half;
    const i32 ez = Random(gs.AimError);
    const f64 az = player.Z + (player.VelZ - s.VelZ) * t + ez - half;
    f64 pitch, yaw, roll;
    ComputeAnglesTo({s.X, s.Y, s.Z}, {ax, ay, az}, pitch, yaw, roll);
    const f64 dx = std::sin(yaw) * std::cos(pitch), dy = -std::sin(pitch),
              dz = std::cos(yaw) * std::cos(pitch);
    SpawnParticle(s.Planet, kParticleAlienShot, false, s.X, s.Y, s.Z, s.VelX + 25 * dx, s.VelY + 25 * dy,
                  s.VelZ + 25 * dz, 100);
    // The last shot of a burst starts the cooldown and loads the next burst. UpdateCruiser counts
    // the cooldown down and does not fire until it is 0.
    s.BurstShots = CheckedSub(s.BurstShots, 1);
    if (s.BurstShots <= 0) {
        s.BurstCooldown = gs.BurstCooldown;
        s.BurstShots = gs.BurstShots;
    }
}

void UpdateCruiser(i32 ship, bool windowOpen) {
    const TGameSetup& gs = GameSetup;
    TShip& s = ShipAt(ship);
    f64 pitch, yaw, roll;
    // Both heights go in as 0 because only the heading is used.
    ComputeAnglesTo({s.X, 0, s.Z}, {s.TargetX, 0, s.TargetZ}, pitch, yaw, roll);
    s.WantedYaw = yaw;
    s.CruiseHeight = CheckedAdd(CellAt(s.Planet, s.CellX, s.CellZ).ObjectHeight, 80);
    if (!windowOpen) {
        if (s.BurstCooldown > 0) --s.BurstCooldown;
        // The distance first: with no player's craft it is 999,999,999 and the craft is not read.
        if (s.PlayerDistance < gs.FiringRange && s.BurstCooldown == 0 && PlayerShip != -1 &&
            ShipAt(PlayerShip).Downed == 0 && ShipAt(PlayerShip).Destroyed == 0)
            Fire(s);
    }
    // The step is cut off at CruiseHeight so that the two become exactly equal; the destroyer's
    // hover below tests them for equality.
    if (s.HoverHeight < s.CruiseHeight) {
        s.HoverHeight += gs.VerticalRate;
        if (s.HoverHeight > s.CruiseHeight) s.HoverHeight = s.CruiseHeight;
    } else if (s.HoverHeight > s.CruiseHeight) {
        s.HoverHeight -= gs.VerticalRate;
        if (s.HoverHeight < s.CruiseHeight) s.HoverHeight = s.CruiseHeight;
    }
    s.Y = s.HoverHeight;
    const f64 speed = UpdateCruiseSpeed(ship);
    // A WantedPitch of -pi/2, as set on arrival, gives cos(0) = 1 and thus full speed; tilting
    // away from it slows the ship.
    s.VelX = std::sin(s.WantedYaw) * std::cos(s.WantedPitch + M_PI / 2) * speed;
    s.VelZ = std::cos(s.WantedYaw) * std::cos(s.WantedPitch + M_PI / 2) * speed;
    s.VelY = 0;
    if (s.Kind == kKindInfiltrator && s.TargetDistance <= 6) ChooseTargetCell(ship);
    if (s.Kind == kKindDestroyer && s.Y == s.CruiseHeight && s.TargetDistance <= 6) {
        // Two counters run one after the other. With HoverTicks 100 and ContaminateTicks 200,
        // contaminating starts on tick 100 over the target and the cells are hit on tick 300.
        if (s.HoverCounter < gs.HoverTicks) ++s.HoverCounter;
        if (s.HoverCounter >= gs.HoverTicks) {
            if (s.Planet != kAlienWorld) s.Contaminating = 1;
            if (s.ContaminationCounter < gs.ContaminateTicks) {
                ++s.ContaminationCounter;
            } else {
                // Copied first so that all five calls work around the same centre cell.
                const i32 p = s.Planet, cx = s.CellX, cz = s.CellZ;
                ContaminateCell(p, cx, cz, 5, false);
                ContaminateCell(p, cx - 1, cz, 2, false);
                ContaminateCell(p, cx + 1, cz, 2, false);
                ContaminateCell(p, cx, cz - 1, 2, false);
                ContaminateCell(p, cx, cz + 1, 2, false);
                TShip& t = ShipAt(ship);
                t.Contaminating = 0;
                t.HoverCounter = 0;
                t.ContaminationCounter = 0;
                ChooseTargetCell(ship);
            }
        }
    }
    TShip& u = ShipAt(ship);
    // Puffs trail only on the way to a target. The infiltrator makes them three times as often as
    // the destroyer, with half the radius.
    if (u.TargetDistance > 9 && !windowOpen && u.Contaminating == 0) {
        const i32 tick = TickCounter;
        if (u.Kind == kKindDestroyer && tick % 6 == 0)
            SpawnContaminationPuff(u.Planet, u.X, u.Y + 4, u.Z, gs.PuffRadius);
        else if (u.Kind == kKindInfiltrator && tick % 2 == 0)
            SpawnContaminationPuff(u.Planet, u.X, u.Y + 4, u.Z, gs.PuffRadius / 2);
    }
}

} // namespace

void UpdateAlienOnPlanet(i32 ship, bool windowOpen) {
    TShip& s = ShipAt(ship);
    s.TargetDistance =
        std::sqrt((s.TargetX - s.X) * (s.TargetX - s.X) + (s.TargetZ - s.Z) * (s.TargetZ - s.Z));
    if (s.Kind == kKindDrone)
        UpdateDrone(ship, windowOpen);
    else if ((s.Kind == kKindDestroyer || s.Kind == kKindInfiltrator) && s.Downed == 0)
        UpdateCruiser(ship, windowOpen);
}

void SpawnContaminationPuff(i32 planet, f64 x, f64 y, f64 z, f64 radius) {
    const i32 degrees = Random(360);
    const f64 a = DegToRad(degrees);
    // The radius bounds the outward speed, not the starting point: with 10 the puff drifts out at
    // 0 to 9.
    const i32 r = Random(Trunc(radius));
    SpawnParticle(planet, kParticlePuff, true, x, y, z, r * std::sin(a), 10.0, r * std::cos(a), 350);
}

// The wanted speed is full from 50 units out and falls evenly to 0 at 4, so there is no jump at
// either end. With a full speed of 2 and a distance of 27 it is 23 / 46 * 2 = 1; a ship at 2
// closes a twentieth of the gap and gets 1.95.
f64 UpdateCruiseSpeed(i32 ship) {
    TShip& s = ShipAt(ship);
    const f64 m = s.Kind == kKindDestroyer ? GameSetup.DestroyerSpeed : GameSetup.AlienSpeed;
    f64 w = m;
    if (s.TargetDistance < 4)
        w = 0;
    else if (s.TargetDistance < 50)
        w = (s.TargetDistance - 4) / 46 * m;
    s.CruiseSpeed = s.CruiseSpeed + (w - s.CruiseSpeed) / 20;
    return s.CruiseSpeed;
}

} // namespace kv
