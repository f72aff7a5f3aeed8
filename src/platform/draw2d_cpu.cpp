#include <algorithm>
#include <cmath>

#include "platform/draw2d.h"

namespace plat {

namespace {

Rect2D Intersect(const Rect2D& a, const Rect2D& b) {
    return Rect2D{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
}

bool SourceInside(const Picture2D& pic, const Rect2D& src) {
    return pic.Pixels && !src.Empty() && src.Left >= 0 && src.Top >= 0 && src.Right <= pic.Width &&
           src.Bottom <= pic.Height;
}

inline uint32_t Blend(uint32_t s, uint32_t d, uint32_t a) {
    return (BlendChannel(s >> 16 & 255, d >> 16 & 255, a) << 16) |
           (BlendChannel(s >> 8 & 255, d >> 8 & 255, a) << 8) | BlendChannel(s & 255, d & 255, a);
}

} // namespace

CpuDraw2D::CpuDraw2D(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch)
    : pixels_(pixels), width_(width), height_(height), pitch_(pitch), clip_{0, 0, width, height} {}

Rect2D CpuDraw2D::Visible(const Rect2D& r) const {
    return Intersect(Intersect(r, clip_), Rect2D{0, 0, width_, height_});
}

void CpuDraw2D::SetClip(const Rect2D* clip) {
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
    // Column lookup once per draw: the same rule for every row.
    thread_local std::vector<int32_t> columns;
    columns.resize(static_cast<std::size_t>(v.Width()));
    for (int32_t x = v.Left; x < v.Right; ++x)
        columns[x - v.Left] = src.Left + SampleIndex(x - dst.Left, sw, dw, rule);
    for (int32_t y = v.Top; y < v.Bottom; ++y) {
        const int32_t sy = src.Top + SampleIndex(y - dst.Top, sh, dh, rule);
        const uint32_t* srow = pic.Pixels + static_cast<std::size_t>(sy) * pic.Width;
        uint32_t* drow = pixels_ + static_cast<std::size_t>(y) * pitch_;
        for (int32_t x = v.Left; x < v.Right; ++x) {
            const uint32_t s = srow[columns[x - v.Left]] & 0xFFFFFFu;
            if (keyed && s == key) continue;
            drow[x] = a >= 255 ? s : Blend(s, drow[x] & 0xFFFFFFu, a);
        }
    }
}

void CpuDraw2D::BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w,
                            int32_t h, int32_t angle255) {
    if (!SourceInside(pic, src) || w <= 0 || h <= 0) return;
    const double theta = angle255 * (2.0 * M_PI / 255.0);
    const double c = std::cos(theta), s = std::sin(theta);
    const int32_t radius =
        static_cast<int32_t>(std::ceil(std::sqrt(double(w) * w + double(h) * h) / 2.0)) + 1;
    Rect2D v = Visible(Rect2D{cx - radius, cy - radius, cx + radius + 1, cy + radius + 1});
    const uint32_t key = pic.TransparentColor & 0xFFFFFFu;
    for (int32_t y = v.Top; y < v.Bottom; ++y) {
        for (int32_t x = v.Left; x < v.Right; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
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
    for (int32_t y = v.Top; y < v.Bottom; ++y)
        std::fill(pixels_ + static_cast<std::size_t>(y) * pitch_ + v.Left,
                  pixels_ + static_cast<std::size_t>(y) * pitch_ + v.Right, rgb & 0xFFFFFFu);
}

void CpuDraw2D::DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) {
    if (mask.Width <= 0 || mask.Height <= 0 || mask.Alpha.size() < std::size_t(mask.Width) * mask.Height)
        return;
    const Rect2D box{x + mask.Left, y + mask.Top, x + mask.Left + mask.Width, y + mask.Top + mask.Height};
    Rect2D v = Visible(box);
    for (int32_t py = v.Top; py < v.Bottom; ++py) {
        const uint8_t* mrow = mask.Alpha.data() + static_cast<std::size_t>(py - box.Top) * mask.Width;
        uint32_t* drow = pixels_ + static_cast<std::size_t>(py) * pitch_;
        for (int32_t px = v.Left; px < v.Right; ++px) {
            const uint32_t cov = mrow[px - box.Left];
            if (cov == 0) continue;
            drow[px] = Blend(rgb, drow[px] & 0xFFFFFFu, cov);
        }
    }
}

uint32_t CpuDraw2D::ReadPixelBGR(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint32_t p = pixels_[static_cast<std::size_t>(y) * pitch_ + x];
    return ((p & 255) << 16) | (p & 0xFF00) | ((p >> 16) & 255);
}

} // namespace plat
