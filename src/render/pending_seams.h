#pragma once
// Reads and calls into modules that are being built at the same time. Each one stands here, with a
// stand-in body, until its owner lands; then it moves there (or is replaced by the real record)
// and callers stay as they are. The stand-in stores let tests set what the drawing reads.
#include <string>
#include <vector>

#include "core/checked.h"

namespace kv {

// --- world/ (ship records, Ships[i]) ---
struct TShipView {
    f64 X = 0, Y = 0, Z = 0;
    f64 WantedYaw = 0;
    i32 HitFlash = 0;
    bool Downed = false;
    bool Destroyed = false;
    f64 Wobble = 0;
    f64 SpaceX = 0, SpaceY = 0;
};
// The fields of Ships[ship]; raises GameError for an index outside the list.
TShipView GetShipView(i32 ship);

// --- world/ (planet records, Planets[p]) ---
struct TCellView {
    bool Water = false;
    f64 Height = 0;
    i32 CornerA = 0, CornerB = 0, CornerC = 0, CornerD = 0;
};
i32 GetCurrentPlanet();
i32 GetPlanetSize(i32 planet);
// Cell (x, z) of the planet; both must lie in 0..249.
TCellView GetCellView(i32 planet, i32 x, i32 z);
// The planet's orbit offset from its star on the space map.
void GetPlanetOrbitOffset(i32 planet, f64& x, f64& z);

// --- shell/ (main window fields) ---
i32 GetGameState();  // 1 main menu, 2 planet view, 3 space map
i32 GetFrameCycle(); // 0..4
void ClearFlyByActive();

// --- simulation/ (alien city, end state, defence missiles) ---
struct TAlienCityView {
    f64 X = 0, Y = 0, Z = 0;
    i32 EyeHP[2] = {0, 0};
    i32 EyeCooldown[2] = {0, 0};
};
TAlienCityView GetAlienCityView();
i32 GetAlienCityFrame(); // 0..11
bool GetVictory();
f64 GetVictoryAngle(); // degrees
void GetDefenceMissileSpacePosition(i32 planet, i32 slot, f64& x, f64& y);

// --- shell/ (space-map selection) ---
struct TSpaceMapSelectionView {
    i32 Planet = -1;
    i32 Ship = -1;
    i32 MissilePlanet = -1, MissileSlot = -1;
};

// --- gui/ and platform draw2d (display control) ---
void SetNVidiaMode(bool on);

// --- platform/app ---
// The folder of the program, ending in '/'.
std::string ProgramFolder();

// Stand-in stores behind the bodies above.
namespace pending {
extern std::vector<TShipView> Ships;
struct PlanetStandIn {
    i32 Size = 0;
    f64 OrbitX = 0, OrbitZ = 0;
    std::vector<TCellView> Cells; // Size x Size, row z then x
};
extern PlanetStandIn Planets[5];
extern i32 CurrentPlanet;
extern i32 GameState;
extern i32 FrameCycle;
extern TAlienCityView AlienCity;
extern i32 AlienCityFrame;
extern bool Victory;
extern f64 VictoryAngle;
extern f64 MissileSpace[5][3][2];
extern bool NVidiaMode;
extern std::string ProgramFolder;
void Reset();
} // namespace pending

} // namespace kv
