#pragma once
// Stand-ins for routines and records that other modules are being built to own right now. Each
// block names its owner; when that module lands, its own header replaces the block and these
// declarations and empty bodies go. Only what the shell calls today is here.
#include <cstdint>
#include <string>
#include <vector>

#include "core/short_string.h"

namespace kv {

// ---- render/ (camera, device state, planet maps, terrain) ----

struct TCamera {
    double WantedEyeX = 0, WantedEyeY = 0, WantedEyeZ = 0;
    double WantedTargetX = 0, WantedTargetY = 0, WantedTargetZ = 0;
    double EyeX = 0, EyeY = 0, EyeZ = 0;
    double TargetX = 0, TargetY = 0, TargetZ = 0;
};
extern TCamera Camera;
extern float ViewMatrix[4][4];
extern double FogFactor; // the factor of the last SetPlanetFog

void UpdateCamera(bool snap);
// The device's view transform (the tick hands it ViewMatrix each drawn frame).
void SetViewTransform(const float (&matrix)[4][4]);
void LoadGraphics3D();
void DisableFog();
void SetPlanetFog(int32_t planet, double factor);
void DrawPlanetMap(int32_t planet, int32_t x, int32_t y);
void CopyPlanetMapToRadar(int32_t planet);
void PreparePlanetTerrain(int32_t planet);
void ProcessRadarUpdates();
// Makes PlanetMapSurfaces[index] anew as an off-screen surface of width x height.
void CreatePlanetMapSurface(int32_t index, int32_t width, int32_t height);
// Frees every texture and texture image and empties the model, terrain-tile, texture and
// material lists (at shutdown, while the GL context still exists).
void FreeGraphics3D();

// ---- gui/ (object store, frame processing, pictures, fonts, key names) ----

struct THitRegion {
    int32_t Object = -1;
    ShortString PartName;
    ShortString ParentName;
};
extern std::vector<THitRegion> HitRegions;

bool IsWindowOpen(const std::string& name); // empty name: any window
int32_t GetGUIPosition(const std::string& name);
void ProcessGUI();
void DrawImage(int32_t x, int32_t y, int32_t image, int32_t pattern, int32_t alpha);
void DrawTextCentered(int32_t x, int32_t y, const std::string& text, int32_t font);
std::string GetKeyName(int32_t key);
// Reads the ten font metric files; a missing or damaged one raises GameError naming it.
void LoadSystemFonts();

// ---- world/ (planets, ships, game end, alien city) ----

struct TPlanet {
    int32_t SkyR = 0, SkyG = 0, SkyB = 0;
};
extern TPlanet Planets[5];
extern int32_t CurrentPlanet;

struct TShip {
    uint8_t Landed = 0;
};
extern std::vector<TShip> Ships;
extern int32_t PlayerShip; // -1 none

struct TGameEndState {
    uint8_t Victory = 0;
    uint8_t Reserved1[3] = {};
    int32_t VictoryAngle = 0;
    uint8_t VictoryMark = 0;
    uint8_t Defeat = 0;
    uint8_t Reserved10[2] = {};
};
static_assert(sizeof(TGameEndState) == 12);
extern TGameEndState GameEndState;
extern int32_t AlienCityFrame;

} // namespace kv
