#pragma once
#include <cstdint>

#include "gui/picture_numbers.h"

namespace ab {

using kv::kPictureCount;
constexpr uint32_t kKeyMagenta = 0xFF00FF;
constexpr uint32_t kKeyBlack = 0x000000;

// What the game's drawing code needs of one picture: its size, the size of its patterns, and
// whether it is drawn with a colour key.
struct PictureSpec {
    int Width;
    int Height;
    int PatternWidth;
    int PatternHeight;
    bool Transparent;
    uint32_t Key; // 0x00RRGGBB, meaningful when Transparent
};

// Raises std::out_of_range outside 0..kPictureCount-1.
const PictureSpec& SpecOf(int index);

// Font number (0..9) to its picture index.
int FontPicture(int font);

} // namespace ab
