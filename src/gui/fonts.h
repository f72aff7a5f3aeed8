#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// One font's metrics: the content of a "systemfont<n>.dat" file (2,060 bytes, little-endian).
struct TFontAdvance {
    int32_t X;
    int32_t Y;
};
struct TFontRecord {
    int32_t NotRead;
    int32_t CellWidth;  // pattern width of the font's picture
    int32_t CellHeight; // pattern height
    TFontAdvance Advance[256];
};
static_assert(sizeof(TFontRecord) == 2060);
static_assert(offsetof(TFontRecord, CellWidth) == 4);
static_assert(offsetof(TFontRecord, Advance) == 12);

// Fonts 0 to 9 are loaded; 10 to 20 stay zero.
extern std::array<TFontRecord, 21> FontTable;
void ResetFonts();

// Reads "systemfont0.dat" .. "systemfont9.dat" from the data folder (ending in '/') into FontTable
// and gives each font's picture of SystemGFX its cell size as pattern size. Called by start-up after
// the picture list is loaded; a missing or short file raises GameError naming it.
void LoadSystemFonts(const std::string& dataFolder);

// Cell sizes 1..256 and advances 0..256: a file out of range is refused as a whole.
bool FontMetricsInRange(const TFontRecord& rec);

// Font number to picture of SystemGFX.
int32_t GetFontImageIndex(int32_t font);

void DrawText(int32_t X, int32_t Y, std::string_view Text, int32_t Font);
// Centred on X by the text's width in font 0, whatever font draws.
void DrawTextCentered(int32_t X, int32_t Y, std::string_view Text, int32_t Font);
void DrawTextPlain(int32_t X, int32_t Y, std::string_view Text);
void DrawTextTrueType(int32_t X, int32_t Y, std::string_view Text, int32_t Font);

int32_t GetTextWidth(std::string_view Text, int32_t Font);
int32_t CountCharsThatFit(std::string_view Text, int32_t Width, int32_t Font);
std::string FitText(std::string_view Text, int32_t MaxWidth, bool AddEllipsis, int32_t Font,
                    bool BreakAtBlank = false);

// Whether DrawText takes the TrueType path for this font under the current settings.
bool UsesTrueType(int32_t Font);

// The TrueType look of a font: point size, text colour, and shadow colour (drawn one pixel lower).
struct TTrueTypeStyle {
    int32_t Points;
    uint32_t TextRgb;
    bool Shadow;
    uint32_t ShadowRgb;
};
TTrueTypeStyle TrueTypeStyle(int32_t Font);

} // namespace kv
