/*
 * Describes a ship as one fixed 368-byte record and gives access to the list of all ships. Crafts
 * and aliens share the record and are told apart by IsCraft. Other code holds ship indices, such
 * as PlayerShip and the cell lists of ShipLocators, and turns them into references through ShipAt.
 * The fields near the end are computed from the position by UpdateShipDerivedValues, so they are
 * stale after a move until it runs again.
 */
#pragma once
#include <cstddef>
#include <vector>

#include "core/checked.h"

namespace kv {

// Ship kinds; the kind is also the model the ship is drawn with.
enum : i32 { kKindCraft = 0, kKindDrone = 53, kKindDestroyer = 57, kKindInfiltrator = 65 };

// One ship of either side, as the ships file of a save slot holds it.
struct TShip {
    i32 Kind;
    i32 Planet; // 0..4; -1 in space
    f64 SpaceX;
    f64 SpaceY;
    u8 IsCraft;
    // Reserved bytes spell out the alignment padding: three here bring HitFlash to offset 28, a
    // multiple of four.
    u8 Reserved25[3];
    i32 HitFlash;
    f64 X;
    f64 Y;
    f64 Z;
    f64 TargetX;
    f64 CruiseHeight;
    f64 TargetZ;
    i32 TargetCellX;
    i32 TargetCellZ;
    f64 HoverHeight;
    u8 Landed;
    u8 Reserved97[7];
    // Recomputed from the velocity for the player's ship only, whenever the derived values are
    // refreshed.
    f64 Speed;
    i32 SpaceCountdown;
    i32 TargetPlanet;
    f64 SpaceSpeed;
    i32 HitPoints;
    // Drawn at spawn from the hit points and at least 1.
    i32 DownThreshold;
    i32 BurstShots;
    i32 BurstCooldown;
    i32 HoverCounter;
    u8 Contaminating;
    u8 Reserved149[3];
    i32 ContaminationCounter;
    u8 Reserved156[4];
    f64 CruiseSpeed;
    u8 Destroyed;
    u8 PassSide;
    u8 Reserved170[6];
    f64 SolDistance;
    f64 AlienStarDistance;
    f64 TargetDistance;
    u8 Downed;
    u8 Reserved201[3];
    i32 DownedCountdown;
    f64 Wobble;
    f64 WobblePhase;
    u8 TransportBeam;
    u8 Reserved225[3];
    i32 TransportProgress;
    // For a ship spawned on the alien world, the highest ground among four points around it.
    f64 LandingHeight;
    i32 GroundTicks;
    u8 Relocate; // not yet in its cell list
    u8 Reserved245[3];
    // Angles are in radians; a new ship starts with wanted and current pitch both at -pi/2.
    f64 WantedPitch;
    f64 WantedYaw;
    f64 WantedRoll;
    f64 Pitch;
    f64 Yaw;
    f64 Roll;
    f64 VelX;
    f64 VelY;
    f64 VelZ;
    // Holds -1 only during a spawn, until the first refresh.
    i32 CellX; // derived values from here on
    i32 CellZ;
    // SubCellX grows toward +X, but SubCellZ grows toward -Z.
    i32 SubCellX;
    i32 SubCellZ;
    // Measured from the Height of the ship's cell, not from the ground height at its exact point.
    f64 Altitude;
    // Horizontal distance to the camera's eye; height is left out.
    f64 CameraDistance;
    // Distance in all three axes; 999999999 when there is no player ship.
    f64 PlayerDistance;
    // UpdateShipDerivedValues leaves this field and TractorFrame alone, unlike the ones above.
    u8 TractorOn;
    u8 Reserved361[3];
    i32 TractorFrame;
};
// The size and offset checks stop the build if an edit shifts a field, which would break the
// layout of the ships file.
static_assert(sizeof(TShip) == 368);
static_assert(offsetof(TShip, SpaceX) == 8);
static_assert(offsetof(TShip, IsCraft) == 24);
static_assert(offsetof(TShip, HitFlash) == 28);
static_assert(offsetof(TShip, X) == 32);
static_assert(offsetof(TShip, TargetX) == 56);
static_assert(offsetof(TShip, CruiseHeight) == 64);
static_assert(offsetof(TShip, TargetCellX) == 80);
static_assert(offsetof(TShip, HoverHeight) == 88);
static_assert(offsetof(TShip, Landed) == 96);
static_assert(offsetof(TShip, Speed) == 104);
static_assert(offsetof(TShip, SpaceCountdown) == 112);
static_assert(offsetof(TShip, TargetPlanet) == 116);
static_assert(offsetof(TShip, SpaceSpeed) == 120);
static_assert(offsetof(TShip, HitPoints) == 128);
static_assert(offsetof(TShip, HoverCounter) == 144);
static_assert(offsetof(TShip, Contaminating) == 148);
static_assert(offsetof(TShip, ContaminationCounter) == 152);
static_assert(offsetof(TShip, CruiseSpeed) == 160);
static_assert(offsetof(TShip, Destroyed) == 168);
static_assert(offsetof(TShip, PassSide) == 169);
static_assert(offsetof(TShip, SolDistance) == 176);
static_assert(offsetof(TShip, TargetDistance) == 192);
static_assert(offsetof(TShip, Downed) == 200);
static_assert(offsetof(TShip, DownedCountdown) == 204);
static_assert(offsetof(TShip, Wobble) == 208);
static_assert(offsetof(TShip, TransportBeam) == 224);
static_assert(offsetof(TShip, TransportProgress) == 228);
static_assert(offsetof(TShip, LandingHeight) == 232);
static_assert(offsetof(TShip, GroundTicks) == 240);
static_assert(offsetof(TShip, Relocate) == 244);
static_assert(offsetof(TShip, WantedPitch) == 248);
static_assert(offsetof(TShip, Pitch) == 272);
static_assert(offsetof(TShip, VelX) == 296);
static_assert(offsetof(TShip, CellX) == 320);
static_assert(offsetof(TShip, SubCellX) == 328);
static_assert(offsetof(TShip, Altitude) == 336);
static_assert(offsetof(TShip, CameraDistance) == 344);
static_assert(offsetof(TShip, PlayerDistance) == 352);
static_assert(offsetof(TShip, TractorOn) == 360);
static_assert(offsetof(TShip, TractorFrame) == 364);
static_assert(offsetof(TShip, Kind) == 0);
static_assert(offsetof(TShip, Planet) == 4);
static_assert(offsetof(TShip, SpaceY) == 16);
static_assert(offsetof(TShip, Y) == 40);
static_assert(offsetof(TShip, Z) == 48);
static_assert(offsetof(TShip, TargetZ) == 72);
static_assert(offsetof(TShip, TargetCellZ) == 84);
static_assert(offsetof(TShip, DownThreshold) == 132);
static_assert(offsetof(TShip, BurstShots) == 136);
static_assert(offsetof(TShip, BurstCooldown) == 140);
static_assert(offsetof(TShip, AlienStarDistance) == 184);
static_assert(offsetof(TShip, WobblePhase) == 216);
static_assert(offsetof(TShip, WantedYaw) == 256);
static_assert(offsetof(TShip, WantedRoll) == 264);
static_assert(offsetof(TShip, Yaw) == 280);
static_assert(offsetof(TShip, Roll) == 288);
static_assert(offsetof(TShip, VelY) == 304);
static_assert(offsetof(TShip, VelZ) == 312);
static_assert(offsetof(TShip, CellZ) == 324);
static_assert(offsetof(TShip, SubCellZ) == 332);

// CountAliens rebuilds the two counts from zero and leaves LaunchTimer as it is.
struct TAlienCounts {
    i32 AliensAway; // live aliens in space or on a home planet
    i32 LaunchTimer;
    i32 AliensAtHome; // live aliens on the alien world
};

// Every ship of the game; a ship's index is its identity and stays stable during a game (the list
// never shrinks). Address ships by index: a spawn may move the list.
extern std::vector<TShip> Ships;
extern i32 PlayerShip; // -1 none
extern TAlienCounts AlienCounts;

// The reference is good only until the list grows; fetch it again by index after a spawn.
inline TShip& ShipAt(i32 ship) {
    return At(Ships, ship);
}

} // namespace kv
