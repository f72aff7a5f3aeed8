/*
 * Moves the game between a planet's view and the space map. EnterPlanet needs a usable craft:
 * SelectPlayerCraft stores its index in PlayerShip, and without one the game state goes to the
 * space map instead. Both directions set the shared GameState, Camera and mouse state for the
 * screen that follows.
 */
#include "render/planet_entry.h"

#include "core/random.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "shell/game_window.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"

namespace kv {

bool SelectPlayerCraft(i32 planet) {
    PlayerShip = -1;
    for (i32 i = 0; i < static_cast<i32>(Ships.size()); ++i) {
        const TShip& s = Ships[static_cast<size_t>(i)];
        if (s.Planet == planet && s.IsCraft != 0 && s.Downed == 0 && s.Destroyed == 0) {
            PlayerShip = i;
            break;
        }
    }
    if (PlayerShip != -1 && planet == kAlienWorld) {
        TShip& s = ShipAt(PlayerShip);
        const i32 span = CheckedMul(CheckedSub(PlanetAt(kAlienWorld).Size, 1), 20);
        // Taken before the move: the ship must be removed from the cell it was listed in, while
        // CellX and CellZ change with the new position.
        const i32 oldX = s.CellX, oldZ = s.CellZ;
        s.X = Random(span);
        s.Z = Random(span);
        s.Y = 650.0;
        GameSetup.AntimatterDrive = 1;
        // Listed in the cell it now flies over, so the locators stay true.
        UpdateShipDerivedValues(PlayerShip);
        RemoveShipFromLocator(PlayerShip, s.Planet, oldX, oldZ);
        AddShipToLocator(PlayerShip, s.Planet, s.CellX, s.CellZ);
        s.Relocate = 0;
    }
    return PlayerShip != -1;
}

void EnterPlanet(i32 planet) {
    StoreMousePos();
    PlanetViewMouseReleased = 1;
    CurrentPlanet = planet;
    DrawPlanetMap(planet, -1, -1);
    if (!SelectPlayerCraft(planet)) {
        GameState = 3;
        return;
    }
    if (planet == kAlienWorld) {
        GameSetup.FinalAttackWarned = 0;
        GameSetup.FinalAttackSeconds = 300;
    }
    PreparePlanetTerrain(planet);
    // Reads the map surface that DrawPlanetMap painted above, so it must come after it.
    CopyPlanetMapToRadar(planet);
    GameState = 2;
    SetPlanetFog(planet, 1.0);
    const TShip& s = ShipAt(PlayerShip);
    // Wanted and actual values start equal, so the camera has no distance to travel. A craft at Y
    // 650 puts the eye at 900, and 230 back along Z.
    Camera.WantedEyeX = Camera.EyeX = s.X;
    Camera.WantedEyeY = Camera.EyeY = s.Y + 250;
    Camera.WantedEyeZ = Camera.EyeZ = s.Z - 230;
    Camera.WantedTargetX = Camera.TargetX = s.X;
    Camera.WantedTargetY = Camera.TargetY = s.Y;
    Camera.WantedTargetZ = Camera.TargetZ = s.Z;
    GameSetup.Fuel = 100.0;
    GameSetup.ReloadTicks = 0;
    ReleaseMouse();
    RestoreMousePos();
}

void LeaveToSpaceMap() {
    GameState = 3;
    DisableFog();
    Camera = SpaceMapCamera;
    // Every held button of the space map, so none fires on arrival.
    BackButtonArmed = 0;
    LaunchButtonArmed = 0;
    RotateButtonArmed = 0;
    EnterButtonArmed = 0;
    ShipConfigButtonArmed = 0;
    if (SpaceMapSelectionActive != 0)
        ReleaseMouse();
    else
        CaptureMouse();
    UpdateCamera(true);
    // In the planet view QueueRadarUpdate drops the changes of other planets, so their maps catch
    // up through this full repaint.
    for (i32 p = 0; p <= 4; ++p)
        DrawPlanetMap(p, -1, -1);
    GameState = kGameStateSpaceMap;
}

} // namespace kv
