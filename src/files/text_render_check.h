#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The block of the back buffer the check compares: x 0..100, y 0..24.
constexpr int32_t kTextPatternWidth = 101;
constexpr int32_t kTextPatternHeight = 25;
constexpr int32_t kTextPatternPixels = kTextPatternWidth * kTextPatternHeight;
// Column by column: pixel (x, y) at index 25 x + y, each 0x00BBGGRR as the canvas reads it back.
using TTextPattern = std::array<int32_t, kTextPatternPixels>;

// The two settings the check decides, and whether its choice needs one more reload of the 3D
// graphics after the reload that sets NVidiaMode.
struct TTextRenderChoice {
    uint8_t NVidiaMode;
    uint8_t SlowFont;
    bool ExtraReload;
    bool operator==(const TTextRenderChoice&) const = default;
};

// Reads "modelpattern.dat" (little-endian, column by column); false when missing or short.
bool ReadTextPattern(const std::string& path, TTextPattern& out);
// The decision rules on capture A (plain mode) and B (optimised mode), both with SlowFont 1.
TTextRenderChoice ChooseTextRenderMode(const TTextPattern& reference, const TTextPattern& a,
                                       const TTextPattern& b);
// One capture on the main window's display: begin scene, clear, the "QUILLON" button, end scene,
// read back the block, clear again. Draws with the settings in force.
TTextPattern CaptureTextPattern();
// Steps 2 to 9 of the check against a reference already read: two captures, then the choice.
void RunTextRenderCheck(const TTextPattern& reference);
// Chooses NVidiaMode and SlowFont for this run by comparing drawn text with the reference pixels;
// a missing or short reference skips it silently. Changes the settings in memory only.
void DetectTextRenderMode();

} // namespace kv
