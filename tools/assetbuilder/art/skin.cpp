// The interface skin: window frame, bar skin, lists, check boxes, scroll bars, progress fill.
// Sizes and tile layouts are fixed by the widget drawers; the fillers are cut from the tiles they
// continue, so they always match.
#include <cmath>

#include "art/recipes.h"

namespace ab {

namespace {

// Frame colours, outside to inside.
constexpr Rgb kOutline = {8, 12, 22};
constexpr Rgb kBevel = {150, 180, 215};
constexpr Rgb kFrame = {72, 100, 138};
constexpr Rgb kFrameDark = {48, 70, 102};
constexpr Rgb kInner = {14, 20, 34};
constexpr Rgb kTitleTop = {40, 62, 104};
constexpr Rgb kTitleBottom = {20, 32, 60};

// The window frame laid out as it is drawn for a window exactly 128 x 144: title row of pattern
// 4, 5 and the corner-button pair, the sides of patterns 16 and 19, the bottom of 20, 21 and 23.
// Each state of the corner button gets its own pair row.
void DrawTitleRowOn(Canvas& c, int y0, int buttonState) {
    // The row: outline, bevel, title gradient, cyan accent, inner line.
    Shape outer = RoundRect(0, float(y0), 128, float(y0 + 40), 5);
    Shape inner = RoundRect(1, float(y0 + 1), 127, float(y0 + 40), 4);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 128; ++x)
            c.Clear(x, y0 + y);
    FillShape(c, outer, kOutline);
    FillShapeWith(c, inner, [&](float, float py) {
        float t = (py - float(y0)) / 24.f;
        if (t < 1.5f / 24.f) return kBevel;
        return Mix(kTitleTop, kTitleBottom, Clamp01((t - 0.08f) / 0.84f));
    });
    // Clip the bottom of the rounded slab off at the row's end.
    for (int x = 1; x < 127; ++x) {
        c.Set(x, y0 + 22, Mix(kFrame, pal::Cyan, 0.55f));
        c.Set(x, y0 + 23, kInner);
    }
    c.Set(0, y0 + 22, kOutline);
    c.Set(0, y0 + 23, kOutline);
    c.Set(127, y0 + 22, kOutline);
    c.Set(127, y0 + 23, kOutline);
    // A faint cyan glint under the bevel of the top-left corner, gone before the tileable edge.
    for (int x = 2; x < 30; ++x)
        c.Blend(x, y0 + 2, pal::Cyan, 0.35f * (1 - float(x) / 30.f));
    if (buttonState < 0 || buttonState > 2) return;
    // The corner button's face: x 15..57 of the pair (pair starts at x 64), y 0..17.
    const Rgb top[3] = {{62, 104, 168}, {84, 140, 210}, {26, 50, 96}};
    const Rgb bottom[3] = {{34, 62, 114}, {48, 92, 160}, {46, 82, 140}};
    const Rgb rim[3] = {{120, 160, 210}, pal::Cyan, {20, 34, 64}};
    float fx0 = 64 + 15, fx1 = 64 + 58, fy0 = float(y0 + 2), fy1 = float(y0 + 19);
    Shape face = RoundRect(fx0, fy0 - 4, fx1, fy1, 4);
    FillShape(c, Inflate(face, 1), kOutline);
    FillShapeWith(c, face, [&](float, float py) {
        float t = Clamp01((py - fy0) / (fy1 - fy0));
        return Mix(top[buttonState], bottom[buttonState], t);
    });
    // Rim: light on top-left for raised faces, dark for the pressed one.
    for (int x = int(fx0) + 1; x < int(fx1) - 1; ++x)
        c.Blend(x, int(fy1) - 1, buttonState == 2 ? rim[1] : kOutline, 0.6f);
    for (int y = int(fy0); y < int(fy1) - 2; ++y) {
        c.Blend(int(fx0), y, rim[buttonState], 0.8f);
        c.Blend(int(fx1) - 1, y, buttonState == 2 ? rim[0] : kFrameDark, 0.6f);
    }
}

// The button's face reaches above its row (its top is rounded away there), so each row is drawn on
// its own canvas: a face must not spill into the bottom of the row above.
void DrawTitleRow(Canvas& c, int y0, int buttonState) {
    Canvas row(c.W, 24);
    DrawTitleRowOn(row, 0, buttonState);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < c.W; ++x)
            c.At(x, y0 + y) = row.At(x, y);
}

