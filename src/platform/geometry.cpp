/*
 * Converts mouse positions between window points and back-buffer pixels, and keeps a window
 * reachable on the displays. Letterbox gives the picture's rectangle in the drawable, and both
 * conversions go through it, so they agree on scale and bars. With a size of zero or less they
 * pass the position through unchanged. ClampToDisplays stands apart and edits a position in place.
 */
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>

namespace plat {

Rect Letterbox(int drawW, int drawH, int backW, int backH) {
    Rect r{0, 0, drawW, drawH};
    if (drawW <= 0 || drawH <= 0 || backW <= 0 || backH <= 0) return r;
    // Compares the aspect ratios without dividing, in 64 bits as the products can pass an int. For
    // 640 x 480 in 1920 x 1200, 921,600 > 768,000, so w = 1200 * 640 / 480 = 1600 and x = 160.
    if (static_cast<long long>(drawW) * backH > static_cast<long long>(drawH) * backW)
        r.w = static_cast<int>(static_cast<long long>(drawH) * backW / backH);
    else
        r.h = static_cast<int>(static_cast<long long>(drawW) * backH / backW);
    r.x = (drawW - r.w) / 2;
    r.y = (drawH - r.h) / 2;
    return r;
}

void WindowToBackBuffer(int wx, int wy, int winW, int winH, int drawW, int drawH, int backW, int backH,
                        int& bx, int& by) {
    if (winW <= 0 || winH <= 0 || drawW <= 0 || drawH <= 0 || backW <= 0 || backH <= 0) {
        bx = wx;
        by = wy;
        return;
    }
    Rect v = Letterbox(drawW, drawH, backW, backH);
    // A very flat picture can shrink to nothing: 1000 x 1 in 100 x 100 gives h = 0, by which the
    // code below would divide.
    if (v.w <= 0 || v.h <= 0) {
        bx = wx;
        by = wy;
        return;
    }
    // The centre of the window point, in drawable pixels.
    double px = (wx + 0.5) * drawW / winW;
    double py = (wy + 0.5) * drawH / winH;
    // Rounding down, not towards zero, keeps a point just left of the picture outside: -0.5
    // becomes -1, not 0.
    bx = static_cast<int>(std::floor((px - v.x) * backW / v.w));
    by = static_cast<int>(std::floor((py - v.y) * backH / v.h));
}

void BackBufferToWindow(int bx, int by, int winW, int winH, int drawW, int drawH, int backW, int backH,
                        int& wx, int& wy) {
    if (winW <= 0 || winH <= 0 || drawW <= 0 || drawH <= 0 || backW <= 0 || backH <= 0) {
        wx = bx;
        wy = by;
        return;
    }
    Rect v = Letterbox(drawW, drawH, backW, backH);
    double px = v.x + (bx + 0.5) * v.w / backW;
    double py = v.y + (by + 0.5) * v.h / backH;
    wx = static_cast<int>(std::floor(px * winW / drawW));
    wy = static_cast<int>(std::floor(py * winH / drawH));
}

void ClampToDisplays(int& left, int& top, int width, int height, const std::vector<Rect>& displays) {
    if (displays.empty()) return;
    constexpr long long kGrab = 64;
    // A stored position can hold anything: every sum below is taken in 64 bits.
    const long long l = left, t = top, w = std::max(width, 0), h = std::max(height, 0);
    // The display it overlaps most; with no overlap, the nearest one.
    long long bestArea = 0;
    double bestDistance = -1.0;
    const Rect* best = &displays.front();
    for (const Rect& d : displays) {
        const long long dx0 = d.x, dy0 = d.y, dx1 = dx0 + d.w, dy1 = dy0 + d.h;
        long long ox = std::min(l + w, dx1) - std::max(l, dx0);
        long long oy = std::min(t + h, dy1) - std::max(t, dy0);
        bool topOnDisplay = t >= dy0 && t < dy1;
        // A window narrower than 64 must overlap with its full width.
        if (topOnDisplay && ox >= std::min(kGrab, w)) return;
        long long area = (ox > 0 && oy > 0) ? ox * oy : 0;
        // Squares of gaps up to 2^33 would overflow 64 bits: measured in doubles.
        const double dx = static_cast<double>(std::max({0LL, dx0 - (l + w), l - dx1}));
        const double dy = static_cast<double>(std::max({0LL, dy0 - (t + h), t - dy1}));
        const double distance = dx * dx + dy * dy;
        // Distance counts only while no display overlaps; on a tie the earlier display stays.
        if (area > bestArea ||
            (bestArea == 0 && area == 0 && (bestDistance < 0 || distance < bestDistance))) {
            bestArea = area;
            bestDistance = distance;
            best = &d;
        }
    }
    // Inside the chosen display; a window larger than it keeps its top-left corner on it.
    const long long bx = best->x, by = best->y;
    // The outer max wins for a window that is too wide: 2500 on a display from 0 to 1920 gives
    // min(l, -580), then 0.
    left = static_cast<int>(std::max(bx, std::min(l, bx + best->w - w)));
    top = static_cast<int>(std::max(by, std::min(t, by + best->h - h)));
}

} // namespace plat
