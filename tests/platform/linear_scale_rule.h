// OpenGL's linear filter as a software renderer applies it to a scaled frame, pixel by pixel.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvtest {

// Pixel x of dstLen from srcLen texels: the two nearest texels (clamped) and the weight of the
// second in 256ths.
inline void LinearTap(int32_t x, int32_t srcLen, int32_t dstLen, int32_t& i0, int32_t& i1, int32_t& w) {
    const float u =
        (static_cast<float>(x) + 0.5f) * static_cast<float>(srcLen) / static_cast<float>(dstLen) - 0.5f;
    const float f = std::floor(u);
    w = static_cast<int32_t>(std::lround((u - f) * 256.0f));
    i0 = std::clamp(static_cast<int32_t>(f), 0, srcLen - 1);
    i1 = std::clamp(static_cast<int32_t>(f) + 1, 0, srcLen - 1);
}

// The picture scaled to dw x dh: along the rows first, each channel rounded to 8 bits, then
// between the rows, rounded again.
inline std::vector<uint32_t> ScaleByTheLinearRule(const std::vector<uint32_t>& src, int32_t sw, int32_t sh,
                                                  int32_t dw, int32_t dh) {
    std::vector<uint32_t> out(static_cast<std::size_t>(dw) * dh);
    for (int32_t y = 0; y < dh; ++y)
        for (int32_t x = 0; x < dw; ++x) {
            int32_t x0, x1, wx, y0, y1, wy;
            LinearTap(x, sw, dw, x0, x1, wx);
            LinearTap(y, sh, dh, y0, y1, wy);
            uint32_t p = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                auto at = [&](int32_t cx, int32_t cy) {
                    return static_cast<int32_t>(src[static_cast<std::size_t>(cy) * sw + cx] >> shift & 255);
                };
                const int32_t top = (at(x0, y0) * 256 + (at(x1, y0) - at(x0, y0)) * wx + 128) >> 8;
                const int32_t bottom = (at(x0, y1) * 256 + (at(x1, y1) - at(x0, y1)) * wx + 128) >> 8;
                p |= static_cast<uint32_t>((top * 256 + (bottom - top) * wy + 128) >> 8) << shift;
            }
            out[static_cast<std::size_t>(y) * dw + x] = p;
        }
    return out;
}

} // namespace kvtest
