#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/picture_collection.h"

namespace ab {

// One systemfontN.dat record: little-endian i32 throughout.
struct FontMetrics {
    int32_t Number = 0;     // not read by the game
    int32_t CellWidth = 0;  // pattern width of the font picture
    int32_t CellHeight = 0; // pattern height of the font picture
    struct Advance {
        int32_t X = 0;
        int32_t Y = 0;
    };
    std::array<Advance, 256> Advances{};
};
static_assert(sizeof(FontMetrics) == 2060);
static_assert(offsetof(FontMetrics, CellWidth) == 4);
static_assert(offsetof(FontMetrics, Advances) == 12);

struct BuiltFont {
    FontMetrics Metrics;
    kv::TPicture Picture; // 16 x 16 cells, pattern c = code c
};

// The ten fonts, rasterised from the DejaVu faces. Raises std::runtime_error when a face is
// missing or a glyph does not fit its cell.
std::vector<BuiltFont> BuildFonts();

// Writes System/Data/systemfont<n>.dat.
void WriteFontMetrics(const std::string& systemDir, const FontMetrics& m);

// A line of text in one of the builder's own faces, for captions inside pictures. Coverage is
// 0..255 per pixel; the pen starts at OriginX (more than 0 when the first glyph reaches left of
// it) with the baseline at Baseline.
struct TextBitmap {
    int OriginX = 0;
    int Advance = 0; // sum of the glyph advances
    int Width = 0;
    int Height = 0;
    int Baseline = 0;
    std::vector<uint8_t> Coverage;
    uint8_t At(int x, int y) const {
        return (x < 0 || y < 0 || x >= Width || y >= Height) ? 0 : Coverage[std::size_t(y) * Width + x];
    }
};
enum class Face { Condensed, CondensedBold };
TextBitmap RenderText(const std::string& latin1, Face face, int pixelSize, bool antialiased);

} // namespace ab
