/*
 * Gives the rest of the program one object through which to call the game's simulation, screens,
 * rendering and GUI. The TGameCalls methods hold no logic or state of their own: each passes
 * control to the function of the same name in namespace kv, and results come straight back.
 * RealGameCalls hands out the single shared instance. Rules on call order therefore come from the
 * functions behind the methods, not from this layer.
 */
#include "shell/game_calls.h"

#include "core/game_error.h"
#include "core/random.h"
#include "files/release_check.h"
#include "files/text_render_check.h"
#include "gui/edit_box.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/picture_collection.h"
#include "gui/pictures.h"
#include "platform/device3d.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/planet_entry.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "screens/command_dispatcher.h"
#include "screens/file_selector.h"
#include "screens/game_windows.h"
#include "screens/key_binding_window.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "screens/new_game_window.h"
#include "shell/frames.h"
#include "shell/new_game.h"
#include "simulation/alien_city.h"
#include "simulation/alien_transport.h"
#include "simulation/contamination.h"
#include "simulation/defence_missiles.h"
#include "simulation/mission_state.h"
#include "simulation/particles.h"
#include "simulation/ship_destruction.h"
#include "simulation/ship_update.h"
#include "world/game_records.h"
#include "world/main_state.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

// The kv:: prefix is essential here and in the methods below: inside the class the bare name finds
// the method itself, which would then call itself without end.
void TGameCalls::UpdateShips() {
    kv::UpdateShips();
}
void TGameCalls::UpdateDefenceMissiles() {
    kv::UpdateDefenceMissiles();
}
void TGameCalls::ProcessRadarUpdates() {
    kv::ProcessRadarUpdates();
}
void TGameCalls::UpdateContamination() {
    kv::UpdateContamination();
}
// The reference is handed on, so results are written straight into the caller's object and there
// is nothing to return.
void TGameCalls::ComputePlanetStats(int32_t planet, TPlanetStats& stats) {
    kv::ComputePlanetStats(planet, stats);
}
void TGameCalls::CheckMissionState() {
    kv::CheckMissionState();
}
void TGameCalls::GameOver(int32_t reason) {
    kv::GameOver(reason);
}
void TGameCalls::UpdateParticles() {
    kv::UpdateParticles();
}

void TGameCalls::MainMenuFrame() {
    kv::MainMenuFrame();
}
void TGameCalls::PlanetViewFrame() {
    kv::PlanetViewFrame();
}
void TGameCalls::SpaceMapFrame() {
    kv::SpaceMapFrame();
}

void TGameCalls::ShowMainMenu() {
    kv::ShowMainMenu();
}
// Meant for ticks in which the new-game window is open, as it reads that window's combos and
// rewrites GameSetup from them.
void TGameCalls::UpdateNewGameSettings() {
    kv::UpdateNewGameSettings();
}
void TGameCalls::ShowGameOptions() {
    kv::ShowGameOptions();
}
void TGameCalls::DrawMessages() {
    kv::DrawMessages();
}
void TGameCalls::AddMessage(const std::string& text, bool dropWhenEnded) {
    kv::AddMessage(text, dropWhenEnded);
}
void TGameCalls::DrawFileSelector() {
    kv::DrawFileSelector();
}
// The caller has to save the scroll position before the tick's GUI pass and hand it in here; the
// value after the pass may no longer fit the labels already on screen.
void TGameCalls::DrawMissionInfoRows(int32_t prevTopRow) {
    kv::DrawMissionInfoRows(prevTopRow);
}
void TGameCalls::DrawWeaponInfo() {
    kv::DrawWeaponInfo();
}
void TGameCalls::HandleGUIEvents() {
    kv::HandleGUIEvents();
}
void TGameCalls::ShowMissionInfo() {
    kv::ShowMissionInfo();
}
void TGameCalls::AssignFunctionKey(int32_t slot, int32_t key) {
    kv::AssignFunctionKey(slot, key);
}
void TGameCalls::DetectTextRenderMode() {
    kv::DetectTextRenderMode();
}
void TGameCalls::UpdateReleaseCheck() {
    kv::UpdateReleaseCheck();
}
void TGameCalls::StartNewGame(bool showProgress) {
    kv::StartNewGame(showProgress);
}

