/*
 * Builds the synthetic skin pictures and fonts that the GUI tests draw with, and gives the tests a
 * canvas, a draw log and simulated input. ResetGuiWorld is the usual way in: its first call paints
 * the art through BuildGuiTestArt and keeps a copy, and each call puts that copy into the global
 * SystemGFX and FontTable. Canvas and DrawLog hook themselves into the drawing globals while they
 * live. Mouse and key helpers go through the game window's handlers, and Frames then lets the GUI
 * react.
 */
#include "gui_fixture.h"
#include "support/game_state.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/record_file.h"
#include "files/settings.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_collection.h"
#include "platform/truetype.h"
#include "shell/game_window.h"
#include "support/paths.h"

using namespace kv;

namespace kvtest {

namespace {

constexpr uint32_t kKey = 0xFF00FF;

// Frame colours: dark navy with a steel-blue frame and cyan accents.
constexpr uint32_t kNavy = 0x101C30, kSteel = 0x3C5A80, kSteelLight = 0x6E8CB4, kCyan = 0x38D0F0;

TPicture Blank(int32_t w, int32_t h, int32_t pw, int32_t ph, uint32_t colour, bool keyed = false) {
    TPicture p;
    p.Width = w;
    p.Height = h;
    p.PatternWidth = pw;
    p.PatternHeight = ph;
    p.Transparent = keyed ? 1 : 0;
    p.TransparentColor = kKey;
    p.Pixels.assign(std::size_t(w) * h, colour);
    return p;
}

// Patterns count left to right, then down: in a 128 wide sheet of 32 x 24 cells, pattern 17 lies
// in column 1 of row 4, at pixel (32, 96). f gets coordinates inside the cell. The pattern has to
// lie within the sheet, and a cell wider than the sheet would make perRow 0.
void Paint(TPicture& p, int32_t pattern, const std::function<uint32_t(int32_t, int32_t)>& f) {
    const int32_t perRow = p.Width / p.PatternWidth;
    const int32_t ox = (pattern % perRow) * p.PatternWidth, oy = (pattern / perRow) * p.PatternHeight;
    for (int32_t y = 0; y < p.PatternHeight; ++y)
        for (int32_t x = 0; x < p.PatternWidth; ++x)
            p.Pixel(ox + x, oy + y) = f(x, y);
}

// States as the frame tests see them: 0 idle, 1 hovered, 2 pressed, 3 disabled. The clamp keeps
// other numbers inside the table.
uint32_t Shade(int32_t state) {
    static const uint32_t colours[4] = {0x2E4A70, 0x3E6A98, 0x22385A, 0x3A3F48};
    return colours[std::clamp(state, 0, 3)];
}

TPicture WindowFrame() {
    TPicture p = Blank(128, 144, 32, 24, kNavy);
    for (int32_t pat = 0; pat < 24; ++pat) {
        const int32_t row = pat / 4;
        Paint(p, pat, [&](int32_t x, int32_t y) -> uint32_t {
            if (row <= 3) { // title row pieces and corner-button halves
                const int32_t col = pat % 4;
                if (col >= 2) {
                    // The corner button straddles columns 2 and 3, so both are joined into one 64
                    // pixel axis. Its box from 15 to 58 covers x 15 to 31 of the first half and 0
                    // to 26 of the second. The row picks its state colour, and row 3 has no
                    // button.
                    const int32_t lx = (col - 2) * 32 + x;
                    if (lx >= 15 && lx <= 58 && y <= 18 && row < 3) {
                        if (y == 0 || lx == 15) return kSteelLight;
                        if (y == 18 || lx == 58) return kNavy;
                        return Shade(row);
                    }
                }
                if (y == 0) return kSteelLight;
                if (y == 23) return kCyan;
                return kSteel;
            }
            if (row == 4) { // sides
                // The cyan line at 6 matches picture 8, and the one at 26 on the right matches
                // picture 9, so frame pieces and fillers line up.
                if (pat == 16) return x == 0 ? kSteelLight : (x < 6 ? kSteel : (x == 6 ? kCyan : kNavy));
                return x == 31 ? kNavy : (x > 26 ? kSteel : (x == 26 ? kCyan : kNavy));
            }
            // bottom
            if (y == 23) return kNavy;
            if (y >= 16) return y == 16 ? kCyan : kSteel;
            if (pat == 20) return x < 7 ? kSteel : kNavy;
            if (pat == 23) return x > 25 ? kSteel : kNavy;
            return kNavy;
        });
    }
    return p;
}

TPicture BarSkin() {
    TPicture p = Blank(96, 84, 32, 21, 0);
    for (int32_t pat = 0; pat < 12; ++pat) {
        // Four state rows of left, middle and right piece: pattern 7 is the middle piece of state
        // 2. That state swaps the light and dark edges, which makes the bar look pressed in.
        const int32_t s = pat / 3, piece = pat % 3;
        Paint(p, pat, [&](int32_t x, int32_t y) -> uint32_t {
            if (y == 0) return s == 2 ? kNavy : kSteelLight;
            if (y == 20) return s == 2 ? kSteelLight : kNavy;
            if (piece == 0 && x == 0) return s == 2 ? kNavy : kSteelLight;
            if (piece == 2 && x == 31) return s == 2 ? kSteelLight : kNavy;
            return s == 3 ? 0x9098A4 : (s == 1 ? 0xC8D8EC : (s == 2 ? 0x98A8C0 : 0xB4C4DC));
        });
    }
    return p;
}

TPicture Filler(int32_t w, int32_t h, int32_t pw, int32_t ph, uint32_t colour) {
    return Blank(w, h, pw, ph, colour);
}

// The ten fonts, rasterised from the sans face; returns the metrics.
void BuildFont(TPicture& pic, TFontRecord& rec, int points, uint32_t text, bool shadow, uint32_t shadowColour,
               int32_t cw, int32_t ch, int32_t vertical) {
    // Every cell starts in the key colour, so whatever no glyph covers stays transparent.
    pic = Blank(16 * cw, 16 * ch, cw, ch, kKey, true);
    rec = TFontRecord{};
    rec.CellWidth = cw;
    rec.CellHeight = ch;
    for (int32_t c = 32; c < 256; ++c) {
        const std::string s(1, static_cast<char>(c));
        plat::Coverage mask;
        int advance = 0;
        plat::RenderTrueType("DejaVu Sans", points, s, mask, &advance);
        rec.Advance[c].X = advance;
        rec.Advance[c].Y = vertical ? ch : 0;
        // 'A' is 65, so in 12 x 14 cells it goes to column 1 of row 4, at pixel (12, 56).
        const int32_t ox = (c % 16) * cw, oy = (c / 16) * ch;
        auto plot = [&](int32_t dx, int32_t dy, uint32_t colour) {
            for (int32_t y = 0; y < mask.Height; ++y)
                for (int32_t x = 0; x < mask.Width; ++x) {
                    const int32_t px = mask.Left + x + dx, py = mask.Top + y + dy;
                    // Clips to the cell; a wide glyph or the lowered shadow would otherwise spill
                    // into the next character's pattern.
                    if (px < 0 || py < 0 || px >= cw || py >= ch) continue;
                    // A hard threshold instead of blending: a mix with the key colour would no
                    // longer match it and would show as a fringe.
                    if (mask.Alpha[std::size_t(y) * mask.Width + x] >= 96)
                        pic.Pixel(ox + px, oy + py) = colour;
                }
        };
        // The shadow goes first, one pixel lower, so that the text covers it where they overlap.
        if (shadow) plot(0, 1, shadowColour);
        plot(0, 0, text);
    }
}

} // namespace

void BuildGuiTestArt() {
    // Every slot gets a small grey picture, so an index without art of its own below still finds a
    // valid one.
    SystemGFX.Items.assign(220, Blank(4, 4, 4, 4, 0x808080));
    auto& g = SystemGFX.Items;
    struct FontSpec {
        int32_t font;
        int points;
        uint32_t text;
        bool shadow;
        uint32_t shadowColour;
        int32_t cw, ch;
    };
    // Fonts 0, 1, 4, 5, 6 and 7 are all rendered at 8 points and so get the same X advances, which
    // centring relies on because it measures in font 0.
    const FontSpec fonts[10] = {
        {0, 8, 0xFFFFFF, true, 0x000000, 12, 14},  {1, 8, 0x4060FF, true, 0x000000, 12, 14},
        {2, 10, 0xFF2222, true, 0x000000, 14, 16}, {3, 10, 0x4060FF, true, 0x000000, 14, 16},
        {4, 8, 0xFFFFFF, true, 0x000000, 12, 14},  {5, 8, 0xFFFFFF, true, 0x000000, 12, 14},
        {6, 8, 0x222222, true, 0xFFFFFF, 12, 14},  {7, 8, 0x666666, false, 0, 12, 14},
        {8, 11, 0x70FF70, true, 0x000000, 16, 19}, {9, 8, 0x70FF70, true, 0x000000, 12, 14}};
    FontTable = {};
    for (const FontSpec& f : fonts)
        BuildFont(g[GetFontImageIndex(f.font)], FontTable[f.font], f.points, f.text, f.shadow, f.shadowColour,
                  f.cw, f.ch, f.font == 4 || f.font == 5);
    g[6] = WindowFrame();
    g[7] = Filler(2, 24, 1, 24, kSteel);
    g[8] = Filler(64, 1, 32, 1, kNavy);
    for (int32_t x = 0; x < 7; ++x)
        g[8].Pixel(32 + x, 0) = x == 6 ? kCyan : kSteel;
    g[9] = Filler(64, 1, 32, 1, kNavy);
    for (int32_t x = 26; x < 32; ++x)
        g[9].Pixel(32 + x, 0) = x == 26 ? kCyan : kSteel;
    g[10] = Filler(2, 24, 1, 24, kSteel);
    g[11] = Filler(8, 8, 8, 8, 0x142440);
    g[12] = BarSkin();
    for (int32_t s = 0; s < 4; ++s) {
        // The filler takes its body, top and bottom colours from the middle piece of the bar skin
        // in the same state: for state 2 from column 40, rows 52, 42 and 62. Only pattern 1 gets
        // the two edge pixels.
        g[13 + s] = Filler(2, 21, 1, 21, g[12].Pixel(40, 10 + 21 * s));
        g[13 + s].Pixel(1, 0) = g[12].Pixel(40, 21 * s);
        g[13 + s].Pixel(1, 20) = g[12].Pixel(40, 21 * s + 20);
    }
    g[19] = Blank(8, 6, 8, 6, kKey, true);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = y; x < 8 - y; ++x)
            g[19].Pixel(x, y) = kNavy;
    g[20] = Filler(8, 8, 8, 8, 0xDCE4F0);
    g[21] = Filler(16, 1, 16, 1, kSteel);
    g[22] = Filler(1, 16, 1, 16, kSteel);
    g[23] = Filler(1, 16, 1, 16, kSteel);
    g[24] = Filler(16, 1, 16, 1, kSteel);
    g[25] = Filler(16, 14, 16, 14, 0x3E6A98);
    g[26] = Filler(2, 13, 2, 13, 0x101010);
    g[27] = Blank(104, 13, 13, 13, 0);
    for (int32_t pat = 0; pat < 8; ++pat) {
        // Patterns 0 to 3 are check boxes and 4 to 7 radio buttons, so pattern 6 is a disabled,
        // unchecked radio button.
        const bool radio = pat >= 4, checked = pat % 2 == 1, disabled = (pat % 4) >= 2;
        Paint(g[27], pat, [&](int32_t x, int32_t y) -> uint32_t {
            const int32_t dx = x - 6, dy = y - 6;
            const bool edge = radio ? (dx * dx + dy * dy >= 30 && dx * dx + dy * dy <= 42)
                                    : (x == 0 || y == 0 || x == 12 || y == 12);
            const bool inside = radio ? dx * dx + dy * dy < 30 : (x > 0 && y > 0 && x < 12 && y < 12);
            const bool mark =
                checked && (radio ? dx * dx + dy * dy <= 6 : (x >= 3 && x <= 9 && y >= 3 && y <= 9));
            if (edge) return kSteelLight;
            if (mark) return disabled ? 0x707070 : kCyan;
            if (inside) return disabled ? 0x505860 : 0xE8EEF6;
            return kNavy;
        });
    }
    g[28] = Blank(60, 60, 15, 15, 0);
    for (int32_t pat = 0; pat < 16; ++pat) {
        const int32_t s = pat / 4, kind = pat % 4; // H-, H+, V-, V+
        Paint(g[28], pat, [&](int32_t x, int32_t y) -> uint32_t {
            if (x == 0 || y == 0) return kSteelLight;
            if (x == 14 || y == 14) return kNavy;
            // A small triangle pointing the arrow's way.
            const int32_t a = kind < 2 ? x : y, b = kind < 2 ? y : x;
            // tip is the distance from the arrow's point along its axis. A minus arrow starts at a
            // = 4 with one pixel and is 7 wide at a = 10, where b runs from 4 to 10; a plus arrow
            // is the mirror image.
            const int32_t tip = (kind % 2 == 0) ? a - 4 : 10 - a;
            if (tip >= 0 && tip <= 6 && std::abs(b - 7) <= tip / 2) return kNavy;
            // Sets the high bit of each channel, turning 0x2E4A70 into 0xAECAF0, so the navy
            // triangle stands out in each state.
            return Shade(s) | 0x808080;
        });
    }
    g[29] = Filler(15, 16, 15, 16, 0x26364E);
    g[30] = Filler(16, 15, 16, 15, 0x26364E);
    g[31] = Blank(45, 6, 15, 2, 0);
    g[33] = Blank(6, 45, 2, 15, 0);
    for (int32_t pat = 0; pat < 9; ++pat) {
        const uint32_t colour = pat / 3 == 1 ? kCyan : (pat / 3 == 2 ? 0x606870 : kSteelLight);
        Paint(g[31], pat, [&](int32_t x, int32_t) { return (x == 0 || x == 14) ? kNavy : colour; });
        Paint(g[33], pat, [&](int32_t, int32_t y) { return (y == 0 || y == 14) ? kNavy : colour; });
    }
    g[101] = Blank(3, 17, 1, 17, 0x38B0E0);
    for (int32_t y = 0; y < 17; ++y) {
        g[101].Pixel(0, y) = 0x2080B0;
        g[101].Pixel(2, y) = 0x2080B0;
    }
    ++PictureLoadGeneration;
}

