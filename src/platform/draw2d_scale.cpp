/*
 * Resizes a picture of 32-bit pixels with bilinear filtering, first along x, then between rows.
 * SetSizes must run first: it works out, for each target column and row, the two source positions
 * to read and their weight. ScaleRows then walks a band of target rows, takes the source rows it
 * needs from Across, already stretched to the target width, and blends them. Across keeps the last
 * two stretched rows, so target rows that read the same source rows share the work; since that
 * store changes during a call, one scaler must not scale on two threads at once.
 */
#include <algorithm>
#include <cmath>

#include "platform/draw2d.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

// The taps of one axis, with the driver's float arithmetic.
void MakeTaps(int32_t srcLen, int32_t dstLen, auto& taps) {
    taps.resize(static_cast<std::size_t>(dstLen));
    for (int32_t i = 0; i < dstLen; ++i) {
        // Maps the centre of target pixel i into the source: from 2 to 4 pixels, i = 1 gives 1.5 *
        // 2 / 4 - 0.5 = 0.25, so i0 = 0 and w = 64.
        const float u =
            (static_cast<float>(i) + 0.5f) * static_cast<float>(srcLen) / static_cast<float>(dstLen) - 0.5f;
        const float f0 = std::floor(u);
        const int32_t i0 = static_cast<int32_t>(f0);
        const uint32_t w = static_cast<uint32_t>(std::lround((u - f0) * 256.0f));
        // At the borders both taps land on the same pixel: i = 0 of that example gives u = -0.25,
        // and -1 and 0 both become 0. w can round up to 256, which Mix takes as all of the second
        // tap.
        taps[static_cast<std::size_t>(i)] = {std::clamp(i0, 0, srcLen - 1), std::clamp(i0 + 1, 0, srcLen - 1),
                                             w};
    }
}

// (a * (256 - w) + b * w + 128) >> 8 per channel; no channel sum passes 16 bits.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    // Red and blue share one multiplication: at most 255 * 256 + 128 = 65,408 each, so blue does
    // not carry into red.
    const uint32_t rb = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8 & 0xFF00FFu;
    const uint32_t g = ((a >> 8 & 255u) * v + (b >> 8 & 255u) * w + 128u) >> 8;
    return rb | g << 8;
}

} // namespace

void LinearScaler::SetSizes(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH) {
    if (srcW == srcW_ && srcH == srcH_ && dstW == dstW_ && dstH == dstH_) return;
    srcW_ = srcW;
    srcH_ = srcH;
    dstW_ = dstW;
    dstH_ = dstH;
    MakeTaps(srcW, dstW, columns_);
    MakeTaps(srcH, dstH, rows_);
    for (int k = 0; k < 2; ++k) {
        across_[k].resize(static_cast<std::size_t>(std::max(dstW, 0)));
        acrossRow_[k] = -1;
    }
}

const uint32_t* LinearScaler::Across(const uint32_t* src, int32_t srcPitch, int32_t row) {
    for (int k = 0; k < 2; ++k)
        if (acrossRow_[k] == row) return across_[k].data();
    // Rows are asked for in growing order: the older of the two goes.
    const int k = acrossRow_[0] < acrossRow_[1] ? 0 : 1;
    // The pitch counts pixels, not bytes.
    const uint32_t* s = src + static_cast<std::size_t>(row) * srcPitch;
    uint32_t* d = across_[k].data();
    const Tap* t = columns_.data();
    // A zero weight gives what Mix would, (a * 256 + 128) >> 8 = a, with the top byte cleared
    // likewise.
    for (int32_t x = 0; x < dstW_; ++x)
        d[x] = t[x].w == 0 ? s[t[x].i0] & 0xFFFFFFu : Mix(s[t[x].i0], s[t[x].i1], t[x].w);
    acrossRow_[k] = row;
    return d;
}

void LinearScaler::ScaleRows(const uint32_t* src, int32_t srcPitch, uint32_t* dst, int32_t dstPitch,
                             int32_t y0, int32_t y1) {
    // The rows made along x hold the source's pixels of the last call.
    acrossRow_[0] = acrossRow_[1] = -1;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, dstH_); ++y) {
        const Tap& t = rows_[static_cast<std::size_t>(y)];
        // dst is row 0 of the whole target even when only a band is drawn.
        uint32_t* d = dst + static_cast<std::size_t>(y) * dstPitch;
        const uint32_t* a = Across(src, srcPitch, t.i0);
        if (t.w == 0 || t.i1 == t.i0) {
            std::copy(a, a + dstW_, d);
            continue;
        }
        // This does not overwrite a: the other stored row is either i1 itself or lower than i0, so
        // it is the one replaced.
        const uint32_t* b = Across(src, srcPitch, t.i1);
        int32_t x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
        const __m128i vw = _mm_set1_epi16(static_cast<int16_t>(t.w)),
                      vv = _mm_set1_epi16(static_cast<int16_t>(256 - t.w));
        // Channels in 16-bit lanes: a * (256 - w) + b * w + 128 stays below 65,536.
        auto lanes = [&](__m128i p, __m128i q) {
            const __m128i s =
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, vv), _mm_mullo_epi16(q, vw)), half);
            // Sums can pass 32,767, so the shift must be the unsigned one.
            return _mm_srli_epi16(s, 8);
        };
        const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
        for (; x + 4 <= dstW_; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
            const __m128i lo = lanes(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
            const __m128i hi = lanes(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
        }
#endif
        // The last dstW_ % 4 pixels, or the whole row without SSE2, with the same rounding.
        for (; x < dstW_; ++x)
            d[x] = Mix(a[x], b[x], t.w);
    }
}

void LinearScaler::RowsReading(int32_t a, int32_t b, int32_t& first, int32_t& last) const {
    // If no target row reads [a, b), this start value leaves first >= last, an empty range.
    first = dstH_;
    last = 0;
    for (int32_t y = 0; y < dstH_; ++y) {
        const Tap& t = rows_[static_cast<std::size_t>(y)];
        // A second tap of weight 0 does not count, as ScaleRows does not read it.
        const bool reads = (t.i0 >= a && t.i0 < b) || (t.w != 0 && t.i1 >= a && t.i1 < b);
        if (!reads) continue;
        first = std::min(first, y);
        last = y + 1;
    }
}

} // namespace plat
