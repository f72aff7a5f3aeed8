/*
 * Drives the global Particles list through SpawnParticle and RemoveParticle and reads the stored
 * records back. CurrentPlanet decides which spawns are kept, and ParticleSerial moves on with each
 * kept one, so both are shared state that the steps build on in order.
 */
#include <gtest/gtest.h>

#include "world/test_world.h"

using namespace kv;

TEST(ParticleStore, SpawnKeepsOnlyWhatThePlanetsShow) {
    kvtest::ResetWorldState();
    CurrentPlanet = 2;
    struct Case {
        i32 planet, kind;
        bool kept;
    } cases[] = {{2, kParticlePlayerShot, true}, {2, kParticlePuff, true},       {0, kParticlePuff, true},
                 {0, kParticleSpark, false},     {-1, kParticlePuff, false},     {-1, kParticleSpark, false},
                 {4, kParticlePuff, false},      {4, kParticleAlienShot, false}, {2, kParticleSplash, true}};
    for (const Case& k : cases) {
        const std::size_t before = Particles.size();
        const i32 serial = ParticleSerial;
        SpawnParticle(k.planet, k.kind, true, 1, 2, 3, 4, 5, 6, 77);
        ASSERT_EQ(Particles.size(), before + (k.kept ? 1 : 0)) << k.planet << " " << k.kind;
        // A record takes the serial from before the step, and a refused spawn leaves the counter
        // alone.
        EXPECT_EQ(ParticleSerial, k.kept ? (serial + 1) % 10 : serial);
        if (!k.kept) continue;
        const TParticle& p = Particles.back();
        EXPECT_EQ(p.Kind, k.kind);
        EXPECT_EQ(p.Planet, k.planet);
        EXPECT_EQ(p.Serial, serial);
        EXPECT_EQ(p.X, 1.0);
        EXPECT_EQ(p.VelZ, 6.0);
        EXPECT_EQ(p.Gravity, 1);
        EXPECT_EQ(p.Life, 77);
        EXPECT_EQ(p.Pitch, 0.0);
        EXPECT_EQ(p.CameraDistance, 0.0);
    }
    // On the alien world shown, everything but puffs is kept.
    CurrentPlanet = 4;
    SpawnParticle(4, kParticleSpark, false, 0, 0, 0, 0, 0, 0, 40);
    EXPECT_EQ(Particles.back().Planet, 4);

    // The serial runs 0..9 and wraps.
    Particles.clear();
    // The five spawns kept above have moved the counter, so it is set back before the run.
    ParticleSerial = 0;
    for (int i = 0; i < 23; ++i)
        SpawnParticle(4, kParticleSpark, false, i, 0, 0, 0, 0, 0, 40);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(Particles[i].Serial, i % 10);

    // Removing moves the later ones down, in order.
    RemoveParticle(0);
    // With X = 0 already gone, index 5 holds X = 6. Removing it leaves 7 there and 21 records,
    // which makes index 21 the first one past the end.
    RemoveParticle(5);
    ASSERT_EQ(Particles.size(), 21u);
    EXPECT_EQ(Particles[0].X, 1.0);
    EXPECT_EQ(Particles[5].X, 7.0);
    EXPECT_THROW(RemoveParticle(21), GameError);
    EXPECT_THROW(RemoveParticle(-1), GameError);
}
