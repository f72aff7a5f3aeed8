/*
 * Plays the game without a display by starting a new game from a seed and then calling the
 * window's timer handler plus the simulation that drawing a frame would do. The constructor
 * prepares the globals, Tick advances them and collects errors, messages and broken invariants,
 * and Run repeats Tick with an optional script before each one. The game itself lives in globals,
 * so constructing a second HeadlessGame replaces the first one's game. Hash condenses the state to
 * one number for comparing runs.
 */
#include "support/headless_game.h"

#include <algorithm>
#include <cstring>

#include "core/game_error.h"
#include "core/random.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "platform/device3d_recorder.h"
#include "render/space_map.h"
#include "screens/message_ticker.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "simulation/particles.h"
#include "support/paths.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"

using namespace kv;

namespace kvtest {

namespace {

// Particles live 350 ticks at most, so a game never holds more than a few thousand.
constexpr size_t kParticleBound = 20000;

// FNV-1a step per byte: xor, then multiply, with the product wrapping at 64 bits. The running
// value h is passed in and returned, so calls chain and the order of the data matters; n = 0
// leaves h unchanged.
uint64_t Fnv(const void* data, size_t n, uint64_t h) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

} // namespace

void ApplyDefaultRules() {
    SetDefaultGameSetup();
}

void ApplyImpossibleRules() {
    // The defaults go in first, so each field not set below keeps its default value.
    SetDefaultGameSetup();
    TGameSetup& g = GameSetup;
    g.CraftHP = 25;
    g.Training = 0;
    g.FinalAttackWarned = 0;
    g.FinalAttackSeconds = 300;
    g.ResearchPoints = 0;
    g.ResearchNoticeShown = 0;
    g.PlanetCount = 4;
    g.CraftsPerPlanet = 1;
    g.MissilesPerPlanet = 1;
    // Derived from the planet count, which must be set before it: min(4, 3) gives 3.
    g.PlanetsToSurvive = std::min(g.PlanetCount, 3);
    g.MinBuildings = -1;
    g.MaxBuildingsDestroyed = 10;
    g.MinTrees = -1;
    g.MaxTreesDestroyed = 20;
    g.FuelUse = 0.05;
    g.Fuel = 100.0;
    g.NewWeapons = 0;
    g.AntimatterDrive = 0;
    g.Weapon = 0;
    g.ContaminationTolerance = 20;
    g.StartAliens = 80;
    g.StartContamination = 2;
    g.PuffsPerStep = 0;
    g.ContaminationStep = 5;
    g.Physics = 35;
    g.PhysicsFactor = 8.0;
    g.VerticalRate = 0.08;
    g.DroneGroundTicks = 18000;
    g.LandingTries = 5;
    g.TractorLevel = 3;
    g.TractorRange = 200;
    g.PuffRadius = 40;
    g.DroneHP = 25;
    g.DestroyerHP = 10;
    g.DestroyerSpeed = 15;
    g.AvoidStars = 1;
    g.HoverTicks = 100;
    g.ContaminateTicks = 30;
    g.TargetStructures = 1;
    g.AlienSpeed = 25;
    g.InfiltratorHP = 8;
    g.MaxAliensAway = 15;
    g.LaunchInterval = 3500;
    g.BurstShots = 15;
    g.BurstCooldown = 10;
    g.AimError = 10;
    g.FiringRange = 320;
    g.HomeDefenders = 20;
    g.CityMustBeShot = 1;
    g.MotherAlien = 1;
    g.CityTimer = 150;
    g.CityHP = 86;
    g.EyeHP = 15;
    g.SalvoReload = 30;
    g.PowerUnitHP = 70;
    g.PowerUnits = 4;
    g.DownedTicks = 1500;
    g.AliensNeeded = 15;
    g.TransportTicks = 450;
}

HeadlessGame::HeadlessGame(uint32_t seed, void (*rules)()) {
    // The set-up reloads the 3D graphics: the built pictures and a recording device stand in.
    static plat::RecordingDevice3D recorder;
    // The device is static because the pointer stays registered after this constructor returns,
    // and later games reuse it.
    plat::SetDevice(&recorder);
    // Pictures stay loaded between games, so only the first game in a process reads the file.
    if (SystemGFX.Count() == 0) SystemGFX.LoadFromFile(SystemDir() + "/GFX/SystemGFX.dat");
    ResetGameWindow();
    ClearGUI();
    ResetMessageTicker();
    // The key table is global, and a script of an earlier game may have left keys down.
    for (TKeyState& k : KeyTable.Keys)
        k.Down = 0;
    DataFolder = SystemDir() + "/Data/";
    rules();
    // Seeded directly before the start, so nothing the preparation or the rules draw can change
    // the generated world.
    SetRandSeed(seed);
    StartNewGame(false);
}

void HeadlessGame::Tick() {
    // A GameError skips the rest of the step, so the particles may miss their update, but the tick
    // still counts and its messages and invariants are handled below.
    try {
        // Without a display the window's tick stops after the clocks; what the drawn frame
        // simulates follows here in the tick's order.
        GameWindow.SystemTimerTimer(0);
        if (GameState == 3) UpdatePlanetOrbits();
        UpdateParticles();
    } catch (const GameError& e) {
        Errors.push_back(e.what());
    }
    ++Ticks;
    for (ShortString& q : MessageTicker.Queue)
        if (!q.Empty()) Messages.push_back(q.Str());
    // Cleared after copying, so the next tick does not collect the same texts again.
    ClearMessages(false);
    MostParticles = std::max(MostParticles, Particles.size());
    // Ticks has already been raised, so a violation reported as "tick 1" follows the script call
    // with 0 in the first Run.
    if (CheckEveryTick)
        for (const std::string& v : CheckInvariants())
            Violations.push_back("tick " + std::to_string(Ticks) + ": " + v);
}

void HeadlessGame::Run(int ticks, const std::function<void(int tick)>& script) {
    for (int t = 0; t < ticks; ++t) {
        // The default script is an empty std::function, and calling that would throw. The number
        // passed restarts at 0 with each Run, while Ticks goes on counting.
        if (script) script(t);
        Tick();
    }
}

std::vector<std::string> HeadlessGame::CheckInvariants() const {
    // Every tick the lists of the ships' own cells; every 50th tick (and before the first) all
    // lists, for entries left anywhere else, which stay until the next game.
    return CheckInvariants(Ticks % 50 == 0);
}

std::vector<std::string> HeadlessGame::CheckInvariants(bool allLists) const {
    std::vector<std::string> bad;
    const i32 n = static_cast<i32>(Ships.size());
    // An index of -1 is accepted as naming no ship. With 12 ships the range is -1 to 11.
    auto index = [&](i32 i, const char* what) {
        if (i < -1 || i >= n) bad.push_back(std::string(what) + " " + std::to_string(i) + " out of range");
    };
    // How often each ship was found in the cell lists. Both search variants fill it, and the loop
    // over the ships then judges the counts.
    std::vector<i32> listed(static_cast<size_t>(n), 0);
    auto countOwnCell = [&](i32 i) {
        const TShip& s = Ships[static_cast<size_t>(i)];
        // A cell outside the grid cannot be looked up. The count stays 0, so a ship that ought to
        // be listed is reported below.
        if (s.CellX < 0 || s.CellX >= kGridSize || s.CellZ < 0 || s.CellZ >= kGridSize) return;
        for (i32 j : ShipLocators[s.Planet][s.CellX][s.CellZ].Ships)
            if (j == i) ++listed[static_cast<size_t>(i)];
    };
    // The short search looks only in the cell each ship claims. It finds missing and doubled
    // entries there, but not a stray entry in another cell.
    if (!allLists)
        for (i32 i = 0; i < n; ++i) {
            const TShip& s = Ships[static_cast<size_t>(i)];
            if (s.Planet >= 0 && s.Planet < kPlanetCount) countOwnCell(i);
        }
    for (i32 p = 0; allLists && p < kPlanetCount; ++p)
        for (i32 x = 0; x < kGridSize; ++x)
            for (i32 z = 0; z < kGridSize; ++z)
                for (i32 i : ShipLocators[p][x][z].Ships) {
                    if (i < 0 || i >= n) {
                        bad.push_back("locator entry " + std::to_string(i) + " out of range");
                        // Skipped because the entry would index past the ends of Ships and listed.
                        continue;
                    }
                    const TShip& s = Ships[static_cast<size_t>(i)];
                    // Destroyed ships are left to the check below, which reports any listing of
                    // them. A live stray is still counted, so a ship in its own cell and one other
                    // is also reported as listed 2 times.
                    if (s.Destroyed == 0 && (s.Planet != p || s.CellX != x || s.CellZ != z))
                        bad.push_back("ship " + std::to_string(i) + " listed away from its cell");
                    ++listed[static_cast<size_t>(i)];
                }
    for (i32 i = 0; i < n; ++i) {
        const TShip& s = Ships[static_cast<size_t>(i)];
        if (s.Planet < -1 || s.Planet > 4)
            bad.push_back("ship " + std::to_string(i) + " on planet " + std::to_string(s.Planet));
        if (s.Planet == -1 || s.Destroyed != 0) {
            if (listed[static_cast<size_t>(i)] != 0)
                bad.push_back("ship " + std::to_string(i) + (s.Planet == -1 ? " in space" : " destroyed") +
                              " but listed");
            continue;
        }
        // The downed player's craft leaves its list when it crashes.
        if (i == PlayerShip && s.Downed != 0) continue;
        // A ship on a planet must be listed exactly once: 0 means it was lost from its cell, 2
        // that it was entered twice.
        if (listed[static_cast<size_t>(i)] != 1)
            bad.push_back("ship " + std::to_string(i) + " listed " +
                          std::to_string(listed[static_cast<size_t>(i)]) + " times");
    }
    index(PlayerShip, "PlayerShip");
    index(MissileLock.Target, "MissileLock.Target");
    index(SpaceMapSelection.Ship, "selected ship");
    for (const auto& slots : DefenceMissiles)
        for (const TDefenceMissile& m : slots)
            index(m.Target, "missile target");
    const TSpaceMapSelection& sel = SpaceMapSelection;
    if (sel.MissilePlanet < -1 || sel.MissilePlanet > 3 || sel.MissileSlot < -1 || sel.MissileSlot > 2)
        bad.push_back("selected missile out of range");
    if (AlienCounts.AliensAway < 0 || AlienCounts.AliensAtHome < 0) bad.push_back("alien count below 0");
    if (Particles.size() > kParticleBound) bad.push_back("particles unbounded");
    return bad;
}

// Raw bytes of the records go in, so a changed record layout changes the value, and hashes are
// comparable only between runs of the same build.
uint64_t HeadlessGame::Hash() const {
    uint64_t h = 1469598103934665603ull;
    h = Fnv(Ships.data(), Ships.size() * sizeof(TShip), h);
    h = Fnv(Particles.data(), Particles.size() * sizeof(TParticle), h);
    h = Fnv(DefenceMissiles, sizeof DefenceMissiles, h);
    h = Fnv(&AlienCounts, sizeof AlienCounts, h);
    h = Fnv(&MissileLock, sizeof MissileLock, h);
    h = Fnv(&AlienCity, sizeof AlienCity, h);
    h = Fnv(&GameEndState, sizeof GameEndState, h);
    // With the generator's state included, runs that drew random numbers differently can be told
    // apart even while their worlds still agree.
    h = Fnv(&RandSeed, sizeof RandSeed, h);
    h = Fnv(&TickCounter, sizeof TickCounter, h);
    for (const TPlanet& p : Planets) {
        // Takes the bytes of the planet record in front of Cells; a field placed after Cells would
        // not be covered.
        h = Fnv(&p, offsetof(TPlanet, Cells), h);
        // Only the Size by Size part of the grid counts, so a planet of size 20 adds 400 cells and
        // whatever lies beyond has no effect.
        for (i32 x = 0; x < p.Size; ++x)
            for (i32 z = 0; z < p.Size; ++z) {
                const TPlanetCell& c = p.Cells[x][z];
                h = Fnv(&c.Contamination, sizeof c.Contamination, h);
                // Reads two bytes from the address of Burning, which relies on Burning and
                // Destroyed being adjacent single bytes.
                h = Fnv(&c.Burning, 2, h); // Burning, Destroyed
            }
    }
    return h;
}

bool HeadlessGame::HasMessage(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the start of the text. An empty prefix
    // matches every message, so the result is then true as soon as one was recorded.
    return std::any_of(Messages.begin(), Messages.end(),
                       [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
}

} // namespace kvtest