bool LoadBuiltGuiArt() {
    const std::string gfx = SystemDir() + "/GFX/SystemGFX.dat";
    const std::string data = SystemDir() + "/Data/";
    if (!FileExists(gfx) || !FileExists(data + "systemfont9.dat")) return false;
    try {
        SystemGFX.LoadFromFile(gfx);
        // Comes after the pictures, because it also writes the fonts' cell sizes into SystemGFX.
        LoadSystemFonts(data);
    } catch (const std::exception&) {
        return false;
    }
    return SystemGFX.Count() >= 220;
}

void SetUniformAdvances(int32_t advanceX, int32_t advanceY) {
    // Only advances change: glyphs keep their cell size, and fonts 10 to 20 are left alone.
    for (int32_t n = 0; n < 10; ++n)
        for (TFontAdvance& a : FontTable[n].Advance)
            a = TFontAdvance{advanceX, advanceY};
}

// Pixels is declared before Target, so its buffer exists when Target takes the pointer. Tests may
// overwrite pixels in place, but resizing the vector could leave Target pointing at freed memory.
Canvas::Canvas(int32_t width, int32_t height, uint32_t fill)
    : Pixels(std::size_t(width) * height, fill), Target(Pixels.data(), width, height) {
    SetDrawTarget(&Target);
}
Canvas::~Canvas() {
    // Clears the target instead of restoring an earlier one, so the lifetimes of two canvases must
    // not overlap.
    SetDrawTarget(nullptr);
}