Canvas WindowFrame() {
    Canvas c(128, 144);
    // Rows 0-3 hold the corner-button pairs (patterns 2, 3 / 6, 7 / 10, 11 / 14, 15) on the
    // right; row 1 also holds the top-left corner (4) and top edge (5) on the left.
    for (int r = 0; r < 4; ++r)
        DrawTitleRow(c, r * 24, r);
    // Sides (row 4) and bottom (row 5): the left border is 7 px, the right 6 px, the bottom 8 px.
    auto leftBorder = [](int x) -> Rgb {
        const Rgb col[7] = {kOutline, kBevel, kFrame, kFrame, kFrame, kFrameDark, kInner};
        return col[x];
    };
    auto rightBorder = [](int x) -> Rgb { // x counted from the inside
        const Rgb col[6] = {kInner, kFrame, kFrame, kFrame, kFrameDark, kOutline};
        return col[x];
    };
    auto bottomBorder = [](int y) -> Rgb { // y counted from the inside
        const Rgb col[8] = {kInner, kFrame, kFrame, kFrame, kFrame, kFrameDark, kFrameDark, kOutline};
        return col[y];
    };
    const Rgb interior = pal::NavyLight; // covered by the background, never seen
    for (int y = 96; y < 144; ++y)
        for (int x = 0; x < 128; ++x)
            c.Set(x, y, interior);
    for (int y = 96; y < 144; ++y) {
        for (int x = 0; x < 7; ++x)
            c.Set(x, y, leftBorder(x));
        for (int x = 0; x < 6; ++x)
            c.Set(127 - x, y, rightBorder(5 - x));
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 128; ++x) {
            Rgb b = bottomBorder(y);
            // Mitred corners: the diagonal runs out from the inner corner, so each ring of a side
            // turns into the same ring of the bottom and none pokes through the outline.
            if (x < 7 && 6 - x >= y) b = leftBorder(x);
            if (x > 121 && x - 122 >= y) b = rightBorder(x - 122);
            c.Set(x, 136 + y, b);
        }
    // Rounded bottom corners.
    for (int y = 136; y < 144; ++y)
        for (int x = 0; x < 128; ++x) {
            float cx = x < 64 ? 5.f : 123.f, cy = 139.f;
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            bool corner = (x < 5 || x > 122) && y > 138;
            if (!corner) continue;
            float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            if (d > 5.f)
                c.Clear(x, y);
            else if (d > 4.f)
                c.Set(x, y, kOutline);
        }
    return c;
}

// The bar skin: silver, rounded ends, one-pixel dark border.
void DrawBar(Canvas& c, int y0, int state) {
    const Rgb top[4] = {{238, 240, 244}, {246, 252, 255}, {180, 186, 196}, {212, 214, 218}};
    const Rgb bottom[4] = {{176, 182, 192}, {190, 214, 228}, {228, 232, 238}, {204, 206, 210}};
    const Rgb border[4] = {{58, 66, 84}, {40, 110, 150}, {40, 50, 70}, {150, 154, 162}};
    Shape outer = RoundRect(0, float(y0), 96, float(y0 + 21), 5);
    Shape inner = RoundRect(1, float(y0 + 1), 95, float(y0 + 20), 4);
    FillShape(c, outer, border[state]);
    FillShapeWith(c, inner, [&](float, float py) {
        float t = Clamp01((py - float(y0) - 1.5f) / 18.f);
        Rgb col = Mix(top[state], bottom[state], t);
        if (state != 3 && py - float(y0) < 2.5f) col = Mix(col, pal::White, 0.6f); // top highlight
        return col;
    });
}

Canvas BarSkin() {
    Canvas c(96, 84);
    for (int s = 0; s < 4; ++s)
        DrawBar(c, s * 21, s);
    return c;
}

// One column or row of a canvas as a filler picture: two identical columns (pattern 1 is used).
Canvas ColumnOf(const Canvas& src, int x, int y0, int h) {
    Canvas c(2, h);
    for (int y = 0; y < h; ++y)
        c.At(0, y) = c.At(1, y) = src.At(x, y0 + y);
    return c;
}
Canvas RowOf(const Canvas& src, int y, int x0, int w) {
    Canvas c(w, 2);
    for (int x = 0; x < w; ++x)
        c.At(x, 0) = c.At(x, 1) = src.At(x0 + x, y);
    return c;
}

Canvas WindowBackground() {
    Canvas c(512, 384);
    uint32_t seed = SeedOf("window background");
    c.Shade([&](int x, int y) {
        float t = float(y) / 383.f;
        Rgb base = Mix(pal::Navy, pal::NavyLight, t);
        float n = FbmWrap(float(x), float(y) * 1.333f, 3, 512.f, 3, seed);
        return Add(base, Scale(RGB(3, 4, 7), n));
    });
    return c;
}

