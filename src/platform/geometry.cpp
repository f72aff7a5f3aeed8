#include "platform/geometry.h"

#include <algorithm>
#include <cmath>

namespace plat {

Rect Letterbox(int drawW, int drawH, int backW, int backH) {
    Rect r{0, 0, drawW, drawH};
    if (drawW <= 0 || drawH <= 0 || backW <= 0 || backH <= 0) return r;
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
    if (v.w <= 0 || v.h <= 0) {
        bx = wx;
        by = wy;
        return;
    }
    // The centre of the window point, in drawable pixels.
    double px = (wx + 0.5) * drawW / winW;
    double py = (wy + 0.5) * drawH / winH;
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
    constexpr int kGrab = 64;
    // The display it overlaps most; with no overlap, the nearest one.
    long long bestArea = 0, bestDistance = -1;
    const Rect* best = &displays.front();
    for (const Rect& d : displays) {
        int ox = std::min(left + width, d.x + d.w) - std::max(left, d.x);
        int oy = std::min(top + height, d.y + d.h) - std::max(top, d.y);
        bool topOnDisplay = top >= d.y && top < d.y + d.h;
        if (topOnDisplay && ox >= std::min(kGrab, width)) return;
        long long area = (ox > 0 && oy > 0) ? static_cast<long long>(ox) * oy : 0;
        long long dx = std::max({0, d.x - (left + width), left - (d.x + d.w)});
        long long dy = std::max({0, d.y - (top + height), top - (d.y + d.h)});
        long long distance = dx * dx + dy * dy;
        if (area > bestArea ||
            (bestArea == 0 && area == 0 && (bestDistance < 0 || distance < bestDistance))) {
            bestArea = area;
            bestDistance = distance;
            best = &d;
        }
    }
    // Inside the chosen display; a window larger than it keeps its top-left corner on it.
    left = std::max(best->x, std::min(left, best->x + best->w - width));
    top = std::max(best->y, std::min(top, best->y + best->h - height));
}

} // namespace plat
