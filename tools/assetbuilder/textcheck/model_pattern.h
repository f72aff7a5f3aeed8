#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace ab {

// The block the start-up text check compares: x 0..100, y 0..24 of the back buffer.
inline constexpr int32_t kModelPatternWidth = 101;
inline constexpr int32_t kModelPatternHeight = 25;
// Column by column: pixel (x, y) at index 25 x + y, each 0x00BBGGRR as the canvas reads it back.
using ModelPattern = std::array<int32_t, kModelPatternWidth * kModelPatternHeight>;

// The check's test image on the current draw target: the back buffer's block cleared to black,
// then a normal, fully opaque button 90 pixels wide at (0, 0) captioned "QUILLON". Uses whatever
// pictures, fonts and settings are loaded; adds the button's hit region.
void DrawModelButton();
// Reads the block back from the current draw target.
ModelPattern ReadModelPattern();

// Draws the button from the System folder's just-written SystemGFX.dat and font files on a CPU
// canvas with the default settings, and writes Data/modelpattern.dat. Every global it touches is
// restored. Raises std::exception on failure.
void BuildModelPattern(const std::string& systemDir);

} // namespace ab