// Check boxes (top row) and radio buttons (bottom): unchecked, checked, disabled unchecked,
// disabled checked. Drawn without the key: the widget draws them opaque on the window.
Canvas CheckBoxes() {
    Canvas c(52, 26, RGB(19, 29, 49));
    for (int k = 0; k < 8; ++k) {
        float x0 = float((k % 4) * 13), y0 = float((k / 4) * 13);
        bool radio = k >= 4, checked = k % 2 == 1, disabled = (k % 4) >= 2;
        Rgb rim = disabled ? RGB(92, 98, 110) : kBevel;
        Rgb well = disabled ? RGB(44, 48, 56) : RGB(8, 14, 28);
        Rgb mark = disabled ? RGB(130, 134, 142) : pal::Cyan;
        if (radio) {
            FillShape(c, Circle(x0 + 6.5f, y0 + 6.5f, 6.2f), rim);
            FillShape(c, Circle(x0 + 6.5f, y0 + 6.5f, 5.0f), well);
            if (checked) FillShape(c, Circle(x0 + 6.5f, y0 + 6.5f, 2.6f), mark);
        } else {
            FillShape(c, RoundRect(x0 + 0.5f, y0 + 0.5f, x0 + 12.5f, y0 + 12.5f, 1.5f), rim);
            FillShape(c, RoundRect(x0 + 1.5f, y0 + 1.5f, x0 + 11.5f, y0 + 11.5f, 1), well);
            if (checked) {
                FillShape(c, Capsule(x0 + 3.6f, y0 + 6.6f, x0 + 5.6f, y0 + 8.8f, 1.1f), mark);
                FillShape(c, Capsule(x0 + 5.6f, y0 + 8.8f, x0 + 9.4f, y0 + 3.8f, 1.1f), mark);
            }
        }
    }
    return c;
}

// A small silver square per state, like the bar skin.
void SilverSquare(Canvas& c, int x0, int y0, int w, int h, int state) {
    const Rgb top[4] = {{238, 240, 244}, {246, 252, 255}, {180, 186, 196}, {212, 214, 218}};
    const Rgb bottom[4] = {{176, 182, 192}, {190, 214, 228}, {228, 232, 238}, {204, 206, 210}};
    const Rgb border[4] = {{58, 66, 84}, {40, 110, 150}, {40, 50, 70}, {150, 154, 162}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            Rgb col = Mix(top[state], bottom[state], float(y) / float(h - 1));
            if (y == 1 && state != 3) col = Mix(col, pal::White, 0.6f);
            c.Set(x0 + x, y0 + y, edge ? border[state] : col);
        }
}

Canvas ScrollArrows() {
    Canvas c(60, 60);
    for (int s = 0; s < 4; ++s)
        for (int d = 0; d < 4; ++d) {
            int x0 = d * 15, y0 = s * 15;
            SilverSquare(c, x0, y0, 15, 15, s);
            float cx = float(x0) + 7.5f, cy = float(y0) + 7.5f, r = 3.6f;
            if (s == 2) cx += 0.5f, cy += 0.5f;
            Rgb ink = s == 3 ? RGB(150, 154, 162) : RGB(34, 40, 56);
            std::vector<std::pair<float, float>> tri;
            switch (d) {
            case 0:
                tri = {{cx - r, cy}, {cx + r * 0.7f, cy - r}, {cx + r * 0.7f, cy + r}};
                break;
            case 1:
                tri = {{cx + r, cy}, {cx - r * 0.7f, cy - r}, {cx - r * 0.7f, cy + r}};
                break;
            case 2:
                tri = {{cx, cy - r}, {cx - r, cy + r * 0.7f}, {cx + r, cy + r * 0.7f}};
                break;
            default:
                tri = {{cx, cy + r}, {cx - r, cy - r * 0.7f}, {cx + r, cy - r * 0.7f}};
                break;
            }
            FillShape(c, Polygon(tri), ink);
        }
    return c;
}

// Scroll tracks: a dark groove across the bar.
Canvas Track(bool vertical) {
    int w = vertical ? 15 : 16, h = vertical ? 16 : 15;
    Canvas c(w, h);
    c.Shade([&](int x, int y) {
        int a = vertical ? x : y; // across the groove
        const Rgb col[15] = {{58, 66, 84}, {20, 26, 40}, {28, 36, 52}, {32, 42, 60}, {34, 44, 62},
                             {36, 46, 64}, {36, 46, 64}, {36, 46, 64}, {36, 46, 64}, {36, 46, 64},
                             {34, 44, 62}, {32, 42, 60}, {30, 40, 58}, {40, 50, 68}, {58, 66, 84}};
        return col[a];
    });
    return c;
}

