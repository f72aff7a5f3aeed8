/*
 * Builds a new game in the global records, in an order that later steps depend on. StartNewGame
 * resets the view and end-of-game state, loads the world, chooses the planets in play, and then
 * arms missiles and places the alien city, both of which read the loaded ground. Ships are spawned
 * after the old list is emptied, the crafts are moved to their bases, and the ship locators are
 * filled after that. The loading window is optional and is redrawn by hand between steps, since
 * the main loop is blocked meanwhile.
 */
#include "shell/new_game.h"
#include "world/game_setup.h"

#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/planet_entry.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "render/space_map.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "simulation/contamination.h"
#include "simulation/ship_update.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "world/game_records.h"
#include "world/ground_height.h"
#include "world/particle_records.h"
#include "world/ship_locators.h"
#include "world/ship_spawning.h"
#include "world/world_file.h"

namespace kv {

namespace {

// Base parts 5 and up carry the missiles, while parts 0 to 4 are left to the crafts. There are
// three slots per planet, so count must not exceed 3.
void ArmMissiles(i32 planet, i32 count) {
    const TPlanet& p = PlanetAt(planet);
    // The slots are switched off first, so a count of 1 leaves the other two inactive.
    for (i32 k = 0; k < 3; ++k)
        At(At(DefenceMissiles, planet), k).Active = 0;
    for (i32 k = 0; k < count; ++k) {
        TDefenceMissile& m = At(At(DefenceMissiles, planet), k);
        const TBasePart& part = At(p.BaseParts, 5 + k);
        m.Active = 1;
        m.Planet = planet;
        // Base parts are stored in cells, and a cell is 20 world units wide: cell 30 lies at 600.
        m.X = 20.0 * part.X;
        m.Z = 20.0 * part.Z;
        m.Y = CellAt(p, part.X, part.Z).Height + 4.02;
        m.SpaceX = 0.0;
        m.SpaceY = 0.0;
        m.WantedPitch = -M_PI / 2;
        m.WantedYaw = 0.0;
        m.WantedRoll = 0.0;
        // The actual angles start equal to the wanted ones, so a waiting missile has no turn to
        // make.
        m.Pitch = m.WantedPitch;
        m.Yaw = m.WantedYaw;
        m.Roll = m.WantedRoll;
        m.Homing = 0;
        m.Target = -1;
    }
}

void PlaceAlienCity() {
    const TGameSetup& gs = GameSetup;
    // Gives cells 50 to 199, that is world positions 1000 to 3980, which keeps the city away from
    // the low edge of the map.
    const i32 cellX = Random(150) + 50;
    const i32 cellZ = Random(150) + 50;
    AlienCity.X = cellX * 20.0;
    AlienCity.Z = cellZ * 20.0;
    AliensCaptured = 0;
    AliensOnBoard = 0;
    // X and Z must be set before this, as the height is looked up at that point.
    AlienCity.Y = GetGroundHeight(kAlienWorld, Trunc(AlienCity.X), Trunc(AlienCity.Z));
    AlienCity.CityHP = gs.CityHP;
    AlienCity.ShieldUp = 1;
    AlienCity.ShieldFlash = 0;
    AlienCity.CityDestroyed = 0;
    AlienCity.EyeHP[0] = AlienCity.EyeHP[1] = gs.EyeHP;
    AlienCity.Rise = -120;
    AlienCity.VictoryReached = 0;
    AlienCity.EventTimer = gs.CityTimer;
    AlienCity.EyeCooldown[0] = AlienCity.EyeCooldown[1] = 0;
    AlienCity.SalvoPattern = -1;
    AlienCity.SalvoStep = 0;
    AlienCity.SalvoTimer = gs.SalvoReload;
    AlienCity.SalvoLastStep = 0;
    for (i32 u = 0; u < 4; ++u) {
        // Every unit draws its cell, whether or not it takes part.
        i32 cx, cz;
        PickAlienWorldEdgeCell(cx, cz);
        AlienCity.PowerUnitX[u] = 20.0 * cx;
        AlienCity.PowerUnitZ[u] = 20.0 * cz;
        AlienCity.PowerUnitY[u] =
            GetGroundHeight(kAlienWorld, Trunc(AlienCity.PowerUnitX[u]), Trunc(AlienCity.PowerUnitZ[u])) +
            45.0;
        // Unit 0 takes part whatever the setting. With PowerUnits at 2, units 0 and 1 get their
        // hit points and units 2 and 3 are marked absent with -1.
        AlienCity.PowerUnitHP[u] = (u >= 1 && gs.PowerUnits < u + 1) ? -1 : gs.PowerUnitHP;
        AlienCity.EffectOn[u] = 0;
    }
}

} // namespace

void PutCraftsOnBases() {
    // One counter per planet, so the crafts of different planets are numbered independently
    // whatever their order in Ships.
    i32 counters[kPlanetCount] = {};
    const i32 count = static_cast<i32>(Ships.size());
    for (i32 i = 0; i < count; ++i) {
        if (Ships[i].Planet == -1 || Ships[i].IsCraft == 0) continue;
        i32& k = At(counters, Ships[i].Planet);
        const TPlanet& p = PlanetAt(Ships[i].Planet);
        const TBasePart& part = At(p.BaseParts, k);
        const i32 degrees = Random(360);
        TShip& s = Ships[i];
        s.X = 20.0 * part.X;
        s.Z = 20.0 * part.Z;
        s.Y = CellAt(p, part.X, part.Z).Height + 1.02;
        // This is the level attitude: the planet view measures tilt from the same angle.
        s.WantedPitch = -M_PI / 2;
        s.WantedYaw = DegToRad(degrees);
        s.WantedRoll = 0.0;
        s.Landed = 1;
        // Stops at 4 because the parts after it hold missiles; a sixth craft on a planet therefore
        // shares part 4 with the fifth.
        k = std::min(k + 1, 4);
    }
}

namespace {

// Fields of the main window that a new game starts from.
void ResetMainWindowForNewGame() {
    SpaceMapPointer = TSpaceMapPointer{0.0, 0.0};
    PlanetCheck.Planet = 0;
    PlanetCheck.Countdown = 300;
    EndButtonArmed = 0;
    LaunchButtonArmed = 0;
    CraftButtonArmed = 0;
    BackButtonArmed = 0;
    RotateButtonArmed = 0;
    EnterButtonArmed = 0;
    ShipConfigButtonArmed = 0;
    SpaceMapSelectionActive = 0;
    SpaceMapSelection = TSpaceMapSelection{-1, -1, -1, -1};
}

} // namespace

void CreateLoadingWindow(int32_t maxPosition) {
    const IDisplayControl& d = *GameWindow.DXDisplay;
    CreateGUIObject(KindWindow, "LOADING", d.Width() / 2 - 300, d.Height() / 2 - 40, "STARTING A NEW GAME",
                    "", "", "", true, 600, 80);
    // No corner button: the window goes only when the caller clears the GUI.
    SetGUIState("LOADING", -1);
    CreateGUIObject(KindProgressBar, "PROGE", 20, 40, "", "", "LOADING", "", false, 560, 90);
    SetGUIShowText("PROGE", true);
    SetGUIMin("PROGE", 0);
    SetGUIMax("PROGE", maxPosition);
    SetGUIPosition("PROGE", 0);
}

void ShowProgressStep(int32_t position) {
    IDisplayControl& d = *GameWindow.DXDisplay;
    SetGUIPosition("PROGE", position);
    d.FillBackBuffer(0);
    ProcessGUI();
    d.Flip();
}

void StartNewGame(bool showProgress) {
    const TGameSetup& gs = GameSetup;
    if (showProgress) ClearGUI();
    ClearMissionInfo();
    if (showProgress) {
        GameWindow.DXDisplay->FillBackBuffer(0);
        // The bar's length matches the last step shown below: 10 starting aliens give a maximum of
        // 17, and the final step is 17 too.
        CreateLoadingWindow(CheckedAdd(gs.StartAliens, 7));
    }
    ClearMessages(false);
    CurrentPlanet = 0;
    StarAngle = 0.0;
    PlayerShip = 0;
    // Only the wanted points: the map camera glides there from where it stands.
    SpaceMapCamera.WantedEyeX = 1200;
    SpaceMapCamera.WantedEyeY = 2400;
    SpaceMapCamera.WantedEyeZ = 0;
    SpaceMapCamera.WantedTargetX = 1200;
    SpaceMapCamera.WantedTargetY = 0;
    SpaceMapCamera.WantedTargetZ = SpaceMapCamera.WantedEyeZ + 1200;
    ResetMainWindowForNewGame();
    RadarUpdatePlanet = 0;
    ParticleSerial = 0;
    if (showProgress) ShowProgressStep(1);
    GameEndState.Victory = 0;
    GameEndState.VictoryAngle = 0;
    GameEndState.VictoryMark = 0;
    GameEndState.Defeat = 0;
    LoadWorld(DataFolder);
    for (TRadarUpdateList& queue : RadarUpdates)
        queue.clear();

    for (TPlanet& p : Planets)
        p.NotInGame = 1;
    // Keeps the last index within 0 to 3. A PlanetCount of 3 gives 2, so planets 0, 1 and 2 are in
    // play; 0 still leaves planet 0 in play, and 9 is held to four planets.
    const i32 lastInGame = std::min(std::max(0, CheckedSub(gs.PlanetCount, 1)), 3);
    for (i32 p = 0; p <= lastInGame; ++p) {
        Planets[p].NotInGame = 0;
        if (gs.StartContamination >= 1) SeedContamination(p, gs.StartContamination);
    }
    LoadGraphics3D();
    PreparePlanetTerrain(CurrentPlanet);
    for (u8& none : NoCraftOnPlanet)
        none = 0;

    // Every slot is freed first, so no slot of an earlier game flies on in this one with an index
    // into the old ship list.
    for (auto& planetSlots : DefenceMissiles)
        for (TDefenceMissile& m : planetSlots) {
            m.Active = 0;
            m.Target = -1;
            m.Homing = 0;
        }
    for (i32 p = 0; p < kPlanetCount; ++p) {
        TPlanet& planet = Planets[p];
        planet.OrbitX = -1.0;
        planet.OrbitZ = -1.0;
        // Planets out of play draw an angle as well, so the number of draws in this loop does not
        // depend on PlanetCount.
        const i32 degrees = Random(360);
        planet.OrbitAngle = DegToRad(degrees);
        DrawPlanetMap(p, -1, -1);
        // Step 1 has been shown already, so planet 0 shows step 2.
        if (showProgress) ShowProgressStep(p + 2);
        if (p < 4 && planet.NotInGame == 0) ArmMissiles(p, gs.MissilesPerPlanet);
        if (planet.NotInGame != 0) {
            planet.SkyR = 20;
            planet.SkyG = 20;
            planet.SkyB = 20;
        }
    }
    PlaceAlienCity();
    UpdatePlanetOrbits();
    // Emptied before spawning, so the new ships are numbered from 0.
    Ships.clear();
    Particles.clear();
    SpawnStartingShips(showProgress);
    ClearShipLocators();
    if (showProgress) ShowProgressStep(CheckedAdd(gs.StartAliens, 7));
    AlienCounts.LaunchTimer = 0;
    CountAliens();
    UpdateShips();
    CopyPlanetMapToRadar(CurrentPlanet);
    LeaveToSpaceMap();
    CaptureMouse();
    PutCraftsOnBases();
    // Refills the locators emptied above, once spawning and the placing on bases are over.
    RegisterShipsInLocators();
    AddMissionBriefing();
}

} // namespace kv
