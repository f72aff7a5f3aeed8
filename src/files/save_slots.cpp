/*
 * Saves the running game to a slot folder and loads it back. Saving gathers the game's globals
 * into six memory blocks, writes them as temporary files, flushes those and renames them to their
 * final names. Loading reads the six files into a separate TSlotData, checks them, and only then
 * lays them over a newly started game. SaveHeader links the two directions: a load or a successful
 * save replaces it, and the next save starts from it. The frame timer is off while a slot is
 * written and while a loaded slot is applied, so no frame should see a half-copied game.
 */
#include "files/save_slots.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <vector>

#include "core/record_file.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "platform/truetype.h"
#include "render/graphics3d.h"
#include "render/planet_entry.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "render/shadows.h"
#include "screens/game_windows.h"
#include "screens/message_ticker.h"
#include "screens/mission_info.h"
#include "shell/game_window.h"
#include "shell/new_game.h"
#include "simulation/alien_city.h"
#include "simulation/ship_update.h"
#include "world/main_state.h"
#include "world/particle_records.h"
#include "world/planet.h"
#include "world/ship_locators.h"
#include "world/ship_records.h"
#include "world/ship_spawning.h"

namespace kv {

TSaveHeader SaveHeader;
bool (*SaveWriteFault)(int32_t file) = nullptr;

namespace {

constexpr std::size_t kPlanetsBytes = sizeof(TPlanet) * kPlanetCount;
constexpr const char* kTempSuffix = ".tmp";

// The date in the system's short date format, a blank, the time in its long time format.
std::string SaveTimeText() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // Without a local time the save still goes ahead, with an empty date text.
    if (!local) return "";
    std::locale system = std::locale::classic();
    try {
        system = std::locale("");
    } catch (const std::exception&) {
        // No usable locale in the environment: the classic formats.
    }
    // The kv:: is needed: the overload without parameters in this unnamed namespace hides the one
    // with two.
    return kv::SaveTimeText(*local, system);
}

// Fills only the named values, so the caller passes a copy of SaveHeader to keep the reserved
// bytes. A field added here also needs its line in RestoreFromHeader, or it is saved but not
// restored.
void FillSaveHeader(TSaveHeader& h) {
    h.GameState = GameState;
    h.GameSetup = GameSetup;
    h.GameEndState = GameEndState;
    h.Camera = Camera;
    h.SpaceMapCamera = SpaceMapCamera;
    h.SpaceMapPointerX = SpaceMapPointer.X;
    h.SpaceMapPointerZ = SpaceMapPointer.Z;
    h.AlienCity = AlienCity;
    h.CurrentPlanet = CurrentPlanet;
    h.PlanetViewMouseReleased = PlanetViewMouseReleased;
    h.SpaceMapSelectionActive = SpaceMapSelectionActive;
    h.SelectionPlanet = SpaceMapSelection.Planet;
    h.SelectionShip = SpaceMapSelection.Ship;
    h.SelectionMissilePlanet = SpaceMapSelection.MissilePlanet;
    h.SelectionMissileSlot = SpaceMapSelection.MissileSlot;
    h.ParticleSerial = ParticleSerial;
    h.MissileLock = MissileLock;
    h.PlayerShip = PlayerShip;
    h.AlienCityFrame = AlienCityFrame;
    h.FogFactor = FogFactor;
    h.SaveText = SaveTimeText();
    h.AliensCaptured = AliensCaptured;
    h.AliensOnBoard = AliensOnBoard;
    h.PlanetCheckCountdown = PlanetCheck.Countdown;
    h.PlanetCheckPlanet = PlanetCheck.Planet;
}

// What the load restores from the header, after entering the saved view.
void RestoreFromHeader(const TSaveHeader& h) {
    // GameState and CurrentPlanet are left out because ApplySlot must set them earlier, to know
    // which view to enter. SaveText only describes the file and has no global to go back to.
    GameSetup = h.GameSetup;
    GameEndState = h.GameEndState;
    Camera = h.Camera;
    SpaceMapCamera = h.SpaceMapCamera;
    SpaceMapPointer.X = h.SpaceMapPointerX;
    SpaceMapPointer.Z = h.SpaceMapPointerZ;
    AlienCity = h.AlienCity;
    PlanetViewMouseReleased = h.PlanetViewMouseReleased;
    SpaceMapSelectionActive = h.SpaceMapSelectionActive;
    SpaceMapSelection.Planet = h.SelectionPlanet;
    SpaceMapSelection.Ship = h.SelectionShip;
    SpaceMapSelection.MissilePlanet = h.SelectionMissilePlanet;
    SpaceMapSelection.MissileSlot = h.SelectionMissileSlot;
    ParticleSerial = h.ParticleSerial;
    MissileLock = h.MissileLock;
    PlayerShip = h.PlayerShip;
    AlienCityFrame = h.AlienCityFrame;
    FogFactor = h.FogFactor;
    AliensCaptured = h.AliensCaptured;
    AliensOnBoard = h.AliensOnBoard;
    PlanetCheck.Countdown = h.PlanetCheckCountdown;
    PlanetCheck.Planet = h.PlanetCheckPlanet;
}

bool WriteSlot(int32_t slot) {
    if (slot < 0 || slot >= kSaveSlotCount) return false;
    const std::string folder = SaveSlotFolder(slot);
    // Only the last level: without "Saved Games" the save fails.
    if (!MakeDir(folder)) return false;

    // The game keeps these missiles planet first, the file slot first. Slot 1 of planet 2 goes to
    // record 4 * 1 + 2 = 6; ApplySlot turns the order back with the same formula.
    TDefenceMissile missiles[kSaveMissileRecords];
    for (i32 k = 0; k < 3; ++k)
        for (i32 p = 0; p < 4; ++p)
            missiles[4 * k + p] = DefenceMissiles[p][k];
    // The save text is of the moment of writing; the reserved bytes stay as the last load left them.
    TSaveHeader header = SaveHeader;
    FillSaveHeader(header);
    // The index in this list also picks the file name, so the order must match kSaveFileNames.
    const FilePiece contents[kSaveFileCount] = {
        {Ships.data(), Ships.size() * sizeof(TShip)},
        {Particles.data(), Particles.size() * sizeof(TParticle)},
        {static_cast<const void*>(Planets), kPlanetsBytes},
        {missiles, sizeof missiles},
        {&header, sizeof header},
        {&MissionInfo, sizeof MissionInfo},
    };

    TSyncedFiles temps;
    for (int32_t i = 0; i < kSaveFileCount; ++i) {
        FilePiece piece = contents[i];
        // A simulated fault still writes the first half of the piece, 660 of the header's 1320
        // bytes for example, and then counts as a failure even if that write succeeded.
        const bool fault = SaveWriteFault && SaveWriteFault(i);
        if (fault) piece.size /= 2;
        if (!temps.Write(folder + kSaveFileNames[i] + kTempSuffix, piece.data, piece.size) || fault)
            return false;
    }
    // The data must be on disk before the first rename, or a crash could leave a final name on a
    // file whose contents never arrived.
    if (!temps.Sync()) return false;
    for (int32_t i = 0; i < kSaveFileCount; ++i) {
        const std::string name = folder + kSaveFileNames[i];
        if (!RenameFile(name + kTempSuffix, name)) {
            for (int32_t k = i; k < kSaveFileCount; ++k)
                RemoveFile(folder + kSaveFileNames[k] + kTempSuffix);
            return false;
        }
    }
    SyncFolder(folder);
    // Replaced only after the last rename, so a failed save leaves the previous header, reserved
    // bytes included, as the base for the next attempt.
    SaveHeader = header;
    return true;
}

// A slot as read from its files, before anything of the game is touched.
struct TSlotData {
    std::vector<TShip> Ships;
    std::vector<TParticle> Particles;
    std::unique_ptr<TPlanet[]> Planets{new TPlanet[kPlanetCount]};
    TDefenceMissile Missiles[kSaveMissileRecords];
    TSaveHeader Header;
    TMissionInfo MissionInfo;
};

// A short file gives false with the array partly overwritten, which does no harm because it
// belongs to TSlotData and not to the game. Bytes past the last planet are ignored.
bool ReadPlanets(const std::string& path, TPlanet* planets) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const std::size_t n = std::fread(static_cast<void*>(planets), 1, kPlanetsBytes, f);
    std::fclose(f);
    return n == kPlanetsBytes;
}