// Thumb pieces, 2 px long each: start, middle, end for normal, pressed, disabled.
Canvas Thumb(bool vertical) {
    const Rgb light[3] = {{236, 238, 242}, {200, 236, 248}, {212, 214, 218}};
    const Rgb dark[3] = {{178, 184, 194}, {120, 190, 214}, {204, 206, 210}};
    const Rgb border[3] = {{58, 66, 84}, {40, 110, 150}, {150, 154, 162}};
    Canvas c(vertical ? 15 : 18, vertical ? 18 : 15);
    for (int k = 0; k < 9; ++k) {
        int s = k / 3, part = k % 3;
        for (int along = 0; along < 2; ++along)
            for (int across = 0; across < 15; ++across) {
                bool edge =
                    across == 0 || across == 14 || (part == 0 && along == 0) || (part == 2 && along == 1);
                float t = float(across) / 14.f;
                Rgb col = Mix(light[s], dark[s], t);
                if (part == 0 && along == 1 && across > 0 && across < 14) col = Mix(col, pal::White, 0.5f);
                if (part == 2 && along == 0 && across > 0 && across < 14) col = Mix(col, dark[s], 0.8f);
                int x = vertical ? across : k * 2 + along, y = vertical ? k * 2 + along : across;
                c.Set(x, y, edge ? border[s] : col);
            }
    }
    return c;
}

Canvas ProgressFill() {
    Canvas c(3, 17);
    for (int y = 0; y < 17; ++y) {
        float t = float(y) / 16.f;
        Rgb col = Mix(RGB(130, 240, 255), RGB(20, 130, 150), t);
        if (y == 1) col = Mix(col, pal::White, 0.4f);
        c.Set(0, y, Scale(col, 0.82f));
        c.Set(1, y, col);
        c.Set(2, y, Scale(col, 0.82f));
    }
    return c;
}

Canvas Flat(int w, int h, Rgb col) {
    return Canvas(w, h, col);
}

} // namespace

bool MakeSkin(int index, kv::TPicture& out) {
    const PictureSpec& s = SpecOf(index);
    switch (index) {
    case 6:
        out = ToPicture(WindowFrame(), s);
        return true;
    case 7:
        out = ToPicture(ColumnOf(WindowFrame(), 40, 24, 24), s);
        return true; // top edge, pattern 5
    case 8:
        out = ToPicture(RowOf(WindowFrame(), 100, 0, 32), s);
        return true; // left edge, pattern 16
    case 9:
        out = ToPicture(RowOf(WindowFrame(), 100, 96, 32), s);
        return true; // right edge, pattern 19
    case 10:
        out = ToPicture(ColumnOf(WindowFrame(), 40, 120, 24), s);
        return true; // bottom edge, pattern 21
    case 11:
        out = ToPicture(WindowBackground(), s);
        return true;
    case 12:
        out = ToPicture(BarSkin(), s);
        return true;
    case 13:
    case 14:
    case 15:
    case 16:
        out = ToPicture(ColumnOf(BarSkin(), 48, (index - 13) * 21, 21), s);
        return true;
    case 19: {
        // Keyed around the triangle, so it sits on the bar of whatever state the box is in. The
        // edges lie on whole pixels: a half-covered rim would read as a grey bar above it.
        Canvas c(8, 6);
        for (int y = 0; y < 4; ++y)
            for (int x = y; x < 8 - y; ++x)
                c.Set(x, y + 1, RGB(34, 40, 56));
        out = ToPicture(c, s);
        return true;
    }
    case 20:
        out = ToPicture(Flat(16, 16, RGB(225, 228, 235)), s);
        return true;
    case 21:
    case 22:
    case 23:
    case 24:
        out = ToPicture(Flat(s.Width, s.Height, RGB(60, 66, 80)), s);
        return true;
    case 25: {
        Canvas c(16, 14);
        c.VGradient(0, 0, 16, 14, RGB(54, 106, 188), RGB(34, 78, 154));
        for (int x = 0; x < 16; ++x)
            c.Set(x, 0, RGB(80, 140, 214));
        out = ToPicture(c, s);
        return true;
    }
    case 26:
        out = ToPicture(Flat(2, 14, RGB(16, 26, 56)), s);
        return true;
    case 27:
        out = ToPicture(CheckBoxes(), s);
        return true;
    case 28:
        out = ToPicture(ScrollArrows(), s);
        return true;
    case 29:
        out = ToPicture(Track(true), s);
        return true;
    case 30:
        out = ToPicture(Track(false), s);
        return true;
    case 31:
        out = ToPicture(Thumb(true), s);
        return true;
    case 33:
        out = ToPicture(Thumb(false), s);
        return true;
    case 101:
        out = ToPicture(ProgressFill(), s);
        return true;
    default:
        return false;
    }
}

} // namespace ab