void TGameCalls::UpdateCamera(bool snap) {
    kv::UpdateCamera(snap);
}
void TGameCalls::SetPlanetFog(int32_t planet, double factor) {
    kv::SetPlanetFog(planet, factor);
}
void TGameCalls::SetViewTransform() {
    kv::SetViewTransform();
}
void TGameCalls::LoadGraphics3D() {
    kv::LoadGraphics3D();
}
void TGameCalls::DisableFog() {
    kv::DisableFog();
}
void TGameCalls::DrawPlanetMap(int32_t planet, int32_t x, int32_t y) {
    kv::DrawPlanetMap(planet, x, y);
}
void TGameCalls::CopyPlanetMapToRadar(int32_t planet) {
    kv::CopyPlanetMapToRadar(planet);
}
void TGameCalls::PreparePlanetTerrain(int32_t planet) {
    kv::PreparePlanetTerrain(planet);
}
void TGameCalls::CreatePlanetMapSurface(int32_t index, int32_t width, int32_t height) {
    kv::CreatePlanetMapSurface(index, width, height);
}
void TGameCalls::FreeGraphics3D() {
    kv::FreeGraphics3D();
}

// The GUI queries find their object by name, so the caller's spelling has to be the one used when
// the object was created.
bool TGameCalls::IsWindowOpen(const std::string& name) {
    return kv::IsWindowOpen(name);
}
int32_t TGameCalls::GetGUIPosition(const std::string& name) {
    return kv::GetGUIPosition(name);
}
void TGameCalls::ProcessGUI() {
    kv::ProcessGUI();
}
void TGameCalls::DrawImage(int32_t x, int32_t y, int32_t image, int32_t pattern, int32_t alpha) {
    kv::DrawImage(x, y, image, pattern, alpha);
}
void TGameCalls::DrawTextCentered(int32_t x, int32_t y, const std::string& text, int32_t font) {
    kv::DrawTextCentered(x, y, text, font);
}
std::string TGameCalls::GetKeyName(int32_t key) {
    return kv::GetKeyName(key);
}
void TGameCalls::LoadPictureCollection(const std::string& path) {
    kv::LoadPictureCollection(path);
}
// The one method that supplies an argument itself: the folder comes from the global DataFolder,
// which has to be set before this call.
void TGameCalls::LoadSystemFonts() {
    kv::LoadSystemFonts(DataFolder);
}

void TGameCalls::Randomize() {
    kv::Randomize();
}

TGameCalls& RealGameCalls() {
    // Constructed on the first call and kept until the program ends, so the returned reference may
    // be stored and refers to the same object for each caller.
    static TGameCalls calls;
    return calls;
}

void TGameCalls::DrawPlanetView() {
    kv::DrawPlanetView();
}
void TGameCalls::TurnRadarDishes(int32_t planet) {
    kv::TurnRadarDishes(planet);
}
void TGameCalls::LeaveToSpaceMap() {
    kv::LeaveToSpaceMap();
}
bool TGameCalls::SelectPlayerCraft(int32_t planet) {
    return kv::SelectPlayerCraft(planet);
}
void TGameCalls::UpdatePanelPlanetStats(int32_t planet) {
    kv::UpdatePanelPlanetStats(planet);
}
void TGameCalls::DestroyShip(int32_t ship, bool downOnly) {
    kv::DestroyShip(ship, downOnly);
}
bool TGameCalls::FindTransportableAlien(int32_t planet, int32_t cellX, int32_t cellZ, bool take) {
    return kv::FindTransportableAlien(planet, cellX, cellZ, take);
}
bool TGameCalls::TransportAlienToShip() {
    return kv::TransportAlienToShip();
}
std::string TGameCalls::GetResearchText(int32_t index) {
    // The kv function delivers its text through a reference parameter, while this method returns
    // it. The local string starts empty, so that is the result if the function leaves it
    // untouched.
    std::string text;
    kv::GetResearchText(index, text);
    return text;
}
// Adds to the rows already in the store, in contrast to AddAlienWorldObjective below, which
// replaces them. When both are wanted, the objective has to come first or the added rows are lost.
void TGameCalls::AddMissionInfo(const std::vector<std::string>& texts, bool openWindow, bool clearNewMarks) {
    kv::AddMissionInfo(texts, openWindow, clearNewMarks);
}
void TGameCalls::AddAlienWorldObjective() {
    kv::AddAlienWorldObjective();
}
void TGameCalls::LaunchDefenceMissile(int32_t planet, int32_t targetShip) {
    kv::LaunchDefenceMissile(planet, targetShip);
}
void TGameCalls::ShowShipConfig() {
    kv::ShowShipConfig();
}
bool TGameCalls::CloseGUIWindow(const std::string& name) {
    return kv::CloseGUIWindow(name);
}

} // namespace kv
