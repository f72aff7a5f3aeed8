/*
 * Defines the globals that the shell's frames share, together with render and gui routines that
 * have empty bodies or give a fixed answer. SetPlanetFog is the exception, as it records its
 * factor.
 */
#include "shell/pending_seams.h"

namespace kv {

// render/
TCamera Camera;
float ViewMatrix[4][4] = {};
double FogFactor = 0.0;
void UpdateCamera(bool) {}
void SetViewTransform(const float (&)[4][4]) {}
void LoadGraphics3D() {}
void DisableFog() {}
void SetPlanetFog(int32_t, double factor) {
    // The planet is ignored; the factor can be read back from FogFactor.
    FogFactor = factor;
}
void DrawPlanetMap(int32_t, int32_t, int32_t) {}
void CopyPlanetMapToRadar(int32_t) {}
void PreparePlanetTerrain(int32_t) {}
void ProcessRadarUpdates() {}
void CreatePlanetMapSurface(int32_t, int32_t, int32_t) {}
void FreeGraphics3D() {}

// gui/
std::vector<THitRegion> HitRegions;
// Answers false for the empty name too, so a test for any open window finds none.
bool IsWindowOpen(const std::string&) {
    return false;
}
int32_t GetGUIPosition(const std::string&) {
    return 0;
}
void ProcessGUI() {}
void DrawImage(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void DrawTextCentered(int32_t, int32_t, const std::string&, int32_t) {}
std::string GetKeyName(int32_t) {
    return std::string();
}
void LoadSystemFonts() {}

// world/
TPlanet Planets[5];
int32_t CurrentPlanet = 0;
std::vector<TShip> Ships;
int32_t PlayerShip = -1;
TGameEndState GameEndState;
int32_t AlienCityFrame = 0;

} // namespace kv
