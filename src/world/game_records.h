/*
 * Declares the records that change while a game runs: the planet in view, the outcome, defence
 * missiles, the missile lock, the alien city and the alien counts. The structs have a fixed byte
 * layout, with padding written out as Reserved fields and sizes and offsets checked at compile
 * time. ResetGameRecords returns all of them to their start values, and IsEndButtonActive derives
 * its answer from the outcome together with the main state, the setup and the player's craft.
 */
#pragma once
#include <cstddef>

#include "core/checked.h"

namespace kv {

// The planet shown in the planet view (0..4).
extern i32 CurrentPlanet;

// Outcome of the game. Either Victory or Defeat being nonzero is enough for IsEndButtonActive to
// offer the button in the two game views.
struct TGameEndState {
    u8 Victory;
    // Fills bytes 1..3 so that the 4-byte VictoryAngle starts at 4.
    u8 Reserved1[3];
    i32 VictoryAngle; // whole degrees of the camera's orbit after the victory
    u8 VictoryMark;
    u8 Defeat;
    u8 Reserved10[2];
};
// The layout checks stop the build if a field is added, resized or moved without adjusting the
// reserved bytes around it.
static_assert(sizeof(TGameEndState) == 12);
static_assert(offsetof(TGameEndState, VictoryAngle) == 4);
static_assert(offsetof(TGameEndState, Defeat) == 9);
static_assert(offsetof(TGameEndState, Victory) == 0);
static_assert(offsetof(TGameEndState, VictoryMark) == 8);
extern TGameEndState GameEndState;

// One defence-missile slot.
struct TDefenceMissile {
    // Flags are single bytes rather than bool, so their size is fixed at one byte whatever the
    // compiler.
    u8 Active;
    u8 Reserved1[3];
    // Space needs a value of its own because 0 is already a planet.
    i32 Planet; // -1 in space
    f64 X, Y, Z;
    f64 VelX, VelY, VelZ;
    f64 SpaceX, SpaceY;
    f64 TargetDistance;
    f64 SolDistance;
    f64 AlienStarDistance;
    u8 Homing;
    // Homing ends at byte 97; seven more bytes bring the next f64 to 104, a multiple of 8.
    u8 Reserved97[7];
    f64 WantedPitch, WantedYaw, WantedRoll;
    f64 Pitch, Yaw, Roll;
    i32 Target; // -1 while free
    // Rounds the slot up from 156 to 160 bytes, so the f64 fields stay aligned in every element of
    // the array. The 4 x 3 slots take 1920 bytes.
    u8 Reserved156[4];
};
static_assert(sizeof(TDefenceMissile) == 160);
static_assert(offsetof(TDefenceMissile, Planet) == 4);
static_assert(offsetof(TDefenceMissile, VelX) == 32);
static_assert(offsetof(TDefenceMissile, SpaceX) == 56);
static_assert(offsetof(TDefenceMissile, AlienStarDistance) == 88);
static_assert(offsetof(TDefenceMissile, Homing) == 96);
static_assert(offsetof(TDefenceMissile, WantedPitch) == 104);
static_assert(offsetof(TDefenceMissile, Pitch) == 128);
static_assert(offsetof(TDefenceMissile, Target) == 152);
static_assert(offsetof(TDefenceMissile, Active) == 0);
static_assert(offsetof(TDefenceMissile, X) == 8);
static_assert(offsetof(TDefenceMissile, Y) == 16);
static_assert(offsetof(TDefenceMissile, Z) == 24);
static_assert(offsetof(TDefenceMissile, VelY) == 40);
static_assert(offsetof(TDefenceMissile, VelZ) == 48);
static_assert(offsetof(TDefenceMissile, SpaceY) == 64);
static_assert(offsetof(TDefenceMissile, TargetDistance) == 72);
static_assert(offsetof(TDefenceMissile, SolDistance) == 80);
static_assert(offsetof(TDefenceMissile, WantedYaw) == 112);
static_assert(offsetof(TDefenceMissile, WantedRoll) == 120);
static_assert(offsetof(TDefenceMissile, Yaw) == 136);
static_assert(offsetof(TDefenceMissile, Roll) == 144);

// [home planet][slot]
extern TDefenceMissile DefenceMissiles[4][3];

// The locked target and its distance; the start value is no target at distance 0.
struct TMissileLock {
    i32 Target; // -1 none
    // Keeps Distance on an 8-byte boundary, at offset 8.
    u8 Reserved4[4];
    f64 Distance;
};
static_assert(sizeof(TMissileLock) == 16);
static_assert(offsetof(TMissileLock, Distance) == 8);
static_assert(offsetof(TMissileLock, Target) == 0);
extern TMissileLock MissileLock;

// A position in the first 24 bytes of a 96-byte block. The size matters as much as the
// coordinates, because two of these lie inside TAlienCity and set the offsets of what follows
// them.
struct TEyePosition {
    f64 X, Y, Z;
    u8 Reserved24[72];
};
static_assert(sizeof(TEyePosition) == 96);
static_assert(offsetof(TEyePosition, Y) == 8);
static_assert(offsetof(TEyePosition, Z) == 16);

// State of the alien city: position and hit points, shield, eyes, salvo progress and power units.
// Value-initialising it sets every field to zero, so hit points have to be filled in separately
// before use.
struct TAlienCity {
    f64 X, Y, Z;
    i32 CityHP;
    u8 ShieldUp;
    u8 Reserved29[3];
    i32 ShieldFlash;
    u8 CityDestroyed;
    u8 Reserved37[3];
    i32 EyeHP[2];
    i32 Rise;
    u8 VictoryReached;
    u8 Reserved53[3];
    i32 EventTimer;
    u8 Reserved60[4];
    // The eyes occupy 64..159 and 160..255, which puts SalvoPattern at 256.
    TEyePosition LeftEye;
    TEyePosition RightEye;
    i32 SalvoPattern; // -1 none
    i32 SalvoStep;
    i32 SalvoTimer;
    i32 SalvoLastStep;
    i32 EyeCooldown[2];
    // Parallel arrays: index i in the X, Y, Z and HP arrays belongs to the same power unit. Each
    // f64 array takes 32 bytes, so X, Y and Z start at 280, 312 and 344.
    f64 PowerUnitX[4];
    f64 PowerUnitY[4];
    f64 PowerUnitZ[4];
    f64 EffectX[4];
    f64 EffectY[4];
    f64 EffectZ[4];
    // Four flag bytes at 472..475 leave PowerUnitHP aligned at 476 without padding.
    u8 EffectOn[4];
    i32 PowerUnitHP[4];
    // Hit points end at 492; four more bytes make the size 496, a multiple of 8 as the f64 fields
    // require.
    u8 Reserved492[4];
};
static_assert(sizeof(TAlienCity) == 496);
static_assert(offsetof(TAlienCity, CityHP) == 24);
static_assert(offsetof(TAlienCity, ShieldFlash) == 32);
static_assert(offsetof(TAlienCity, EyeHP) == 40);
static_assert(offsetof(TAlienCity, Rise) == 48);
static_assert(offsetof(TAlienCity, EventTimer) == 56);
static_assert(offsetof(TAlienCity, LeftEye) == 64);
static_assert(offsetof(TAlienCity, RightEye) == 160);
static_assert(offsetof(TAlienCity, SalvoPattern) == 256);
static_assert(offsetof(TAlienCity, EyeCooldown) == 272);
static_assert(offsetof(TAlienCity, PowerUnitX) == 280);
static_assert(offsetof(TAlienCity, EffectX) == 376);
static_assert(offsetof(TAlienCity, EffectOn) == 472);
static_assert(offsetof(TAlienCity, PowerUnitHP) == 476);
static_assert(offsetof(TAlienCity, X) == 0);
static_assert(offsetof(TAlienCity, Y) == 8);
static_assert(offsetof(TAlienCity, Z) == 16);
static_assert(offsetof(TAlienCity, ShieldUp) == 28);
static_assert(offsetof(TAlienCity, CityDestroyed) == 36);
static_assert(offsetof(TAlienCity, VictoryReached) == 52);
static_assert(offsetof(TAlienCity, SalvoStep) == 260);
static_assert(offsetof(TAlienCity, SalvoTimer) == 264);
static_assert(offsetof(TAlienCity, SalvoLastStep) == 268);
static_assert(offsetof(TAlienCity, PowerUnitY) == 312);
static_assert(offsetof(TAlienCity, PowerUnitZ) == 344);
static_assert(offsetof(TAlienCity, EffectY) == 408);
static_assert(offsetof(TAlienCity, EffectZ) == 440);
static_assert(offsetof(TAlienCity, Reserved492) == 492);
extern TAlienCity AlienCity;

// Aliens delivered to the base in this game, and aliens carried by the player's craft.
extern i32 AliensCaptured;
extern i32 AliensOnBoard;

// Whether the end-of-game/game-options corner button is shown and can be pressed: in the planet
// view and the space map, once the game is won or lost, and in training while the craft is landed
// or destroyed. The tick and both scenes ask this one rule.
bool IsEndButtonActive();

// Every record above back to its start value.
void ResetGameRecords();

} // namespace kv
