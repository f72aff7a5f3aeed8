#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/short_string.h"
#include "gui/pictures.h"
#include "platform/draw2d.h"

namespace kv {
inline void PrintTo(const ShortString& s, std::ostream* os) {
    *os << '"' << s.View() << '"';
}
inline void PrintTo(const TPictureDraw& d, std::ostream* os) {
    *os << "{pic " << d.Image << " pat " << d.Pattern << " (" << d.Rect.Left << "," << d.Rect.Top << ")-("
        << d.Rect.Right << "," << d.Rect.Bottom << ") a " << d.Alpha << " path " << int(d.Path) << "}";
}
inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}
} // namespace kv

namespace kvtest {

// Fills kv::SystemGFX with 220 pictures: the widget skins at the pattern sizes the drawers use, in
// plain procedural colours, and ten fonts rasterised from the system's sans face into 16 x 16
// cells (fonts 0, 1, 4, 5, 6 and 7 share advances). Fills kv::FontTable to match.
void BuildGuiTestArt();
// The built game data when present under SystemDir(); false (and nothing loaded) otherwise.
bool LoadBuiltGuiArt();
// Gives every character of fonts 0 to 9 the same advance, for exact geometry.
void SetUniformAdvances(int32_t advanceX, int32_t advanceY = 0);

// A CPU canvas that the GUI draws onto while it lives.
class Canvas {
  public:
    Canvas(int32_t width, int32_t height, uint32_t fill = 0);
    ~Canvas();
    std::vector<uint32_t> Pixels;
    plat::CpuDraw2D Target;
};

// A picture log that records while it lives.
class DrawLog {
  public:
    DrawLog();
    ~DrawLog();
    std::vector<kv::TPictureDraw> Draws;
    // The draws of one picture, in order.
    std::vector<kv::TPictureDraw> Of(int32_t image) const;
    // The draws of skin pictures, fonts left out.
    std::vector<kv::TPictureDraw> WithoutText() const;
};

// The main window's own input handlers, left button; they record the mouse and keys for the GUI.
void MouseMove(int32_t x, int32_t y);
void MouseDown(int32_t x, int32_t y);
void MouseUp(int32_t x, int32_t y);
void KeyDown(int32_t key);
// Runs n GUI frames.
void Frames(int n);

// A clean GUI, input and settings (blending and the hardware drawer off) with the test art.
void ResetGuiWorld();

} // namespace kvtest
