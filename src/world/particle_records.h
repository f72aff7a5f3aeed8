#pragma once
#include <cstddef>
#include <vector>

#include "core/checked.h"

namespace kv {

// Particle kinds.
enum : i32 {
    kParticlePlayerShot = 0,
    kParticleSpark = 1,
    kParticleSplash = 2,
    kParticlePuff = 3,
    kParticleAlienShot = 4
};

// One particle or shot, as the particles file of a save slot holds it.
struct TParticle {
    i32 Kind;
    i32 Serial; // 0..9, thins out the drawing
    i32 Planet;
    u8 Reserved12[4];
    f64 X;
    f64 Y;
    f64 Z;
    f64 Pitch;
    f64 Yaw;
    f64 Roll;
    f64 VelX;
    f64 VelY;
    f64 VelZ;
    u8 Gravity;
    u8 Reserved89[7];
    f64 CameraDistance;
    i32 Life;
    u8 Reserved108[4];
};
static_assert(sizeof(TParticle) == 112);
static_assert(offsetof(TParticle, X) == 16);
static_assert(offsetof(TParticle, Pitch) == 40);
static_assert(offsetof(TParticle, VelX) == 64);
static_assert(offsetof(TParticle, Gravity) == 88);
static_assert(offsetof(TParticle, CameraDistance) == 96);
static_assert(offsetof(TParticle, Life) == 104);
static_assert(offsetof(TParticle, Kind) == 0);
static_assert(offsetof(TParticle, Serial) == 4);
static_assert(offsetof(TParticle, Planet) == 8);
static_assert(offsetof(TParticle, Y) == 24);
static_assert(offsetof(TParticle, Z) == 32);
static_assert(offsetof(TParticle, Yaw) == 48);
static_assert(offsetof(TParticle, Roll) == 56);
static_assert(offsetof(TParticle, VelY) == 72);
static_assert(offsetof(TParticle, VelZ) == 80);

// In order of making. Address particles by index: a spawn may move the list.
extern std::vector<TParticle> Particles;
// The serial of the next particle, 0..9.
extern i32 ParticleSerial;

// Makes one particle; refused (nothing changes) in space, for puffs on the alien world, and for
// anything but puffs on a planet other than the one shown.
void SpawnParticle(i32 planet, i32 kind, bool gravity, f64 x, f64 y, f64 z, f64 vx, f64 vy, f64 vz, i32 life);
// Deletes one particle; the later ones move down.
void RemoveParticle(i32 index);
// Empties the list and sets the serial to 0.
void ResetParticles();

} // namespace kv
