/*
 * Puts the game's global state back by calling the reset of one module after another, grouped by
 * world, gui, simulation, render, screens, files and shell. It holds no state itself, so a module
 * with new global state needs its own reset added to this list.
 */
#include "support/game_state.h"

#include "core/random.h"
#include "files/save_slots.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pixel_core.h"
#include "gui/settings_record.h"
#include "render/camera.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "render/space_map.h"
#include "screens/file_selector.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "simulation/ship_update.h"
#include "world/game_records.h"
#include "world/game_setup.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_spawning.h"

namespace kvtest {

void ResetAllGameState() {
    // Seeded first, so any random draw made during the resets starts from the same point.
    kv::SetRandSeed(0);
    // world
    kv::ResetGameSetup();
    kv::ResetGameRecords();
    kv::ResetPlanets();
    kv::ResetShips();
    // The locators hold indices into the ship list, so entries kept past the ship reset would
    // point at ships that are gone.
    kv::ClearShipLocators();
    kv::ResetParticles();
    // gui
    kv::ResetInputState();
    kv::ResetSettings();
    kv::ClearGUI();
    kv::ResetPixelCore();
    // simulation
    kv::ResetShipUpdate();
    kv::ResetAlienCity();
    // render
    kv::ResetCamera();
    kv::ResetPlanetScene();
    kv::ResetPlanetMaps();
    kv::ResetSpaceMap();
    // screens
    kv::ResetMessageTicker();
    kv::ResetMissionInfo();
    kv::ResetFileSelector();
    // files
    kv::ResetSaveSlots();
    // shell: the main window with harmless services, and its fields (world/main_state.h)
    kv::ResetGameWindow();
}

} // namespace kvtest
