/*
 * Keeps the single list of live particles and shots: a spawn appends, a removal closes the gap,
 * and a reset clears the list and serial together.
 */
#include "world/particle_records.h"

#include "world/game_records.h"

namespace kv {

std::vector<TParticle> Particles;
i32 ParticleSerial = 0;

void SpawnParticle(i32 planet, i32 kind, bool gravity, f64 x, f64 y, f64 z, f64 vx, f64 vy, f64 vz,
                   i32 life) {
    if (planet == -1) return;
    if (planet == 4 && kind == kParticlePuff) return;
    if (kind != kParticlePuff && planet != CurrentPlanet) return;
    TParticle p{};
    p.Kind = kind;
    p.Planet = planet;
    p.Serial = ParticleSerial;
    // Serials run 0 to 9 and then start over; a refused spawn returns earlier and uses none up.
    ParticleSerial = ParticleSerial >= 9 ? 0 : ParticleSerial + 1;
    p.X = x;
    p.Y = y;
    p.Z = z;
    p.VelX = vx;
    p.VelY = vy;
    p.VelZ = vz;
    p.Gravity = gravity ? 1 : 0;
    p.Life = life;
    Particles.push_back(p);
}

void ResetParticles() {
    Particles.clear();
    ParticleSerial = 0;
}

void RemoveParticle(i32 index) {
    At(Particles, index); // raises outside the list
    Particles.erase(Particles.begin() + index);
}

} // namespace kv
