#pragma once
// The picture families. Each maker fills `out` and returns true for the indexes it owns.
#include "art/toolkit.h"

namespace ab {

bool MakeSkin(int index, kv::TPicture& out);     // window, bar, list, scroll and check skins
bool MakeTexture(int index, kv::TPicture& out);  // world textures, shadow, radar, space background
bool MakeIcon(int index, kv::TPicture& out);     // corner buttons, head-up icons, radar symbols
bool MakeScene(int index, kv::TPicture& out);    // menu, save slots, weapons, briefing images

// Shared by the families: the game's palette.
namespace pal {
constexpr Rgb Navy = {14, 22, 40};
constexpr Rgb NavyLight = {24, 36, 60};
constexpr Rgb Steel = {70, 100, 140};
constexpr Rgb SteelLight = {120, 150, 190};
constexpr Rgb Cyan = {80, 210, 240};
constexpr Rgb CyanPale = {190, 235, 255};
constexpr Rgb White = {255, 255, 255};
constexpr Rgb Black = {0, 0, 0};
constexpr Rgb Yellow = {255, 220, 40};
constexpr Rgb Red = {230, 40, 40};
constexpr Rgb Sky = {30, 30, 180};
} // namespace pal

} // namespace ab
