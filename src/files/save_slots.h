#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <locale>
#include <string>
#include <type_traits>

#include "core/short_string.h"
#include "world/camera_records.h"
#include "world/game_records.h"
#include "world/game_setup.h"

namespace kv {

// The ten save slots: "System/Saved Games/SaveGame0/" to ".../SaveGame9/" beside the executable,
// each a folder of six raw files.
constexpr int32_t kSaveSlotCount = 10;
constexpr int32_t kSaveFileCount = 6;
// In writing order: ships, particles, planets, missiles, header, mission info.
constexpr const char* kSaveFileNames[kSaveFileCount] = {"store0.dat", "store1.dat", "store2.dat",
                                                        "store3.dat", "store4.dat", "store5.dat"};
constexpr int32_t kSaveShipsFile = 0;
constexpr int32_t kSaveParticlesFile = 1;
constexpr int32_t kSavePlanetsFile = 2;
constexpr int32_t kSaveMissilesFile = 3;
constexpr int32_t kSaveHeaderFile = 4;
constexpr int32_t kSaveMissionInfoFile = 5;
// "store3.dat" is slot-major: record 4 k + p is slot k of home planet p.
constexpr int32_t kSaveMissileRecords = 12;

// Byte offsets of the header file "store4.dat". The file selector reads a few of them straight
// from the file; everything else goes through TSaveHeader below, which is checked against them.
constexpr std::size_t kSaveHeaderSize = 1320;
constexpr std::size_t kHeaderGameState = 0;
constexpr std::size_t kHeaderGameSetup = 8;
constexpr std::size_t kHeaderGameEndState = 264;
constexpr std::size_t kHeaderCamera = 280;
constexpr std::size_t kHeaderSpaceMapCamera = 376;
constexpr std::size_t kHeaderSpaceMapPointer = 472;
constexpr std::size_t kHeaderAlienCity = 488;
constexpr std::size_t kHeaderCurrentPlanet = 984;
constexpr std::size_t kHeaderPlanetViewMouseReleased = 988;
constexpr std::size_t kHeaderSpaceMapSelectionActive = 989;
constexpr std::size_t kHeaderSpaceMapSelection = 992;
constexpr std::size_t kHeaderParticleSerial = 1008;
constexpr std::size_t kHeaderMissileLock = 1016;
constexpr std::size_t kHeaderPlayerShip = 1032;
constexpr std::size_t kHeaderAlienCityFrame = 1036;
constexpr std::size_t kHeaderFogFactor = 1040;
constexpr std::size_t kHeaderSaveText = 1048; // length byte and up to 255 characters
constexpr std::size_t kHeaderAliensCaptured = 1304;
constexpr std::size_t kHeaderAliensOnBoard = 1308;
constexpr std::size_t kHeaderPlanetCheckCountdown = 1312; // the file keeps countdown before planet
constexpr std::size_t kHeaderPlanetCheckPlanet = 1316;

// The header of a slot. The blocks keep their own records' layouts; the reserved bytes are never
// written by saving and keep what the last load read.
struct TSaveHeader {
    int32_t GameState;
    uint8_t Reserved4[4];
    TGameSetup GameSetup;
    TGameEndState GameEndState;
    uint8_t Reserved276[4];
    TCamera Camera;
    TCamera SpaceMapCamera;
    double SpaceMapPointerX;
    double SpaceMapPointerZ;
    TAlienCity AlienCity;
    int32_t CurrentPlanet;
    uint8_t PlanetViewMouseReleased;
    uint8_t SpaceMapSelectionActive;
    uint8_t Reserved990[2];
    int32_t SelectionPlanet;
    int32_t SelectionShip;
    int32_t SelectionMissilePlanet;
    int32_t SelectionMissileSlot;
    int32_t ParticleSerial;
    uint8_t Reserved1012[4];
    TMissileLock MissileLock;
    int32_t PlayerShip;
    int32_t AlienCityFrame;
    double FogFactor;
    ShortString SaveText;
    int32_t AliensCaptured;
    int32_t AliensOnBoard;
    int32_t PlanetCheckCountdown;
    int32_t PlanetCheckPlanet;
};
static_assert(sizeof(TSaveHeader) == kSaveHeaderSize);
static_assert(std::is_trivially_copyable_v<TSaveHeader>);
static_assert(offsetof(TSaveHeader, GameState) == kHeaderGameState);
static_assert(offsetof(TSaveHeader, GameSetup) == kHeaderGameSetup);
static_assert(offsetof(TSaveHeader, GameEndState) == kHeaderGameEndState);
static_assert(offsetof(TSaveHeader, Camera) == kHeaderCamera);
static_assert(offsetof(TSaveHeader, SpaceMapCamera) == kHeaderSpaceMapCamera);
static_assert(offsetof(TSaveHeader, SpaceMapPointerX) == kHeaderSpaceMapPointer);
static_assert(offsetof(TSaveHeader, SpaceMapPointerZ) == kHeaderSpaceMapPointer + 8);
static_assert(offsetof(TSaveHeader, AlienCity) == kHeaderAlienCity);
static_assert(offsetof(TSaveHeader, CurrentPlanet) == kHeaderCurrentPlanet);
static_assert(offsetof(TSaveHeader, PlanetViewMouseReleased) == kHeaderPlanetViewMouseReleased);
static_assert(offsetof(TSaveHeader, SpaceMapSelectionActive) == kHeaderSpaceMapSelectionActive);
static_assert(offsetof(TSaveHeader, SelectionPlanet) == kHeaderSpaceMapSelection);
static_assert(offsetof(TSaveHeader, SelectionMissileSlot) == kHeaderSpaceMapSelection + 12);
static_assert(offsetof(TSaveHeader, ParticleSerial) == kHeaderParticleSerial);
static_assert(offsetof(TSaveHeader, MissileLock) == kHeaderMissileLock);
static_assert(offsetof(TSaveHeader, PlayerShip) == kHeaderPlayerShip);
static_assert(offsetof(TSaveHeader, AlienCityFrame) == kHeaderAlienCityFrame);
static_assert(offsetof(TSaveHeader, FogFactor) == kHeaderFogFactor);
static_assert(offsetof(TSaveHeader, SaveText) == kHeaderSaveText);
static_assert(offsetof(TSaveHeader, AliensCaptured) == kHeaderAliensCaptured);
static_assert(offsetof(TSaveHeader, AliensOnBoard) == kHeaderAliensOnBoard);
static_assert(offsetof(TSaveHeader, PlanetCheckCountdown) == kHeaderPlanetCheckCountdown);
static_assert(offsetof(TSaveHeader, PlanetCheckPlanet) == kHeaderPlanetCheckPlanet);

// The header last saved or loaded; zero before either.
extern TSaveHeader SaveHeader;

// The folder of a slot 0..9, ending in '/': the executable's folder, "System/Saved Games/SaveGame"
// and the slot's digit.
std::string SaveSlotFolder(int32_t slot);

// Writes the six files of slot 0..9 under temporary names, flushed to disk, and renames them over
// the old ones only once all six are written; false (the old slot left whole) on any failure.
// The frame timer is off meanwhile.
bool SaveGame(int32_t slot);
// Reads and checks all six files of slot 0..9 first; only a slot that passes replaces the game
// behind a progress window, which then waits paused behind the game options window. On failure
// the main menu is shown and the result is false (the caller shows LOAD ERROR).
bool LoadGame(int32_t slot);

// A saved game's date and time text as the game's fonts show it (Windows-1252): the system's
// formats when every character has a place there, else the classic formats, so a system whose
// formats are written in another script never shows its bytes as stray Latin letters.
std::string SaveTimeText(const std::tm& time, const std::locale& system);

// Test seam of the writer: when set, asked before each of the six files (0..5) is written; true
// makes that write fail half-way, as a full disk would.
extern bool (*SaveWriteFault)(int32_t file);

// SaveHeader zero, no write fault.
void ResetSaveSlots();

} // namespace kv
