/*
 * Draws pictures, solid rectangles and text masks straight into a block of 32-bit pixels. Each
 * draw is cut down to the clip and the target, and nothing is written when no pixel is left. Spans
 * that replace every pixel go through CoverRow, which lets a row observer ask for a
 * compare-and-write; draws that blend or leave gaps announce their area with Touch before writing.
 * The row helpers at the top do the pixel work, with an SSE2 loop for groups of four and a scalar
 * loop for the remainder, and both give the same pixels. Pixel memory and observer are held as
 * plain pointers, so both must outlive the drawer's use of them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/draw2d.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

// Rectangles that do not overlap give Right <= Left or Bottom <= Top, which Empty() recognises.
// Width() or Height() of such a result can be negative, so test Empty() before using them as
// counts.
Rect2D Intersect(const Rect2D& a, const Rect2D& b) {
    return Rect2D{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
}

// A source reaching even one texel outside the picture fails here, and the whole draw is then
// dropped rather than trimmed. The samplers do no bounds checks of their own and depend on this.
bool SourceInside(const Picture2D& pic, const Rect2D& src) {
    return pic.Pixels && !src.Empty() && src.Left >= 0 && src.Top >= 0 && src.Right <= pic.Width &&
           src.Bottom <= pic.Height;
}

// BlendChannel on all three channels: red and blue side by side in 16-bit lanes, where every sum
// stays below 65,536, and the division by 255 as (x + 1 + (x >> 8)) >> 8, exact for x <= 65,152.
inline uint32_t Blend(uint32_t s, uint32_t d, uint32_t a) {
    // The weights a and b add up to 255, so a channel's sum is at most 255 * 255 + 127 = 65,152
    // and cannot carry into the neighbouring lane. a must therefore stay within 0..255.
    const uint32_t b = 255 - a;
    const uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * b + 0x7F007Fu;
    const uint32_t g = (s >> 8 & 255) * a + (d >> 8 & 255) * b + 0x7Fu;
    // Worked for one channel with s = 200, d = 100, a = 128: the sum is 25,600 + 12,700 + 127 =
    // 38,427, its high byte is 150, and (38,427 + 1 + 150) >> 8 = 150, as 38,427 / 255 gives. The
    // mask on rb >> 8 keeps red's low bits out of blue's lane.
    const uint32_t rbq = ((rb + 0x10001u + (rb >> 8 & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    const uint32_t gq = (g + 1 + (g >> 8)) >> 8;
    return rbq | gq << 8;
}

// Copies n texels without their top byte onto d, leaving pixels under key texels (when keyed) as
// they are.
void CopyRow(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n, bool keyed, uint32_t key) {
    // The index is shared by both loops, so the scalar loop finishes the last 0 to 3 texels, or
    // does the whole row where SSE2 is not available.
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF), vkey = _mm_set1_epi32(static_cast<int32_t>(key));
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), rgb);
        __m128i out = t;
        if (keyed) {
            // Compared after masking, so a texel's top byte cannot stop it matching; key must come
            // in with its own top byte clear. Skipped pixels are written back with the value just
            // read.
            const __m128i skip = _mm_cmpeq_epi32(t, vkey);
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            out = _mm_or_si128(_mm_and_si128(skip, old), _mm_andnot_si128(skip, t));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t t = s[i] & 0xFFFFFFu;
        if (!keyed || t != key) d[i] = t;
    }
}

// Blends a row of masked texels onto d, leaving pixels under key texels (when keyed) as they are.
void BlendRow(uint32_t* d, const uint32_t* texels, int32_t n, uint32_t a, bool keyed, uint32_t key) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, with the same sums; x / 255 there as
    // (x * 0x8081) >> 23, exact for every sum.
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(127);
    // The high half of the product is already a shift by 16, and the further shift by 7 in half()
    // makes up the 23.
    const __m128i inverse = _mm_set1_epi16(static_cast<int16_t>(0x8081));
    const __m128i va = _mm_set1_epi16(static_cast<int16_t>(a)),
                  vb = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF), vkey = _mm_set1_epi32(static_cast<int32_t>(key));
    auto half = [&](__m128i s, __m128i t) {
        // The 16-bit sums are meant as unsigned: they reach 65,152, past the signed range, which
        // is why the multiply and the shift after it are the unsigned kinds.
        const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, va), _mm_mullo_epi16(t, vb)), bias);
        return _mm_srli_epi16(_mm_mulhi_epu16(x, inverse), 7);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(t, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(t, zero));
        __m128i out = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
        if (keyed) {
            // The key is compared with the texel itself, not with the blended result. This needs
            // texels already masked to 24 bits, as Blit prepares them.
            const __m128i skip = _mm_cmpeq_epi32(s, vkey);
            out = _mm_or_si128(_mm_and_si128(skip, t), _mm_andnot_si128(skip, out));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
#endif
    for (; i < n; ++i)
        if (!keyed || texels[i] != key) d[i] = Blend(texels[i], d[i], a);
}

// CopyRow without a key, writing only pixels that differ; first and last bound what was written
// (first == last: nothing).
void CopyChanged(uint32_t* __restrict d, const uint32_t* __restrict s, int32_t n, int32_t& first,
                 int32_t& last) {
    // Starting from an empty, reversed range makes first < last true only once something has been
    // written.
    first = n;
    last = 0;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), rgb);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Four equal pixels are left unwritten. If one differs the whole group is stored and
        // reported, so the range may include a few equal pixels: with n = 8 and only pixel 5
        // different, the result is 4..8.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(t, old)) == 0xFFFF) continue;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), t);
        first = std::min(first, i);
        last = i + 4;
    }
#endif
    for (; i < n; ++i) {
        const uint32_t t = s[i] & 0xFFFFFFu;
        if (d[i] == t) continue;
        d[i] = t;
        first = std::min(first, i);
        last = i + 1;
    }
}

} // namespace

void CpuDraw2D::TouchRows(const Rect2D& v) {
    if (rows_ && !v.Empty()) rows_->Touch(v);
}

void CpuDraw2D::CoverRow(int32_t y, int32_t x, const uint32_t* texels, int32_t n, bool masked) {
    uint32_t* d = pixels_ + static_cast<std::size_t>(y) * pitch_ + x;
    // Cover has to be asked before any pixel changes, since its answer decides whether the old
    // contents are worth comparing with. When it returns false the span is written in full and
    // Changed is not called.
    if (!rows_ || !rows_->Cover(y, x, x + n)) {
        if (masked)
            std::memcpy(d, texels, static_cast<std::size_t>(n) * sizeof(uint32_t));
        else
            CopyRow(d, texels, n, false, 0);
        return;
    }
    // What the frame already shows is left alone, so that the flip need not look at it again.
    int32_t first = 0, last = 0;
    CopyChanged(d, texels, n, first, last);
    // CopyChanged counts from the start of the span, so x is added to report target columns.
    if (first < last) rows_->Changed(y, x + first, x + last);
}

CpuDraw2D::CpuDraw2D(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch)
    : pixels_(pixels), width_(width), height_(height), pitch_(pitch), clip_{0, 0, width, height} {}

Rect2D CpuDraw2D::Visible(const Rect2D& r) const {
    return Intersect(Intersect(r, clip_), Rect2D{0, 0, width_, height_});
}

void CpuDraw2D::SetClip(const Rect2D* clip) {
    // The rectangle is copied, so the caller need not keep it. A clip wholly outside the target
    // becomes empty and suppresses all drawing until the next SetClip.
    clip_ = clip ? Intersect(*clip, Rect2D{0, 0, width_, height_}) : Rect2D{0, 0, width_, height_};
}

void CpuDraw2D::Blit(const Picture2D& pic, const Rect2D& src, const Rect2D& dst, int32_t alpha,
                     TexRule rule) {
    if (!SourceInside(pic, src) || dst.Empty() || alpha <= 0) return;
    Rect2D v = Visible(dst);
    if (v.Empty()) return;
    const int32_t sw = src.Width(), sh = src.Height(), dw = dst.Width(), dh = dst.Height();
    const bool keyed = pic.Transparent;
    const uint32_t key = pic.TransparentColor & 0xFFFFFFu;
    const uint32_t a = static_cast<uint32_t>(std::min(alpha, 255));
    const int32_t n = v.Width();
    // Columns cut off at the left are skipped in the source too: with src.Left = 4, dst.Left = -10
    // and v.Left = 0, reading starts at column 14. This holds only when source and destination
    // widths are equal, so the stretched path uses the columns table instead.
    const int32_t firstColumn = src.Left + (v.Left - dst.Left);
    // Unscaled and opaque (glyphs, skins): straight from the picture's rows.
    if (sw == dw && sh == dh && a >= 255) {
        // Key texels leave gaps, so a keyed picture is announced as touched in one call for the
        // whole area; without a key each row goes through CoverRow.
        if (keyed) TouchRows(v);
        for (int32_t y = v.Top; y < v.Bottom; ++y) {
            const uint32_t* s =
                pic.Pixels + static_cast<std::size_t>(src.Top + (y - dst.Top)) * pic.Width + firstColumn;
            if (keyed)
                CopyRow(pixels_ + static_cast<std::size_t>(y) * pitch_ + v.Left, s, n, true, key);
            else
                CoverRow(y, v.Left, s, n, false);
        }
        return;
    }
    // The sampled texels of one source row, masked, made once for every destination row that
    // samples that row (a stretched background repeats each row many times).
    thread_local std::vector<uint32_t> row;
    thread_local std::vector<int32_t> columns;
    row.resize(static_cast<std::size_t>(n));
    uint32_t* texels = row.data();
    const bool oneToOne = sw == dw;
    if (!oneToOne) {
        columns.resize(static_cast<std::size_t>(n));
        // Indices are taken from the unclipped destination edge, so clipping never shifts which
        // texel a pixel gets. Two texels stretched to four pixels by Corner give 0, 0, 1, 1; with
        // the first pixel clipped away the rest is still 0, 1, 1.
        for (int32_t x = v.Left; x < v.Right; ++x)
            columns[x - v.Left] = src.Left + SampleIndex(x - dst.Left, sw, dw, rule);
    }
    // No source row is negative, so the first pass always builds the texels.
    int32_t madeRow = -1;
    bool rowHasKey = false;
    for (int32_t y = v.Top; y < v.Bottom; ++y) {
        const int32_t sy = src.Top + SampleIndex(y - dst.Top, sh, dh, rule);
        if (sy != madeRow) {
            const uint32_t* srow = pic.Pixels + static_cast<std::size_t>(sy) * pic.Width;
            if (oneToOne) {
                const uint32_t* s = srow + firstColumn;
                for (int32_t i = 0; i < n; ++i)
                    texels[i] = s[i] & 0xFFFFFFu;
            } else {
                const int32_t* c = columns.data();
                for (int32_t i = 0; i < n; ++i)
                    texels[i] = srow[c[i]] & 0xFFFFFFu;
            }
            uint32_t keys = 0;
            // Recorded per source row, so rows of a transparent picture that contain no key texel
            // can take the cheaper paths below.
            if (keyed)
                for (int32_t i = 0; i < n; ++i)
                    keys |= texels[i] == key ? 1u : 0u;
            rowHasKey = keys != 0;
            madeRow = sy;
        }
        uint32_t* d = pixels_ + static_cast<std::size_t>(y) * pitch_ + v.Left;
        // Only an opaque row without gaps replaces every pixel, which is what Cover promises the
        // observer.
        if (a >= 255 && !rowHasKey) {
            CoverRow(y, v.Left, texels, n, true);
            continue;
        }
        if (rows_) rows_->Touch(Rect2D{v.Left, y, v.Right, y + 1});
        if (a >= 255) {
            CopyRow(d, texels, n, true, key);
        } else {
            BlendRow(d, texels, n, a, rowHasKey, key);
        }
    }
}

void CpuDraw2D::BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w,
                            int32_t h, int32_t angle255) {
    if (!SourceInside(pic, src) || w <= 0 || h <= 0) return;
    const double theta = angle255 * (2.0 * M_PI / 255.0);
    const double c = std::cos(theta), s = std::sin(theta);
    // Half the box's diagonal, rounded up with one pixel to spare, bounds the box at any angle.
    // For 30 x 40 the diagonal is 50, so the radius is 26 and the area searched is 53 pixels
    // square.
    const int32_t radius =
        static_cast<int32_t>(std::ceil(std::sqrt(double(w) * w + double(h) * h) / 2.0)) + 1;
    Rect2D v = Visible(Rect2D{cx - radius, cy - radius, cx + radius + 1, cy + radius + 1});
    // The whole bounding square is announced, including corners the turned picture does not reach.
    TouchRows(v);
    const uint32_t key = pic.TransparentColor & 0xFFFFFFu;
    for (int32_t y = v.Top; y < v.Bottom; ++y) {
        for (int32_t x = v.Left; x < v.Right; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Works backwards: each pixel centre is turned back into the upright box, so the
            // result has no holes. Near a quarter turn bx is about dy + w / 2, so pixels below the
            // centre read the right half of the source, which is a clockwise turn.
            const double bx = dx * c + dy * s + w / 2.0;
            const double by = -dx * s + dy * c + h / 2.0;
            if (bx < 0 || by < 0 || bx >= w || by >= h) continue;
            const int32_t sx =
                src.Left + std::min(src.Width() - 1, static_cast<int32_t>(bx * src.Width() / w));
            const int32_t sy =
                src.Top + std::min(src.Height() - 1, static_cast<int32_t>(by * src.Height() / h));
            const uint32_t p = pic.Pixels[static_cast<std::size_t>(sy) * pic.Width + sx] & 0xFFFFFFu;
            if (pic.Transparent && p == key) continue;
            pixels_[static_cast<std::size_t>(y) * pitch_ + x] = p;
        }
    }
}

void CpuDraw2D::FillRect(const Rect2D& r, uint32_t rgb) {
    Rect2D v = Visible(r);
    if (v.Empty()) return;
    // With an observer the colour is laid out as a row of texels, so that a fill repeating what is
    // already shown can be found equal and left unreported.
    if (rows_) {
        thread_local std::vector<uint32_t> row;
        row.assign(static_cast<std::size_t>(v.Width()), rgb & 0xFFFFFFu);
        for (int32_t y = v.Top; y < v.Bottom; ++y)
            CoverRow(y, v.Left, row.data(), v.Width(), true);
        return;
    }
    for (int32_t y = v.Top; y < v.Bottom; ++y)
        std::fill(pixels_ + static_cast<std::size_t>(y) * pitch_ + v.Left,
                  pixels_ + static_cast<std::size_t>(y) * pitch_ + v.Right, rgb & 0xFFFFFFu);
}

void CpuDraw2D::DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) {
    // The size check guarantees that the row arithmetic below stays inside Alpha, whose rows are
    // packed with no padding.
    if (mask.Width <= 0 || mask.Height <= 0 || mask.Alpha.size() < std::size_t(mask.Width) * mask.Height)
        return;
    const Rect2D box{x + mask.Left, y + mask.Top, x + mask.Left + mask.Width, y + mask.Top + mask.Height};
    Rect2D v = Visible(box);
    TouchRows(v);
    for (int32_t py = v.Top; py < v.Bottom; ++py) {
        const uint8_t* mrow = mask.Alpha.data() + static_cast<std::size_t>(py - box.Top) * mask.Width;
        uint32_t* drow = pixels_ + static_cast<std::size_t>(py) * pitch_;
        for (int32_t px = v.Left; px < v.Right; ++px) {
            // Coverage serves directly as the alpha: 0 leaves the pixel alone and 255 gives
            // exactly rgb, since (s * 255 + 127) / 255 = s.
            const uint32_t cov = mrow[px - box.Left];
            if (cov == 0) continue;
            drow[px] = Blend(rgb, drow[px] & 0xFFFFFFu, cov);
        }
    }
}

uint32_t CpuDraw2D::ReadPixelBGR(int32_t x, int32_t y) {
    // Only the target's bounds count here; the clip rectangle does not limit reading.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint32_t p = pixels_[static_cast<std::size_t>(y) * pitch_ + x];
    // Swaps red and blue and drops the top byte: 0x00112233 is returned as 0x00332211.
    return ((p & 255) << 16) | (p & 0xFF00) | ((p >> 16) & 255);
}

} // namespace plat
