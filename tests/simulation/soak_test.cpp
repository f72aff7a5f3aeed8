// A long scripted game on the generated world with the default rules: missiles locked and
// launched, shots fired at aliens and at the alien city, puffs landing. Every tick keeps the
// records sound and raises no error, and two runs from one seed end alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/game_error.h"
#include "core/random.h"
#include "files/settings.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "platform/device3d_recorder.h"
#include "render/camera.h"
#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "simulation/alien_city.h"
#include "simulation/contamination.h"
#include "simulation/defence_missiles.h"
#include "simulation/mission_state.h"
#include "simulation/particles.h"
#include "simulation/ship_update.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/ship_records.h"
#include "world/test_world.h"

using namespace kv;

namespace {

// Plays one scripted game twice in the same process and compares hashes of what is left.
// PlayScriptedGame resets the shared world globals, seeds the random generator, then calls the
// update functions in a fixed order each tick while feeding in launches, shots through FireAt and
// puffs. BrokenInvariant scans those same globals at the end of a tick, and the first broken rule
// ends the run. State that the resets let through from the first run can show up as a different
// second hash.
constexpr int kTicks = 30000;

// What must hold after every tick; empty when all is well.
std::string BrokenInvariant() {
    // NaN fails both sides of a range comparison, so positions need isfinite. The scan runs after
    // UpdateParticles, so a particle whose Life has reached 0 must already be gone.
    for (const TParticle& p : Particles) {
        if (p.Planet < 0 || p.Planet > 4) return "particle planet";
        if (p.Kind < 0 || p.Kind > 4) return "particle kind";
        if (p.Serial < 0 || p.Serial > 9) return "particle serial";
        if (p.Life < 1 || p.Life > 350) return "particle life";
        if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) return "particle position";
    }
    if (ParticleSerial < 0 || ParticleSerial > 9) return "particle serial";
    for (const auto& planet : DefenceMissiles)
        for (const TDefenceMissile& m : planet) {
            if (m.Active > 1 || m.Homing > 1) return "missile flags";
            // Target -1 is allowed on an active missile; otherwise it must index Ships. Inactive
            // slots may hold a stale target, yet their positions are still checked below.
            if (m.Active && m.Target != -1 && (m.Target < 0 || m.Target >= i32(Ships.size())))
                return "missile target";
            if (!std::isfinite(m.X) || !std::isfinite(m.SpaceX) || !std::isfinite(m.Pitch))
                return "missile position";
        }
    const TAlienCity& c = AlienCity;
    if (c.Rise < -120 || c.Rise > 30) return "rise";
    if (c.ShieldFlash < 0 || c.ShieldFlash > 15) return "shield flash";
    if (AlienCityFrame < 0 || AlienCityFrame > 11) return "city frame";
    if (c.SalvoPattern < -1 || c.SalvoPattern > 6) return "salvo pattern";
    if (c.EyeCooldown[0] < 0 || c.EyeCooldown[1] < 0) return "eye cooldown";
    if (GameEndState.Victory > 1 || GameEndState.Defeat > 1) return "end flags";
    if (GameEndState.Victory && GameEndState.Defeat) return "won and lost";
    return "";
}

// A shot from the craft toward a point.
void FireAt(const TShip& craft, f64 x, f64 y, f64 z) {
    const f64 dx = x - craft.X, dy = y - craft.Y, dz = z - craft.Z;
    const f64 len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Skips the division for a target on top of the craft, where a zero length would give NaN
    // velocities. Otherwise the velocity is scaled to length 60: an offset of (30, 0, 40) has
    // length 50 and becomes (36, 0, 48).
    if (len < 1) return;
    SpawnParticle(CurrentPlanet, kParticlePlayerShot, false, craft.X, craft.Y, craft.Z, 60 * dx / len,
                  60 * dy / len, 60 * dz / len, 100);
}

