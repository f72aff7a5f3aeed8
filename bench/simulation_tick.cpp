#include <benchmark/benchmark.h>

#include <cmath>

#include "core/random.h"
#include "files/settings.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/device3d_recorder.h"
#include "render/camera.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "simulation/contamination.h"
#include "simulation/defence_missiles.h"
#include "simulation/particles.h"
#include "simulation/ship_update.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/ship_records.h"

using namespace kv;

namespace {

// A default game in the planet view of the player's planet, the camera behind the craft.
plat::RecordingDevice3D& StartBusyGame() {
    static plat::RecordingDevice3D recorder;
    plat::SetDevice(&recorder);
    DataFolder = kvtest::SystemDir() + "/Data/";
    if (SystemGFX.Count() == 0) SystemGFX.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
    SetDefaultSettings(Settings);
    SetDefaultGameSetup();
    GameSetup.PlanetCount = 4;
    GameSetup.StartAliens = 50;
    SetRandSeed(1);
    StartNewGame(false);
    ClearGUI();
    GameState = 2;
    const TShip& craft = ShipAt(PlayerShip);
    CurrentPlanet = craft.Planet;
    Camera.EyeX = craft.X;
    Camera.EyeY = craft.Y + 40;
    Camera.EyeZ = craft.Z - 80;
    return recorder;
}

// Sparks, shots and smoke around the craft, as a fight leaves them, until n are in flight.
void TopUpParticles(std::size_t n, int& serial) {
    const TShip& craft = ShipAt(PlayerShip);
    while (Particles.size() < n) {
        const int k = serial++;
        const f64 a = k * 0.37;
        const f64 x = craft.X + 200 * std::sin(a), z = craft.Z + 200 * std::cos(a);
        switch (k % 4) {
        case 0: // a player shot flying level
            SpawnParticle(CurrentPlanet, kParticlePlayerShot, false, craft.X, craft.Y + 20, craft.Z,
                          60 * std::sin(a), 0, 60 * std::cos(a), 100);
            break;
        case 1: // an alien shot
            SpawnParticle(CurrentPlanet, kParticleAlienShot, false, x, craft.Y + 30, z, -20 * std::sin(a), 0,
                          -20 * std::cos(a), 100);
            break;
        default: // debris and smoke
            SpawnParticle(CurrentPlanet, kParticleSpark, k % 4 == 2, x, craft.Y + 60, z, std::sin(a * 3),
                          std::cos(a * 5), std::sin(a * 7), 40);
            break;
        }
    }
}

} // namespace

// One simulation tick of a busy planet view with 500 particles in flight: the ship pass, the
// missiles, the sweep and the particle pass with its drawing and hit tests.
static void BM_SimulationTickBusy(benchmark::State& state) {
    plat::RecordingDevice3D& recorder = StartBusyGame();
    int serial = 0;
    const std::size_t particles = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TopUpParticles(particles, serial);
        recorder.Clear();
        state.ResumeTiming();
        UpdateShips();
        UpdateDefenceMissiles();
        UpdateContamination();
        UpdateParticles();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(particles);
}
BENCHMARK(BM_SimulationTickBusy)->Arg(500)->Unit(benchmark::kMillisecond);
