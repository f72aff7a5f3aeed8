#pragma once
#include <vector>

namespace plat {

// Pure window arithmetic, shared by the flip, the mouse and the window placement.

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the back buffer's aspect that fits a drawable of drawW x drawH,
// centred (the flip draws the back buffer there and leaves black bars around it).
Rect Letterbox(int drawW, int drawH, int backW, int backH);

// A mouse position in window coordinates (points) to back-buffer pixels: undoes the HiDPI scale
// between window and drawable and the letterbox. Positions over the bars map outside 0..back-1.
void WindowToBackBuffer(int wx, int wy, int winW, int winH, int drawW, int drawH, int backW, int backH,
                        int& bx, int& by);
// The inverse: the window point over the centre of a back-buffer pixel.
void BackBufferToWindow(int bx, int by, int winW, int winH, int drawW, int drawH, int backW, int backH,
                        int& wx, int& wy);

// Moves a window position so the window can be seen and grabbed: kept when its top edge lies on
// a display and at least 64 pixels of its width overlap that display; otherwise placed inside the
// display it overlaps most (the nearest one when it overlaps none).
void ClampToDisplays(int& left, int& top, int width, int height, const std::vector<Rect>& displays);

} // namespace plat