// Returns a hash of the final records. The recorder is static, so the device pointer stays valid
// even if an update throws before the device is unset.
uint64_t PlayScriptedGame() {
    static plat::RecordingDevice3D recorder;
    plat::SetDevice(&recorder);
    if (SystemGFX.Count() == 0) SystemGFX.LoadFromFile(kvtest::SystemDir() + "/GFX/SystemGFX.dat");
    kvtest::ResetWorldState();
    ResetGameWindow();
    ResetAlienCity();
    ResetMessageTicker();
    ClearGUI();
    DataFolder = kvtest::SystemDir() + "/Data/";
    SetDefaultSettings(Settings);
    SetDefaultGameSetup();
    // Seeded right before the world is generated, so both runs draw the same numbers from here on.
    SetRandSeed(2026);
    StartNewGame(false);
    GameState = 2;
    CurrentPlanet = 0;

    // Indexes are collected once, so the script relies on Ships keeping its order through the run.
    std::vector<i32> aliens;
    for (i32 i = 0; i < i32(Ships.size()); ++i)
        if (Ships[i].IsCraft == 0) aliens.push_back(i);
    for (int tick = 0; tick < kTicks; ++tick) {
        if (tick >= kTicks / 2) {
            // The second half on the alien world: 150 from the first standing power unit, then 300
            // from the city.
            CurrentPlanet = 4;
            const TAlienCity& c = AlienCity;
            TShip& craft = Ships[PlayerShip];
            craft.Planet = 4;
            // Stops at unit 3 without testing it, so the index stays in range when none stands;
            // atUnit then checks the hit points. With -1, -1, 5, 8 it picks unit 2.
            i32 unit = 0;
            while (unit < 3 && c.PowerUnitHP[unit] < 0)
                ++unit;
            const bool atUnit = c.ShieldUp && c.PowerUnitHP[unit] >= 0;
            craft.X = atUnit ? c.PowerUnitX[unit] + 150 : c.X + 300;
            craft.Y = atUnit ? c.PowerUnitY[unit] : c.Y + 60;
            craft.Z = atUnit ? c.PowerUnitZ[unit] : c.Z;
        }
        TickCounter = tick % 33;
        UpdateShips();
        UpdateDefenceMissiles();
        UpdateContamination();
        // Takes the planets in turn: tick 0 is planet 0, tick 301 planet 1, and tick 1505 planet 0
        // again.
        if (tick % 301 == 0) {
            ComputePlanetStats(tick / 301 % 5, CheckedPlanetStats);
            CheckMissionState();
        }
        // Copied after UpdateShips, so the camera and the shots start from where the craft is this
        // tick.
        const TShip craft = Ships[PlayerShip];
        Camera.EyeX = craft.X;
        Camera.EyeY = craft.Y + 30;
        Camera.EyeZ = craft.Z - 60;
        Camera.WantedEyeX = Camera.EyeX;
        Camera.WantedEyeZ = Camera.EyeZ;
        // The empty check also guards the modulo. Tick 0 targets the first listed alien, tick 97
        // the second, wrapping at the end.
        if (tick % 97 == 0 && !aliens.empty()) {
            // Lock and launch from every home planet, at aliens on planets and in space alike.
            const i32 target = aliens[(tick / 97) % aliens.size()];
            for (i32 p = 0; p < 4; ++p)
                LaunchDefenceMissile(p, target);
        }
        // After the victory the craft's gun and the aliens are silent.
        const bool won = GameEndState.Victory != 0;
        if (tick % 3 == 0 && !won) {
            if (CurrentPlanet == 4) {
                const TAlienCity& c = AlienCity;
                i32 k = 0;
                while (k < 3 && c.PowerUnitHP[k] < 0)
                    ++k;
                // Targets follow the order of the fight: power units, city, then eyes. Multiples
                // of three alternate between odd and even, so tick 15003 aims at the right eye and
                // 15006 at the left. Rise is added because the eyes move with it.
                if (c.ShieldUp)
                    FireAt(craft, c.PowerUnitX[k], c.PowerUnitY[k], c.PowerUnitZ[k]);
                else if (!c.CityDestroyed)
                    FireAt(craft, c.X, c.Y + 40, c.Z);
                else
                    FireAt(craft, (tick % 2 ? c.RightEye : c.LeftEye).X,
                           (tick % 2 ? c.RightEye : c.LeftEye).Y + c.Rise,
                           (tick % 2 ? c.RightEye : c.LeftEye).Z);
            } else if (!aliens.empty()) {
                const TShip& a = Ships[aliens[(tick / 3) % aliens.size()]];
                // With the alien elsewhere, the shot goes downward ahead of the craft, swept
                // sideways by the sine.
                if (a.Planet == CurrentPlanet)
                    FireAt(craft, a.X, a.Y + 5, a.Z);
                else
                    FireAt(craft, craft.X + 200 * std::sin(tick * 0.01), craft.Y - 50, craft.Z + 200);
            }
        }
        // Planet 1 is one the script never makes current, so particles away from the viewed planet
        // are covered too.
        if (tick % 5 == 0 && !won)
            SpawnParticle(1, kParticlePuff, true, 400 + tick % 2000, 300, 600 + tick % 1500, 0, -10, 0, 350);
        if (CurrentPlanet == 4) UpdateAlienCity();
        UpdateParticles();
        // Without this the recorded calls would pile up over 30000 ticks.
        recorder.Clear();
        const std::string broken = BrokenInvariant();
        if (!broken.empty()) {
            ADD_FAILURE() << broken << " at tick " << tick;
            break;
        }
    }
    // Each hash seeds the next, so the order counts. Raw bytes are hashed, so a pointer or an
    // unset byte in these records could make equal games differ. RandSeed is included to catch a
    // differing number of random draws.
    uint64_t h = kvtest::Fnv1a(Particles.data(), Particles.size() * sizeof(TParticle));
    h = kvtest::Fnv1a(DefenceMissiles, sizeof(DefenceMissiles), h);
    h = kvtest::Fnv1a(&AlienCity, sizeof(AlienCity), h);
    h = kvtest::Fnv1a(&GameEndState, sizeof(GameEndState), h);
    h = kvtest::Fnv1a(Ships.data(), Ships.size() * sizeof(TShip), h);
    h = kvtest::Fnv1a(&RandSeed, sizeof(RandSeed), h);
    plat::SetDevice(nullptr);
    return h;
}

// The two final checks read the globals that the second run leaves behind.
TEST(Soak, AScriptedGameHoldsItsInvariantsAndRepeats) {
    uint64_t first = 0, second = 0;
    ASSERT_NO_THROW(first = PlayScriptedGame());
    ASSERT_NO_THROW(second = PlayScriptedGame());
    EXPECT_EQ(first, second);
    // The script gets through the end game.
    EXPECT_EQ(GameEndState.Victory, 1);
    EXPECT_EQ(AlienCity.Rise, -10);
}

} // namespace
