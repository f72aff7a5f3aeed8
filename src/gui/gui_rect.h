#pragma once
#include <cstdint>

namespace kv {

// A screen rectangle. Hit regions count all four edges as inside; drawing treats Right and Bottom
// as the first pixels outside.
struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return TRect{left, top, right, bottom};
}

} // namespace kv