// The 64-bit parameters let counts, indices and bounds such as ships - 1 be compared without
// overflow or sign trouble.
bool InRange(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v <= hi;
}

// Rejects NaN as well as both infinities.
bool Finite(std::initializer_list<f64> values) {
    for (f64 v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Size is checked first because the later limits use it. Cells are checked over the whole grid,
// while radar stations and base parts must lie inside the planet's own Size: with Size 2 only
// cells 0 and 1 pass.
bool PlanetValid(const TPlanet& p) {
    if (!InRange(p.Size, 2, kGridSize)) return false;
    for (const auto& column : p.Cells)
        for (const TPlanetCell& c : column)
            if (!InRange(c.RadarIndex, -1, kRadarStationCount - 1)) return false;
    for (const TRadarStation& r : p.RadarStations)
        if (!InRange(r.CellX, 0, p.Size - 1) || !InRange(r.CellZ, 0, p.Size - 1)) return false;
    for (const TBasePart& b : p.BaseParts)
        if (!InRange(b.X, 0, p.Size - 1) || !InRange(b.Z, 0, p.Size - 1)) return false;
    return true;
}

// The planets must already have passed PlanetValid, since the position limit comes from their
// Size.
bool ShipValid(const TShip& s, const TPlanet* planets) {
    if (s.Kind != kKindCraft && s.Kind != kKindDrone && s.Kind != kKindDestroyer &&
        s.Kind != kKindInfiltrator)
        return false;
    if (!InRange(s.Planet, -1, kPlanetCount - 1) || !InRange(s.TargetPlanet, -1, kPlanetCount - 1))
        return false;
    if (!Finite({s.X, s.Y, s.Z, s.TargetX, s.TargetZ, s.SpaceX, s.SpaceY, s.VelX, s.VelY, s.VelZ}))
        return false;
    // Every planet has the whole grid of cell lists; a target cell outside it could not be released.
    if (!InRange(s.TargetCellX, 0, kGridSize - 1) || !InRange(s.TargetCellZ, 0, kGridSize - 1)) return false;
    // A ship on no planet has no Size to be measured against, and -1 must not index the array
    // below.
    if (s.Planet == -1) return true;
    // The movers keep a ship between -10 and 20 Size - 11 on both axes.
    const f64 limit = 20.0 * planets[s.Planet].Size - 10.0;
    // For Size 2 the limit is 30, one above the 29 the movers can reach. Height is not limited
    // here, only required to be finite.
    return s.X >= -10.0 && s.X <= limit && s.Z >= -10.0 && s.Z <= limit;
}

// Unlike a ship, a particle must be on a planet, so -1 is refused.
bool ParticleValid(const TParticle& p) {
    return InRange(p.Kind, kParticlePlayerShot, kParticleAlienShot) &&
           InRange(p.Planet, 0, kPlanetCount - 1) && InRange(p.Serial, 0, 9) &&
           Finite({p.X, p.Y, p.Z, p.VelX, p.VelY, p.VelZ});
}

bool HeaderValid(const TSaveHeader& h, int64_t ships) {
    // With no ships this is -1, so the player's ship, the missile lock and the selected ship must
    // then all be -1, meaning none.
    const int64_t lastShip = ships - 1;
    // CurrentPlanet must be a real planet even in the space map, because ApplySlot prepares its
    // terrain and radar map in either view. The missile selection limits, 3 and 2, match the four
    // planets and three slots of DefenceMissiles.
    return InRange(h.GameState, kGameStatePlanetView, kGameStateSpaceMap) &&
           InRange(h.CurrentPlanet, 0, kPlanetCount - 1) && InRange(h.PlayerShip, -1, lastShip) &&
           InRange(h.MissileLock.Target, -1, lastShip) && InRange(h.SelectionPlanet, -1, kPlanetCount - 1) &&
           InRange(h.SelectionShip, -1, lastShip) && InRange(h.SelectionMissilePlanet, -1, 3) &&
           InRange(h.SelectionMissileSlot, -1, 2) && InRange(h.AlienCityFrame, 0, 11) &&
           InRange(h.PlanetCheckPlanet, 0, kPlanetCount - 1) && InRange(h.ParticleSerial, 0, 9);
}

// Reads the six files and checks every value the game indexes with; false when any is missing,
// short or out of range.
bool ReadSlot(const std::string& folder, TSlotData& d) {
    auto path = [&](int32_t file) { return folder + kSaveFileNames[file]; };
    if (!ReadRecordsToEnd(path(kSaveShipsFile), d.Ships)) return false;
    if (!ReadRecordsToEnd(path(kSaveParticlesFile), d.Particles)) return false;
    if (!ReadPlanets(path(kSavePlanetsFile), d.Planets.get())) return false;
    if (!ReadRecordBytes(path(kSaveMissilesFile), d.Missiles, sizeof d.Missiles)) return false;
    if (!ReadRecord(path(kSaveHeaderFile), d.Header)) return false;
    if (!ReadRecord(path(kSaveMissionInfoFile), d.MissionInfo)) return false;

    // The ships are read before the header is checked because the header's ship indices are
    // limited by their number.
    const int64_t ships = static_cast<int64_t>(d.Ships.size());
    if (!HeaderValid(d.Header, ships)) return false;
    // Planets come before ships, as ShipValid relies on their Size.
    for (i32 p = 0; p < kPlanetCount; ++p)
        if (!PlanetValid(d.Planets[p])) return false;
    for (const TShip& s : d.Ships)
        if (!ShipValid(s, d.Planets.get())) return false;
    for (const TParticle& p : d.Particles)
        if (!ParticleValid(p)) return false;
    for (const TDefenceMissile& m : d.Missiles)
        if (!InRange(m.Target, -1, ships - 1) || !InRange(m.Planet, -1, 3)) return false;
    return InRange(d.MissionInfo.RowCount, 0, 500);
}

// Step by step behind the progress window: the bar, a black back buffer, the GUI, the flip.
void DrawLoadingScreen() {
    IDisplayControl& d = *GameWindow.DXDisplay;
    d.FillBackBuffer(0);
    ProcessGUI();
    d.Flip();
}

// The shared way out of a failed load; it returns false so that callers can return its result
// directly. The timer is switched on here because an exception may come out of ApplySlot after it
// was switched off.
bool FailLoad() {
    InputState.GUIEventName = "";
    GameState = kGameStateMainMenu;
    ClearGUI();
    ShowMainMenu();
    GameWindow.SystemTimer->SetEnabled(true);
    ReleaseMouse();
    return false;
}

// Expects data that ReadSlot has accepted and checks nothing itself. The new game is started
// first, so the slot's contents overwrite its ships, planets and setup rather than the other way
// round.
void ApplySlot(const TSlotData& d) {
    GameWindow.SystemTimer->SetEnabled(false);
    SetDefaultGameSetup();
    StartNewGame(false);
    ClearShipLocators();
    ShowProgressStep(1);

    ClearMessages(false);
    Ships = d.Ships;
    ShowProgressStep(2);
    Particles = d.Particles;
    ShowProgressStep(3);
    for (i32 p = 0; p < kPlanetCount; ++p) {
        // Planet p reports step 4 + p, which fits between step 3 for the particles and step 9 for
        // the missiles.
        std::memcpy(static_cast<void*>(&Planets[p]), &d.Planets[p], sizeof(TPlanet));
        ShowProgressStep(4 + p);
    }
    for (i32 k = 0; k < 3; ++k)
        for (i32 p = 0; p < 4; ++p)
            DefenceMissiles[p][k] = d.Missiles[4 * k + p];
    ShowProgressStep(9);
    // Taken over whole, reserved bytes included, so that the next save writes those bytes back
    // unchanged.
    SaveHeader = d.Header;
    MissionInfo = d.MissionInfo;
    ShowProgressStep(10);

    GameState = SaveHeader.GameState;
    CurrentPlanet = SaveHeader.CurrentPlanet;
    if (GameState == kGameStatePlanetView) {
        EnterPlanet(CurrentPlanet);
        // Entering the alien world flies the craft to a random point; a loaded game keeps it
        // where it was saved.
        Ships = d.Ships;
    } else if (GameState == kGameStateSpaceMap) {
        LeaveToSpaceMap();
    }
    // Comes after the view is entered so that the camera, selection and fog values end up as
    // saved, whatever entering the view set.
    RestoreFromHeader(SaveHeader);
    // Not stored: counted from the loaded ships, so the launch limits act on this game.
    CountAliens();

    UpdateShips();
    // The slot holds no map images, so every planet's map is drawn anew from the loaded records,
    // and the current one before it is copied to the radar.
    for (i32 p = 0; p < kPlanetCount; ++p)
        DrawPlanetMap(p, -1, -1);
    PreparePlanetTerrain(CurrentPlanet);
    CopyPlanetMapToRadar(CurrentPlanet);
    // The pool was made for the new game's ships.
    CreateShadowTextures();
    ClearGUI();
    DrawLoadingScreen();
    if (GameState == kGameStateSpaceMap)
        DisableFog();
    else
        SetPlanetFog(CurrentPlanet, 1.0);
    if (GameState == kGameStateMainMenu)
        ShowMainMenu();
    else
        ShowGameOptions();
    // Empties the lists first: the ship pass above left entries of its own.
    RegisterShipsInLocators();
    // Last but for the mouse, so that frames resume only when ships, maps, fog and windows all
    // belong to the loaded game.
    GameWindow.SystemTimer->SetEnabled(true);
    ReleaseMouse();
}

} // namespace

// Formats in wide characters so that each one can be looked up in Windows-1252. A single character
// without a place there discards the whole text and formats it again in the classic locale, as a
// Japanese date with its year sign would need.
std::string SaveTimeText(const std::tm& time, const std::locale& system) {
    std::wostringstream wide;
    wide.imbue(system);
    wide << std::put_time(&time, L"%x %X");
    std::string out;
    for (wchar_t c : wide.str()) {
        // Control characters are treated as having no place, so they also lead to the classic
        // formats.
        const int code = (c < 0x20 || c == 0x7F) ? -1 : plat::UnicodeToCp1252(char32_t(c));
        // The comparison ends the recursion: if the classic text itself holds such a character,
        // what was converted before it is returned.
        if (code < 0)
            return system == std::locale::classic() ? out : SaveTimeText(time, std::locale::classic());
        out += static_cast<char>(code);
    }
    return out;
}

// Does not check the slot number; WriteSlot and LoadGame do that before they call it.
std::string SaveSlotFolder(int32_t slot) {
    return GameWindow.Host->ExeFolder() + "System/Saved Games/SaveGame" + std::to_string(slot) + "/";
}

bool SaveGame(int32_t slot) {
    GameWindow.SystemTimer->SetEnabled(false);
    bool saved = false;
    // Exceptions stop here and become a failed save, so the timer is switched on again on every
    // path.
    try {
        saved = WriteSlot(slot);
    } catch (const std::exception&) {
        saved = false;
    }
    GameWindow.SystemTimer->SetEnabled(true);
    return saved;
}

bool LoadGame(int32_t slot) {
    ClearGUI();
    GameWindow.DXDisplay->FillBackBuffer(0);
    CreateLoadingWindow(11);
    SetGUICaption("LOADING", "LOADING GAME");
    DrawLoadingScreen();
    try {
        // Checked after the progress window is up, so a bad number ends in the main menu just like
        // a missing or damaged slot.
        if (slot < 0 || slot >= kSaveSlotCount) return FailLoad();
        const std::string folder = SaveSlotFolder(slot);
        if (!DirExists(folder)) return FailLoad();
        // On the heap, since the record holds the missile, header and mission info blocks directly
        // and could be large for the stack.
        auto data = std::make_unique<TSlotData>();
        if (!ReadSlot(folder, *data)) return FailLoad();
        ApplySlot(*data);
        return true;
    } catch (const std::exception&) {
        return FailLoad();
    }
}

void ResetSaveSlots() {
    // Zeroing the bytes also gives an empty SaveText and zero reserved bytes. The cast tells the
    // compiler that writing over a type with its own initialisers is intended; the header asserts
    // that it is trivially copyable.
    std::memset(static_cast<void*>(&SaveHeader), 0, sizeof SaveHeader);
    SaveWriteFault = nullptr;
}

} // namespace kv
