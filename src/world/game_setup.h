/*
 * Declares the single record of game rules that the rest of the program reads through GameSetup.
 * It mixes settings fixed for a game with values that change during play, such as research points
 * and the current weapon. Because the record goes into save files as raw bytes, the field order,
 * widths and gaps are part of its contract, and the checks below the struct enforce them at
 * compile time. Defaults are written first and special rules over them.
 */
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kv {

// The rules of the game being played plus a few per-game values. Bytes 8..263 of a save header
// hold this record byte for byte, so its layout is a file format: explicit reserved bytes, flags as
// bytes, little-endian.
struct TGameSetup {
    int32_t PlanetCount;
    // Not alignment padding: without it StartAliens would move from 4 bytes higher to offset 4,
    // and the fields after it would shift or change their gaps. It has to stay for saved games to
    // match.
    uint8_t Reserved4[4];
    int32_t StartAliens;
    int32_t StartContamination;
    int32_t CraftsPerPlanet;
    int32_t Physics;
    // Lands on offset 24, a multiple of 8, so the compiler inserts no hidden gap before it. The
    // same holds for the other doubles, at 80, 192 and 200.
    double PhysicsFactor;
    int32_t PuffsPerStep;
    int32_t ContaminationStep;
    int32_t PuffRadius;
    int32_t ContaminationTolerance;
    // Two flag bytes at 48 and 49, followed by two reserved bytes up to the next int32_t at 52.
    uint8_t CityMustBeShot;
    uint8_t MotherAlien;
    uint8_t Reserved50[2];
    int32_t CityTimer;
    int32_t CityHP;
    int32_t PowerUnits;
    int32_t EyeHP;
    int32_t SalvoReload;
    int32_t PowerUnitHP;
    int32_t MissilesPerPlanet;
    // Seven int32_t fields from 52 to 79 bring this double to 80 with no filler needed.
    double VerticalRate;
    int32_t DroneGroundTicks;
    int32_t LandingTries;
    int32_t DroneHP;
    int32_t TractorLevel;
    int32_t TractorRange;
    int32_t DestroyerHP;
    uint8_t AvoidStars;
    // One flag takes a single byte, so three more are needed to reach 116, the next multiple of 4.
    uint8_t Reserved113[3];
    int32_t DownedTicks;
    int32_t DestroyerSpeed;
    int32_t HoverTicks;
    int32_t ContaminateTicks;
    uint8_t TargetStructures;
    uint8_t Reserved133[3];
    int32_t InfiltratorHP;
    int32_t AlienSpeed;
    int32_t MaxAliensAway;
    int32_t LaunchInterval;
    int32_t HomeDefenders;
    int32_t BurstShots;
    int32_t BurstCooldown;
    int32_t AimError;
    int32_t FiringRange;
    int32_t AliensNeeded;
    int32_t TransportTicks;
    int32_t CraftHP;
    // Nonzero during the training game. Its offset of 184 places it at byte 192 of the save
    // header, since the record starts at byte 8 there.
    uint8_t Training;
    // Seven bytes rather than three, because the next field is a double and must start at 192.
    uint8_t Reserved185[7];
    double Fuel;
    double FuelUse;
    // Three flags and one reserved byte fill 208..211. A fourth flag could take the reserved byte
    // without moving anything.
    uint8_t AntimatterDrive;
    uint8_t NewWeapons;
    uint8_t ResearchNoticeShown;
    uint8_t Reserved211[1];
    int32_t Weapon;
    int32_t ReloadTicks;
    int32_t ResearchPoints;
    // Depends on PlanetCount by default, so code that changes the number of planets has to
    // consider this value as well.
    int32_t PlanetsToSurvive;
    int32_t MinBuildings;
    int32_t MaxBuildingsDestroyed;
    int32_t MinTrees;
    int32_t MaxTreesDestroyed;
    // A per-game flag that is saved with the rules, so loading a game restores it too.
    uint8_t FinalAttackWarned;
    uint8_t Reserved245[3];
    int32_t FinalAttackSeconds;
    // Fills 252..255. The doubles force a size that is a multiple of 8, so without this field the
    // compiler would add four unnamed bytes whose contents aren't guaranteed.
    uint8_t Reserved252[4];
};
// Raw copying matches the little-endian file format just on a little-endian machine; elsewhere the
// build stops instead of misreading saves.
static_assert(std::endian::native == std::endian::little);
// The size equals the 256 bytes from 8 to 263 in the save header. Changing it would shift whatever
// follows there.
static_assert(sizeof(TGameSetup) == 256);
// Offsets of reserved fields are checked too, so that a new field taken out of a gap must be
// matched by a smaller reserved array.
static_assert(offsetof(TGameSetup, Reserved4) == 4);
static_assert(offsetof(TGameSetup, StartAliens) == 8);
static_assert(offsetof(TGameSetup, StartContamination) == 12);
static_assert(offsetof(TGameSetup, CraftsPerPlanet) == 16);
static_assert(offsetof(TGameSetup, Physics) == 20);
static_assert(offsetof(TGameSetup, PhysicsFactor) == 24);
static_assert(offsetof(TGameSetup, PuffsPerStep) == 32);
static_assert(offsetof(TGameSetup, ContaminationStep) == 36);
static_assert(offsetof(TGameSetup, PuffRadius) == 40);
static_assert(offsetof(TGameSetup, ContaminationTolerance) == 44);
static_assert(offsetof(TGameSetup, CityMustBeShot) == 48);
static_assert(offsetof(TGameSetup, MotherAlien) == 49);
static_assert(offsetof(TGameSetup, Reserved50) == 50);
static_assert(offsetof(TGameSetup, CityTimer) == 52);
static_assert(offsetof(TGameSetup, CityHP) == 56);
static_assert(offsetof(TGameSetup, PowerUnits) == 60);
static_assert(offsetof(TGameSetup, EyeHP) == 64);
static_assert(offsetof(TGameSetup, SalvoReload) == 68);
static_assert(offsetof(TGameSetup, PowerUnitHP) == 72);
static_assert(offsetof(TGameSetup, MissilesPerPlanet) == 76);
static_assert(offsetof(TGameSetup, VerticalRate) == 80);
static_assert(offsetof(TGameSetup, DroneGroundTicks) == 88);
static_assert(offsetof(TGameSetup, LandingTries) == 92);
static_assert(offsetof(TGameSetup, DroneHP) == 96);
static_assert(offsetof(TGameSetup, TractorLevel) == 100);
static_assert(offsetof(TGameSetup, TractorRange) == 104);
static_assert(offsetof(TGameSetup, DestroyerHP) == 108);
static_assert(offsetof(TGameSetup, AvoidStars) == 112);
static_assert(offsetof(TGameSetup, Reserved113) == 113);
static_assert(offsetof(TGameSetup, DownedTicks) == 116);
static_assert(offsetof(TGameSetup, DestroyerSpeed) == 120);
static_assert(offsetof(TGameSetup, HoverTicks) == 124);
static_assert(offsetof(TGameSetup, ContaminateTicks) == 128);
static_assert(offsetof(TGameSetup, TargetStructures) == 132);
static_assert(offsetof(TGameSetup, Reserved133) == 133);
static_assert(offsetof(TGameSetup, InfiltratorHP) == 136);
static_assert(offsetof(TGameSetup, AlienSpeed) == 140);
static_assert(offsetof(TGameSetup, MaxAliensAway) == 144);
static_assert(offsetof(TGameSetup, LaunchInterval) == 148);
static_assert(offsetof(TGameSetup, HomeDefenders) == 152);
static_assert(offsetof(TGameSetup, BurstShots) == 156);
static_assert(offsetof(TGameSetup, BurstCooldown) == 160);
static_assert(offsetof(TGameSetup, AimError) == 164);
static_assert(offsetof(TGameSetup, FiringRange) == 168);
static_assert(offsetof(TGameSetup, AliensNeeded) == 172);
static_assert(offsetof(TGameSetup, TransportTicks) == 176);
static_assert(offsetof(TGameSetup, CraftHP) == 180);
static_assert(offsetof(TGameSetup, Training) == 184);
static_assert(offsetof(TGameSetup, Reserved185) == 185);
static_assert(offsetof(TGameSetup, Fuel) == 192);
static_assert(offsetof(TGameSetup, FuelUse) == 200);
static_assert(offsetof(TGameSetup, AntimatterDrive) == 208);
static_assert(offsetof(TGameSetup, NewWeapons) == 209);
static_assert(offsetof(TGameSetup, ResearchNoticeShown) == 210);
static_assert(offsetof(TGameSetup, Reserved211) == 211);
static_assert(offsetof(TGameSetup, Weapon) == 212);
static_assert(offsetof(TGameSetup, ReloadTicks) == 216);
static_assert(offsetof(TGameSetup, ResearchPoints) == 220);
static_assert(offsetof(TGameSetup, PlanetsToSurvive) == 224);
static_assert(offsetof(TGameSetup, MinBuildings) == 228);
static_assert(offsetof(TGameSetup, MaxBuildingsDestroyed) == 232);
static_assert(offsetof(TGameSetup, MinTrees) == 236);
static_assert(offsetof(TGameSetup, MaxTreesDestroyed) == 240);
static_assert(offsetof(TGameSetup, FinalAttackWarned) == 244);
static_assert(offsetof(TGameSetup, Reserved245) == 245);
static_assert(offsetof(TGameSetup, FinalAttackSeconds) == 248);
static_assert(offsetof(TGameSetup, Reserved252) == 252);

// Zero at start; start-up gives it the defaults.
extern TGameSetup GameSetup;

// Writes every named field with its default, in one pass; PlanetsToSurvive last, from PlanetCount.
// The reserved bytes keep what they hold.
void SetDefaultGameSetup();

// Zeroes the whole record, for tests.
void ResetGameSetup();

} // namespace kv
