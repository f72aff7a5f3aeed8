#pragma once
// Reads and calls into modules that are being built at the same time. Each one stands here, with a
// stand-in body, until its owner lands; then it moves there (or is replaced by the real record)
// and callers stay as they are. The stand-in stores let tests set what the drawing reads.
#include <string>

#include "core/checked.h"

namespace kv {

// --- shell/ (main window fields) ---
i32 GetGameState();  // 1 main menu, 2 planet view, 3 space map
i32 GetFrameCycle(); // 0..4
void ClearFlyByActive();

// --- simulation/ (alien city) ---
i32 GetAlienCityFrame(); // 0..11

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
extern i32 GameState;
extern i32 FrameCycle;
extern i32 AlienCityFrame;
extern bool NVidiaMode;
extern std::string ProgramFolder;
void Reset();
} // namespace pending

} // namespace kv