DrawLog::DrawLog() {
    // The hook points at this very vector, so tests empty it between steps with clear(). As with
    // the canvas, only one log can be active at a time.
    PictureDrawLog = &Draws;
}
DrawLog::~DrawLog() {
    PictureDrawLog = nullptr;
}

std::vector<TPictureDraw> DrawLog::Of(int32_t image) const {
    std::vector<TPictureDraw> out;
    for (const TPictureDraw& d : Draws)
        if (d.Image == image) out.push_back(d);
    return out;
}

std::vector<TPictureDraw> DrawLog::WithoutText() const {
    std::vector<TPictureDraw> out;
    for (const TPictureDraw& d : Draws) {
        bool font = false;
        for (int32_t f = 0; f < 10; ++f)
            font = font || d.Image == GetFontImageIndex(f);
        if (!font) out.push_back(d);
    }
    return out;
}

void MouseMove(int32_t x, int32_t y) {
    GameWindow.DXDisplayMouseMove(x, y);
}

void MouseDown(int32_t x, int32_t y) {
    GameWindow.DXDisplayMouseDown(TMouseButton::Left, x, y);
}

void MouseUp(int32_t x, int32_t y) {
    GameWindow.DXDisplayMouseUp(TMouseButton::Left, x, y);
}

void KeyDown(int32_t key) {
    GameWindow.FormKeyDown(key);
}

void Frames(int n) {
    for (int i = 0; i < n; ++i)
        ProcessGUI();
}

void ResetGuiWorld() {
    ResetAllGameState();
    ResetGUIForTests();
    ResetGameWindow();
    InitInputState();
    KeyTable = TKeyTable{};
    Settings = TSettings{};
    static TPictureList art;
    static std::array<TFontRecord, 21> fonts{};
    // Rasterising happens once per process. The saved copies are what undo a test's own changes to
    // advances, cell sizes or loaded art.
    if (art.Items.empty()) {
        BuildGuiTestArt();
        art = SystemGFX;
        fonts = FontTable;
    }
    SystemGFX = art;
    FontTable = fonts;
}

} // namespace kvtest
