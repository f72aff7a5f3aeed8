// Corner buttons, head-up icons, radar symbols, countdown plates and the save-slot frames.
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "art/recipes.h"

namespace ab {

namespace {

// Paints the small interface pictures that MakeIcon selects by picture index. Each routine creates
// its own canvas at the size the manifest gives that index, lays shapes on it from back to front,
// and hands it back; MakeIcon then converts it with ToPicture and the matching PictureSpec. The
// routines share no mutable state, so they can run in any order. Within a routine the order of
// calls matters, because a later shape covers an earlier one. Corner buttons are the composite
// case: CornerButton draws the plate, then the text from Caption, then the symbol from DrawGlyph.
constexpr float kPi = 3.14159265358979f;

// ---- corner buttons --------------------------------------------------------------------------

enum class Btn { Normal, Pressed, Hover, Unavailable };
enum class Glyph { Rotate, Enter, Back, Launch, Next, Menu, Weapon };

// The icon of each button, drawn around (cx, cy) in a box about 44 pixels across.
void DrawGlyph(Canvas& c, Glyph g, float cx, float cy, Rgb ink) {
    // Angles are in radians with y growing downward, so 0 points right, kPi / 2 points down and
    // negative angles point up. The offsets are fixed pixels and do not scale with the button.
    switch (g) {
    case Glyph::Rotate: {
        FillShape(c, Circle(cx, cy, 8), Scale(ink, 0.55f));
        FillShape(c, Ellipse(cx, cy, 8, 3), ink, 0.5f);
        // The arc runs from -63 to 225 degrees, 288 in all, which leaves a 72-degree gap at the
        // top for the arrow head.
        FillShape(c, Arc(cx, cy, 17, 2.2f, -kPi * 0.35f, kPi * 1.25f), ink);
        float a = -kPi * 0.35f;
        // The head starts from the arc's first end, about (cx + 7.7, cy - 15.1), and is nudged by
        // (4, 6). It must use the same radius 17 and angle as the arc or it comes loose from the
        // stroke.
        FillShape(c, Head(cx + 17 * std::cos(a) + 4, cy + 17 * std::sin(a) + 6, a - kPi * 0.3f, 10, 6), ink);
        break;
    }
    case Glyph::Enter: {
        // The circle's centre lies 26 below the glyph's centre, so with radius 24 just its crown
        // shows, peaking at cy + 2, exactly where the arrow's shaft ends.
        FillShape(c, Arc(cx, cy + 26, 24, 2.2f, -kPi * 0.92f, -kPi * 0.08f), ink);
        FillShape(c, Capsule(cx, cy - 18, cx, cy + 2, 2.6f), ink);
        FillShape(c, Head(cx, cy + 10, kPi / 2, 11, 8), ink);
        break;
    }
    case Glyph::Back: {
        // A right-hand half circle of radius 12 ends at cy - 12 and cy + 12. The two straight
        // strokes start at those ends, so changing the radius means moving them as well.
        FillShape(c, Arc(cx + 2, cy, 12, 2.6f, -kPi / 2, kPi / 2), ink);
        FillShape(c, Capsule(cx + 2, cy + 12, cx - 8, cy + 12, 2.6f), ink);
        FillShape(c, Capsule(cx + 2, cy - 12, cx - 6, cy - 12, 2.6f), ink);
        FillShape(c, Head(cx - 18, cy - 12, kPi, 11, 8), ink);
        break;
    }
    case Glyph::Launch: {
        FillShape(
            c,
            Polygon(
                {{cx, cy - 22}, {cx + 5, cy - 12}, {cx + 5, cy + 8}, {cx - 5, cy + 8}, {cx - 5, cy - 12}}),
            ink);
        FillShape(c, Polygon({{cx - 5, cy}, {cx - 11, cy + 10}, {cx - 5, cy + 8}}), ink);
        FillShape(c, Polygon({{cx + 5, cy}, {cx + 11, cy + 10}, {cx + 5, cy + 8}}), ink);
        // The flame has its own colour instead of ink, so it stays orange in each button state.
        FillShape(c, Polygon({{cx - 4, cy + 10}, {cx + 4, cy + 10}, {cx, cy + 20}}), RGB(255, 180, 60));
        break;
    }
    case Glyph::Next: {
        // A craft seen from above and a double chevron.
        FillShape(c, Polygon({{cx - 8, cy - 14}, {cx + 0, cy + 10}, {cx - 8, cy + 5}, {cx - 16, cy + 10}}),
                  ink);
        // The two chevrons start at cx + 6 and cx + 15; the second one's tip lands at cx + 22, the
        // right edge of the 44-pixel box.
        for (int k = 0; k < 2; ++k) {
            float x = cx + 6 + 9 * float(k);
            FillShape(c, Capsule(x, cy - 9, x + 7, cy, 2.2f), ink);
            FillShape(c, Capsule(x + 7, cy, x, cy + 9, 2.2f), ink);
        }
        break;
    }
    case Glyph::Menu: { // a gear
        // Body and teeth are merged into one shape and filled once, so no seam shows where they
        // overlap. Teeth start at 12, inside the body's radius of 13, and their round ends reach
        // 17 + 3.2 = 20.2.
        Shape gear = Circle(cx, cy, 13);
        for (int k = 0; k < 8; ++k) {
            float a = float(k) * kPi / 4;
            float ux = std::cos(a), uy = std::sin(a);
            gear = Union(gear, Capsule(cx + ux * 12, cy + uy * 12, cx + ux * 17, cy + uy * 17, 3.2f));
        }
        // The hole is cut after the teeth are joined, so it applies to the whole gear.
        FillShape(c, Subtract(gear, Circle(cx, cy, 6)), ink);
        break;
    }
    case Glyph::Weapon: { // a sight with pellets flying up in a fan
        FillShape(c, Ring(cx, cy + 8, 9, 1.6f), ink);
        FillShape(c, Capsule(cx - 15, cy + 8, cx - 6, cy + 8, 1.4f), ink);
        FillShape(c, Capsule(cx + 6, cy + 8, cx + 15, cy + 8, 1.4f), ink);
        for (int k = -1; k <= 1; ++k) {
            // The outer pellets sit 3 pixels lower than the middle one: y is cy - 12 for k = 0 and
            // cy - 9 for k = -1 and 1.
            float x = cx + 9.f * float(k), y = cy - 12 + std::fabs(float(k)) * 3;
            FillShape(c, Circle(x, y, 3), RGB(255, 255, 0));
        }
        break;
    }
    }
}

// Returns string literals, so the pointer stays valid for the whole run. The default branch serves
// Weapon, which means a new Glyph without its own case would be labelled WEAPON.
const char* Caption(Glyph g) {
    switch (g) {
    case Glyph::Rotate:
        return "ROTATE";
    case Glyph::Enter:
        return "ENTER";
    case Glyph::Back:
        return "BACK";
    case Glyph::Launch:
        return "LAUNCH";
    case Glyph::Next:
        return "NEXT";
    case Glyph::Menu:
        return "MENU";
    default:
        return "WEAPON";
    }
}

// The state changes colours, a one-pixel offset and two extras (the inset line and the red bar),
// while the plate's geometry stays the same, so switching between the pictures of one button does
// not make its frame jump.
Canvas CornerButton(Glyph g, Btn state) {
    Canvas c(90, 90);
    bool off = state == Btn::Unavailable;
    Rgb rim = off                     ? RGB(110, 114, 120)
              : state == Btn::Pressed ? pal::Yellow
              : state == Btn::Hover   ? RGB(160, 245, 255)
                                      : pal::Cyan;
    Rgb ink = off ? RGB(120, 124, 130) : state == Btn::Hover ? pal::White : RGB(170, 235, 250);
    // Pressed reverses the gradient: darker at the top and lighter at the bottom, which reads as
    // sunk in. The other two live states run from light to dark.
    Rgb top = off ? RGB(40, 42, 46) : state == Btn::Pressed ? RGB(8, 18, 34) : RGB(26, 50, 86);
    Rgb bottom = off ? RGB(24, 25, 28) : state == Btn::Pressed ? RGB(20, 40, 70) : RGB(8, 16, 32);
    if (state == Btn::Hover) top = Add(top, RGB(10, 18, 26));
    // Outline, rim and glass are nested at insets 1, 2 and 5, and their corner radii 14, 13 and 10
    // shrink by the same steps. That keeps the 1-pixel outline and the 3-pixel rim even around the
    // corners.
    Shape outer = RoundRect(1, 1, 89, 89, 14);
    FillShape(c, outer, RGB(4, 8, 16));             // dark outline against the key
    FillShape(c, RoundRect(2, 2, 88, 88, 13), rim); // 3-px rim
    Shape glass = RoundRect(5, 5, 85, 85, 10);
    // The blend runs over the glass's own height: y = 5 gives 0 (top colour) and y = 85 gives 1
    // (bottom colour).
    FillShapeWith(c, glass, [&](float, float y) { return Mix(top, bottom, Clamp01((y - 5) / 80)); });
    // Glass sheen over the upper half.
    FillShapeWith(
        c, Subtract(RoundRect(6, 6, 84, 44, 9), Ellipse(45, 78, 70, 36)),
        [&](float, float y) { return Mix(pal::White, top, Clamp01((y - 6) / 38)); }, off ? 0.08f : 0.16f);
    if (state == Btn::Pressed) { // inset: a dark line under the top rim
        for (int x = 8; x < 82; ++x)
            c.Blend(x, 6, RGB(0, 0, 0), 0.6f), c.Blend(x, 7, RGB(0, 0, 0), 0.3f);
    }
    // Caption strip.
    FillShape(c, RoundRect(8, 68, 82, 83, 4), off ? RGB(30, 31, 34) : RGB(6, 12, 26), 0.85f);
    // A pressed button moves its caption and symbol one pixel right and down, while plate and
    // caption strip stay put.
    float shift = state == Btn::Pressed ? 1.f : 0.f;
    DrawOutlinedTextCentred(c, 45 + int(shift), 80 + int(shift), Caption(g), Face::CondensedBold, 10, ink,
                            RGB(0, 0, 0));
    // Centred at (45, 36), the 44-pixel symbol box spans rows 14 to 58 and clears the caption
    // strip, which starts at 68.
    DrawGlyph(c, g, 45 + shift, 36 + shift, ink);
    // The bar comes last so that it crosses both symbol and caption. The dark stroke is 1 wider on
    // each side and forms the red one's outline.
    if (off) {
        FillShape(c, Capsule(16, 74, 74, 14, 3.2f), RGB(30, 0, 0));
        FillShape(c, Capsule(16, 74, 74, 14, 2.2f), RGB(220, 40, 40));
    }
    return c;
}

// ---- head-up icons ---------------------------------------------------------------------------

Canvas ApproachWarning() {
    Canvas c(64, 64);
    Shape tri = Polygon({{32, 3}, {61, 50}, {3, 50}});
    // Three nested triangles, yellow, dark and yellow, leave a dark line inside a yellow border.
    // Each must be painted after the larger one.
    FillOutlined(c, tri, pal::Yellow, RGB(30, 20, 0), 1.6f);
    FillShape(c, Polygon({{32, 9}, {55, 46.5f}, {9, 46.5f}}), RGB(40, 30, 0));
    FillShape(c, Polygon({{32, 12}, {52, 44.5f}, {12, 44.5f}}), pal::Yellow);
    // A tilted craft over a down arrow.
    FillShape(c, Polygon({{20, 26}, {38, 20}, {42, 24}, {22, 30}}), RGB(40, 30, 0));
    FillShape(c, Capsule(34, 28, 34, 36, 1.8f), RGB(40, 30, 0));
    FillShape(c, Head(34, 42, kPi / 2, 6, 5), RGB(40, 30, 0));
    DrawOutlinedTextCentred(c, 32, 61, "APPROACH", Face::CondensedBold, 9, pal::Yellow, RGB(0, 0, 0));
    return c;
}

Canvas FuelWarning() {
    Canvas c(64, 64);
    Rgb red = RGB(235, 45, 40), dark = RGB(40, 0, 0);
    FillOutlined(c, RoundRect(16, 6, 38, 46, 3), red, dark, 1.5f);
    FillShape(c, RoundRect(20, 10, 34, 22, 1), dark);               // gauge window
    FillShape(c, Capsule(23, 19, 31, 13, 1.2f), red);               // needle low
    FillOutlined(c, RoundRect(12, 44, 42, 50, 1), red, dark, 1.5f); // foot
    // Both dark strokes are laid before both red ones. Finishing one section at a time would let
    // the second section's dark edge cut across the first one's red at the bend (46, 16).
    FillShape(c, Capsule(38, 16, 46, 16, 1.8f), dark);              // hose
    FillShape(c, Capsule(46, 16, 48, 36, 1.8f), dark);
    FillShape(c, Capsule(38, 16, 46, 16, 1.0f), red);
    FillShape(c, Capsule(46, 16, 48, 36, 1.0f), red);
    // Drawn after the hose so that it hides the hose's round end at (48, 36).
    FillOutlined(c, RoundRect(45, 34, 52, 42, 1), red, dark, 1.2f); // nozzle
    DrawOutlinedTextCentred(c, 32, 61, "LOW FUEL", Face::CondensedBold, 9, RGB(255, 90, 80), RGB(0, 0, 0));
    return c;
}

Canvas Envelope() {
    Canvas c(64, 40);
    Rgb paper = RGB(210, 245, 255), edge = RGB(10, 40, 60);
    Shape body = RoundRect(10, 6, 54, 34, 2);
    FillOutlined(c, body, paper, edge, 1.5f);
    // The upper folds meet at (32, 22) to form the flap. The two lower folds are thinner and
    // paler, and stop short of that point.
    FillShape(c, Capsule(11, 7, 32, 22, 1.1f), RGB(60, 150, 190));
    FillShape(c, Capsule(53, 7, 32, 22, 1.1f), RGB(60, 150, 190));
    FillShape(c, Capsule(11, 33, 26, 19, 0.8f), RGB(120, 190, 215));
    FillShape(c, Capsule(53, 33, 38, 19, 0.8f), RGB(120, 190, 215));
    // A badge centred near the envelope's top right corner. The white core of 3.2 inside the
    // radius of 5 leaves a ring 1.8 wide.
    FillShape(c, Circle(53, 8, 5), RGB(80, 220, 255));
    FillShape(c, Circle(53, 8, 3.2f), pal::White);
    return c;
}

// The nine plates differ in the time string alone. The pointer is used during the call and is not
// kept.
Canvas Countdown(const char* time) {
    Canvas c(64, 40);
    FillShape(c, RoundRect(1, 1, 63, 39, 5), RGB(40, 0, 0));
    FillShapeWith(c, RoundRect(2, 2, 62, 38, 4), [](float, float y) {
        return Mix(RGB(210, 30, 30), RGB(120, 10, 12), Clamp01((y - 2) / 36));
    });
    for (int x = 4; x < 60; ++x)
        c.Blend(x, 3, RGB(255, 160, 150), 0.5f);
    // DrawText starts at a left position, so the centring is done by hand: a caption 30 wide would
    // start at 32 - 15 = 17.
    DrawText(c, 32 - TextWidth("ATTACK", Face::CondensedBold, 8) / 2, 11, "ATTACK", Face::CondensedBold, 8,
             RGB(255, 220, 210));
    DrawOutlinedTextCentred(c, 32, 33, time, Face::CondensedBold, 19, pal::White, RGB(60, 0, 0));
    return c;
}

// A small alien head: a big-domed skull with two slanted eyes.
void AlienHead(Canvas& c, float cx, float cy, float s, Rgb skin) {
    // All offsets are multiples of s. At s = 1.5 around (10, 10) the head spans x 3.25 to 16.75
    // and y 2.5 to 16.75, inside the 20 x 20 canvas of the counters.
    FillOutlined(c,
                 Polygon({{cx - 4.5f * s, cy - 2 * s},
                          {cx, cy - 5 * s},
                          {cx + 4.5f * s, cy - 2 * s},
                          {cx + 2 * s, cy + 4.5f * s},
                          {cx - 2 * s, cy + 4.5f * s}}),
                 skin, RGB(0, 0, 0), 0.9f);
    FillShape(c, Ellipse(cx - 1.8f * s, cy, 1.3f * s, 0.8f * s), RGB(0, 0, 0));
    FillShape(c, Ellipse(cx + 1.8f * s, cy, 1.3f * s, 0.8f * s), RGB(0, 0, 0));
}

Canvas AliensOnBoard() {
    Canvas c(20, 20);
    Rgb beam = RGB(90, 170, 255);
    FillShape(c, Polygon({{7, 1}, {13, 1}, {19, 19}, {1, 19}}), beam, 0.55f);
    // Integer division moves each edge outward one pixel every three rows: columns 7 and 12 at y =
    // 1, columns 2 and 17 at y = 18. This follows the slope of the translucent beam polygon.
    for (int y = 1; y < 19; ++y)
        c.Blend(int(7 - (y - 1) / 3), y, beam, 1), c.Blend(int(12 + (y - 1) / 3), y, beam, 1);
    AlienHead(c, 10, 11, 1.4f, RGB(120, 230, 120));
    return c;
}

Canvas AliensCaptured() {
    Canvas c(20, 20);
    AlienHead(c, 10, 10, 1.5f, RGB(120, 230, 120));
    // The bars stand at x = 2, 7, 12 and 17, and the added half centres each stroke on its pixel
    // column. They are painted after the head so that it appears behind them.
    for (int x = 2; x <= 17; x += 5)
        FillShape(c, Capsule(float(x) + 0.5f, 1.5f, float(x) + 0.5f, 18.5f, 0.9f), RGB(200, 205, 215));
    FillShape(c, Capsule(1.5f, 1.5f, 18.5f, 1.5f, 0.9f), RGB(200, 205, 215));
    FillShape(c, Capsule(1.5f, 18.5f, 18.5f, 18.5f, 0.9f), RGB(200, 205, 215));
    return c;
}

// ---- radar symbols ---------------------------------------------------------------------------

Canvas PlayerCraft(bool second) {
    Canvas c(16, 16);
    // The fourth point, (8, 11), notches the tail, so the symbol shows which way it is heading.
    // The grown black copy has to be filled first to act as an outline.
    Shape tri = Polygon({{8, 1}, {14.5f, 14.5f}, {8, 11}, {1.5f, 14.5f}});
    if (second) {
        FillShape(c, Inflate(tri, 0.6f), RGB(0, 0, 0));
        FillShape(c, tri, RGB(150, 120, 0));
    } else {
        FillShape(c, Inflate(tri, 0.6f), RGB(0, 0, 0));
        FillShape(c, tri, pal::Yellow);
    }
    return c;
}

Canvas RadarStation() {
    Canvas c(16, 16);
    // Here cy is the symbol's colour, not a centre coordinate as in the glyph code.
    Rgb cy = RGB(90, 230, 255);
    FillShape(c, Inflate(Arc(8, 10, 6, 1.0f, kPi * 1.05f, kPi * 1.95f), 0.6f), RGB(0, 0, 0));
    FillShape(c, Arc(8, 10, 6, 1.0f, kPi * 1.05f, kPi * 1.95f), cy);
    FillShape(c, Capsule(8, 10, 8, 3, 0.9f), cy);
    FillShape(c, Circle(8, 10, 1.8f), cy);
    FillShape(c, Capsule(5, 14.5f, 11, 14.5f, 0.9f), cy);
    return c;
}

Canvas DeadStation() {
    Canvas c(40, 40, RGB(10, 10, 14));
    uint32_t s = SeedOf("no signal");
    c.Shade([&](int x, int y) {
        // The low 8 bits of the hash give v from 0 to 1. Squaring v keeps most of the noise dark:
        // 0.5 becomes 0.25.
        float v = float(Hash3(x, y, s) & 255) / 255.f;
        float line = (y % 3 == 0) ? 0.6f : 1.f;
        return Scale(Mix(RGB(8, 8, 12), RGB(70, 72, 80), v * v), line);
    });
    // Drawn after the noise, which would otherwise paint over the border.
    c.Frame(0, 0, 40, 40, RGB(200, 30, 30));
    return c;
}

Canvas MissileIcon(bool second) {
    Canvas c(16, 16);
    Rgb body = second ? RGB(110, 220, 255) : pal::White;
    // Head and tail are united before being inflated, so one black edge runs around both. The tail
    // ends at 14.5 + 0.8 + 0.7 = 16, just reaching the canvas's bottom edge.
    Shape arrow = Union(Polygon({{8, 1}, {12, 7}, {9.3f, 7}, {9.3f, 11}, {6.7f, 11}, {6.7f, 7}, {4, 7}}),
                        Capsule(8, 11, 8, 14.5f, 0.8f));
    FillShape(c, Inflate(arrow, 0.7f), RGB(0, 0, 0));
    FillShape(c, arrow, body);
    return c;
}

Canvas AlienIcon(bool dim) {
    Canvas c(9, 9);
    // The bright diamond spans 0.3 to 8.7 of the 9 pixels; the dim one is a pixel smaller on each
    // side.
    float r = dim ? 3.2f : 4.2f;
    Shape d = Polygon({{4.5f, 4.5f - r}, {4.5f + r, 4.5f}, {4.5f, 4.5f + r}, {4.5f - r, 4.5f}});
    FillShape(c, d, RGB(0, 0, 0));
    // A negative inflation shrinks the diamond by 1, which leaves the black one beneath visible as
    // a border.
    FillShape(c, Inflate(d, -1.0f), dim ? RGB(190, 110, 190) : RGB(255, 170, 255));
    c.Set(4, 4, dim ? RGB(230, 190, 230) : pal::White);
    return c;
}

// Nine pixels leave no room for antialiased strokes: the ring and its cross are set pixel by
// pixel, on black so they stand out on every map colour.
Canvas DownedAlien() {
    // Each row needs nine characters, since the loop indexes all nine columns. A dot falls to the
    // default branch and leaves that pixel transparent.
    static const char* const kRows[9] = {"..kkkkk..", ".koooook.", "koxkkkxok", "kokxkxkok", "kokkxkkok",
                                         "kokxkxkok", "koxkkkxok", ".koooook.", "..kkkkk.."};
    Canvas c(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            switch (kRows[y][x]) {
            case 'k':
                c.Set(x, y, RGB(0, 0, 0));
                break;
            case 'o':
                c.Set(x, y, RGB(255, 140, 30));
                break;
            case 'x':
                c.Set(x, y, RGB(255, 210, 130));
                break;
            default:
                break;
            }
    return c;
}

Canvas Objective(bool second) {
    Canvas c(15, 15);
    Rgb y = pal::Yellow;
    if (!second) { // corner brackets and a centre dot
        // Each entry holds a corner and the inward direction of its arms. From (14, 0) with (-1,
        // 1) the arms cover x 14 to 10 along the top and y 0 to 4 down the side.
        for (auto [x0, y0, dx, dy] : std::initializer_list<std::array<int, 4>>{
                 {0, 0, 1, 1}, {14, 0, -1, 1}, {0, 14, 1, -1}, {14, 14, -1, -1}})
            for (int k = 0; k < 5; ++k)
                c.Set(x0 + dx * k, y0, y), c.Set(x0, y0 + dy * k, y);
        // The four ticks cover 3 to 6 and 8 to 11 on both axes, leaving (7, 7) free for the white
        // dot.
        for (int k = 0; k < 4; ++k)
            c.Set(7, 3 + k, y), c.Set(7, 8 + k, y), c.Set(3 + k, 7, y), c.Set(8 + k, 7, y);
        c.Set(7, 7, pal::White);
    } else { // the same turned a quarter: a diamond of ticks
        // The four sides start at (7, 0) and (7, 14) and meet at (0, 7) and (14, 7) when k reaches
        // 7.
        for (int k = 0; k <= 7; ++k) {
            c.Set(7 - k, k, y), c.Set(7 + k, k, y);
            c.Set(7 - k, 14 - k, y), c.Set(7 + k, 14 - k, y);
        }
        for (int k = 0; k < 2; ++k)
            c.Set(7, 5 + k, y), c.Set(7, 8 + k, y), c.Set(5 + k, 7, y), c.Set(8 + k, 7, y);
        c.Set(7, 7, pal::White);
    }
    // A black edge keeps the thin yellow strokes visible on the pad and sand colours of the map.
    Canvas edged = c;
    // Coverage is read from c and the black goes into edged. Working in one canvas would make
    // fresh black pixels count as neighbours, and the edge would spread across the picture.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            if (c.At(x, y).a > 0) continue;
            bool next = false;
            // Four neighbours are tested, not the diagonals, and Inside guards the reads at the
            // border. For the first marker, (5, 0) turns black because (4, 0) ends a bracket arm.
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                next = next || (c.Inside(x + dx, y + dy) && c.At(x + dx, y + dy).a > 0);
            if (next) edged.Set(x, y, RGB(0, 0, 0));
        }
    return edged;
}

// ---- save-slot frames ------------------------------------------------------------------------

Canvas SlotFrame(bool selected) {
    Canvas c(440, 78);
    // The unselected slot gets a one-pixel line, and its inside stays transparent.
    if (!selected) {
        c.Frame(0, 0, 440, 78, RGB(80, 200, 235));
        return c;
    }
    Rgb bright = RGB(170, 245, 255);
    c.Frame(0, 0, 440, 78, bright);
    c.Frame(1, 1, 439, 77, bright);
    // White corner bars, 16 long and 2 thick, lie just inside the two frame lines, which is why t
    // starts at 2. At corner (439, 77) the horizontal ones cover rows 75 and 74 from x = 439 back
    // to 424.
    for (auto [x0, y0, dx, dy] : std::initializer_list<std::array<int, 4>>{
             {0, 0, 1, 1}, {439, 0, -1, 1}, {0, 77, 1, -1}, {439, 77, -1, -1}})
        for (int t = 2; t < 4; ++t)
            for (int k = 0; k < 16; ++k)
                c.Set(x0 + dx * k, y0 + dy * t, pal::White), c.Set(x0 + dx * t, y0 + dy * k, pal::White);
    return c;
}

} // namespace

// Returns true after filling out, or false with out untouched for an index it does not draw. An
// index outside the picture table raises std::out_of_range from SpecOf before anything is drawn.
bool MakeIcon(int index, kv::TPicture& out) {
    const PictureSpec& s = SpecOf(index);
    auto done = [&](const Canvas& c) {
        out = ToPicture(c, s);
        return true;
    };
    // Corner-button sets: normal, pressed, hover.
    struct Set {
        int First;
        Glyph G;
    };
    const Set sets[] = {{107, Glyph::Rotate}, {112, Glyph::Enter}, {115, Glyph::Back},  {118, Glyph::Launch},
                        {129, Glyph::Next},   {173, Glyph::Menu},  {195, Glyph::Weapon}};
    // Each set covers three consecutive indexes in the fixed order normal, pressed, hover. Index
    // 119 falls in the set starting at 118, so order[1] gives the pressed launch button.
    for (const Set& st : sets)
        if (index >= st.First && index < st.First + 3) {
            const Btn order[3] = {Btn::Normal, Btn::Pressed, Btn::Hover};
            return done(CornerButton(st.G, order[index - st.First]));
        }
    static const char* const kTimes[9] = {"5:00", "4:00", "3:00", "2:00", "1:00",
                                          "0:30", "0:20", "0:10", "0:00"};
    // The plates follow kTimes in order: index 206 takes entry 2, "3:00".
    if (index >= 204 && index <= 212) return done(Countdown(kTimes[index - 204]));
    switch (index) {
    // Three buttons also have an unavailable picture, each at an index of its own outside the sets
    // above.
    case 127:
        return done(CornerButton(Glyph::Enter, Btn::Unavailable));
    case 128:
        return done(CornerButton(Glyph::Launch, Btn::Unavailable));
    case 132:
        return done(CornerButton(Glyph::Next, Btn::Unavailable));
    case 146:
        return done(ApproachWarning());
    case 219:
        return done(FuelWarning());
    case 192:
        return done(Envelope());
    case 171:
        return done(AliensOnBoard());
    case 172:
        return done(AliensCaptured());
    // Paired symbols are not stored in sequence: the first craft is 140 and the second 102, while
    // the first missile is 141 and the second 139.
    case 140:
        return done(PlayerCraft(false));
    case 102:
        return done(PlayerCraft(true));
    case 103:
        return done(RadarStation());
    case 104:
        return done(DeadStation());
    case 141:
        return done(MissileIcon(false));
    case 139:
        return done(MissileIcon(true));
    case 144:
        return done(AlienIcon(false));
    case 145:
        return done(AlienIcon(true));
    case 150:
        return done(DownedAlien());
    case 176:
        return done(Objective(false));
    case 177:
        return done(Objective(true));
    case 168:
        return done(SlotFrame(false));
    case 169:
        return done(SlotFrame(true));
    default:
        return false;
    }
}

} // namespace ab
