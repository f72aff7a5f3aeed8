// Pictures that show scenes: the main menu's title bands, fly-by and logo, the save-slot
// thumbnails, the weapon panels and the briefing images. Clean 2D illustrations in the game's
// palette, built from a few shared drawings (crafts, drones, planets, the alien city).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

#include "art/recipes.h"

namespace ab {

namespace {

// Paints the larger illustrations that MakeScene selects by picture index and converts with
// ToPicture. Shared drawings such as crafts, drones, globes and the city are defined in small
// units and placed by an Xf or by a centre and a scale, so one drawing serves pictures of many
// sizes. Scenes are built from back to front: sky or stars, ground, objects, and the frame where
// there is one. Random detail comes from generators and noise seeded with fixed strings, picture
// indexes or small constants. The sole state kept between calls is the title background, which
// TitleBand builds once and TitleFrame copies for each frame.
constexpr float kPi = 3.14159265358979f;
using Pts = std::vector<std::pair<float, float>>;

// Places a drawing: scale, turn (radians), then move; `mirror` flips x first.
struct Xf {
    // The brace initialisers in this code rely on this order: scale, angle, x, y. Xf{11, 0, 45,
    // 76} means scale 11, no turn, origin at (45, 76).
    float S = 1, A = 0, X = 0, Y = 0;
    bool Mirror = false;
    // Mirrors, turns, scales and then moves. With y growing downward a negative angle lifts the +x
    // side: Xf{14, -0.15f, 45, 28} sends (1, 0) to about (58.8, 25.9), so a craft seen from the
    // side points its nose up.
    std::pair<float, float> operator()(float x, float y) const {
        if (Mirror) x = -x;
        float c = std::cos(A), s = std::sin(A);
        return {X + S * (x * c - y * s), Y + S * (x * s + y * c)};
    }
    // Converts a whole outline point by point and keeps the order, so the polygon stays the same
    // shape.
    Pts operator()(const Pts& p) const {
        Pts out;
        for (auto [x, y] : p)
            out.push_back((*this)(x, y));
        return out;
    }
};

constexpr Rgb kOutline = {12, 16, 26};
constexpr Rgb kHull = {214, 220, 228};
constexpr Rgb kHullShade = {150, 160, 176};
constexpr Rgb kTrim = {40, 84, 176};
constexpr Rgb kGlass = {60, 150, 210};
constexpr Rgb kEngine = {150, 220, 255};

void Poly(Canvas& c, const Pts& p, Rgb col, float opacity = 1.f) {
    FillShape(c, Polygon(p), col, opacity);
}
void PolyOutlined(Canvas& c, const Pts& p, Rgb col, float w = 1.f) {
    FillOutlined(c, Polygon(p), col, kOutline, w);
}

// A soft glow: a radial falloff blended over the canvas.
void Glow(Canvas& c, float cx, float cy, float r, Rgb col, float strength) {
    // The box around the glow is clipped to the canvas, with x1 and y1 exclusive, so a glow may be
    // centred near or beyond an edge.
    int x0 = std::max(0, int(cx - r)), x1 = std::min(c.W, int(cx + r) + 1);
    int y0 = std::max(0, int(cy - r)), y1 = std::min(c.H, int(cy + r) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Distances are measured from the pixel's middle, hence the added half.
            float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            // The falloff is squared, so the light gathers near the centre: halfway out, a
            // strength of 0.6 has dropped to 0.6 * 0.25 = 0.15.
            if (d < 1) c.Blend(x, y, col, strength * (1 - d) * (1 - d));
        }
}

// ---- the player's hover craft --------------------------------------------------------------

// From the side, nose toward +x, about 2 units long.
void CraftSide(Canvas& c, const Xf& t, bool exhaust = false) {
    // The exhaust is painted first so that the hull covers its upper end. It is a wide faint
    // plume, a narrow brighter one and a glow, and reaches 1.6 units below the craft's origin;
    // leave room for that when placing a craft.
    if (exhaust) {
        // The glow's centre goes through the same transform as the outlines, so it follows a
        // tilted craft.
        auto [ex, ey] = t(-0.2f, 0.5f);
        Poly(c, t(Pts{{-0.55f, 0.45f}, {0.15f, 0.45f}, {0.0f, 1.6f}, {-0.4f, 1.6f}}), RGB(120, 200, 255),
             0.45f);
        Poly(c, t(Pts{{-0.45f, 0.45f}, {0.05f, 0.45f}, {-0.1f, 1.1f}, {-0.3f, 1.1f}}), RGB(220, 245, 255),
             0.7f);
        Glow(c, ex, ey, t.S * 0.6f, kEngine, 0.6f);
    }
    PolyOutlined(c, t(Pts{{-0.6f, 0.28f}, {0.2f, 0.28f}, {0.15f, 0.46f}, {-0.55f, 0.46f}}), kHullShade);
    PolyOutlined(
        c,
        t(Pts{{-1.0f, -0.05f}, {0.55f, -0.08f}, {1.05f, 0.1f}, {0.8f, 0.3f}, {-0.95f, 0.3f}, {-1.1f, 0.12f}}),
        kHull);
    Poly(c, t(Pts{{-1.0f, 0.1f}, {0.95f, 0.12f}, {0.85f, 0.2f}, {-0.98f, 0.2f}}), kTrim);
    FillOutlined(c, Polygon(t(Pts{{0.05f, -0.07f}, {0.3f, -0.26f}, {0.55f, -0.22f}, {0.7f, -0.02f}})), kGlass,
                 kOutline, 0.8f);
    Poly(c, t(Pts{{-1.05f, -0.05f}, {-0.85f, -0.4f}, {-0.7f, -0.4f}, {-0.7f, -0.05f}}), kHullShade);
}

// From above, nose up (toward -y).
void CraftTop(Canvas& c, const Xf& t) {
    // The outline is symmetric about x = 0, 1.7 units wide and 1.75 long, with the nose at (0,
    // -1). At scale 11 that is roughly 19 pixels each way.
    PolyOutlined(c,
                 t(Pts{{0, -1},
                       {0.22f, -0.3f},
                       {0.85f, 0.65f},
                       {0.3f, 0.55f},
                       {0, 0.75f},
                       {-0.3f, 0.55f},
                       {-0.85f, 0.65f},
                       {-0.22f, -0.3f}}),
                 kHull);
    Poly(c, t(Pts{{0.25f, -0.1f}, {0.75f, 0.55f}, {0.62f, 0.58f}, {0.18f, 0.02f}}), kTrim);
    Poly(c, t(Pts{{-0.25f, -0.1f}, {-0.75f, 0.55f}, {-0.62f, 0.58f}, {-0.18f, 0.02f}}), kTrim);
    auto [gx, gy] = t(0, -0.25f);
    FillOutlined(c, Ellipse(gx, gy, t.S * 0.11f, t.S * 0.26f), kGlass, kOutline,
                 0.8f); // turning the ellipse is not needed for small angles
}

// From the front, symmetric: a wide body, a canopy and two glowing engine pods.
// Drawn keyed, so the engine plumes are solid layers (a soft glow would be cut to a hard disc) and
// end above the picture's bottom edge.
void CraftFront(Canvas& c, float cx, float cy, float s, float flicker) {
    // The plumes come first because the hull and the pods must cover their upper parts.
    for (int side = -1; side <= 1; side += 2) {
        float ex = cx + float(side) * 0.75f * s, ey = cy + 0.39f * s;
        // Flicker from 0 to 1 stretches the plume's half-height from 0.1 to 0.14 of s. In the
        // fly-by, with s = 60 and cy = 30, the longest ends at 53.4 + 8.4 = 61.8, inside the 64
        // rows.
        float ry = (0.1f + 0.04f * flicker) * s;
        FillShape(c, Ellipse(ex, ey, 0.13f * s, ry), kEngine);
        FillShape(c, Ellipse(ex, ey - 0.2f * ry, 0.07f * s, 0.6f * ry), Mix(kEngine, pal::White, 0.6f));
    }
    FillOutlined(c, Ellipse(cx, cy, s, 0.2f * s), kHull, kOutline, 1.f);
    FillShape(c, Ellipse(cx, cy + 0.06f * s, 0.96f * s, 0.08f * s), kTrim);
    FillOutlined(c, Ellipse(cx, cy - 0.17f * s, 0.3f * s, 0.17f * s), kGlass, kOutline, 1.f);
    FillShape(c, Ellipse(cx - 0.08f * s, cy - 0.24f * s, 0.12f * s, 0.05f * s), RGB(200, 235, 255), 0.8f);
    // The pods are a second pass over the same two sides, so that they lie in front of the hull.
    // Their openings also whiten with flicker, keeping pod and plume in step.
    for (int side = -1; side <= 1; side += 2) {
        float ex = cx + float(side) * 0.75f * s, ey = cy + 0.22f * s;
        FillOutlined(c, Ellipse(ex, ey, 0.2f * s, 0.13f * s), kHullShade, kOutline, 1.f);
        FillShape(c, Ellipse(ex, ey + 0.08f * s, 0.13f * s, 0.05f * s),
                  Mix(kEngine, pal::White, 0.4f + 0.4f * flicker));
    }
}

// ---- aliens and their works ----------------------------------------------------------------

constexpr Rgb kBronze = {96, 104, 62};
constexpr Rgb kAlienGlow = {120, 255, 190};

// With tintAmount at its default of 0 the drone keeps its own colours. The scenes that need a red,
// tilted one pass a tint and a tilt instead of using a second drawing.
void Drone(Canvas& c, float cx, float cy, float s, float tilt = 0, Rgb tint = {}, float tintAmount = 0) {
    Rgb body = Mix(kBronze, tint, tintAmount), dome = Mix(RGB(70, 80, 46), tint, tintAmount);
    Xf t{s, tilt, cx, cy};
    PolyOutlined(c, t(Pts{{-0.5f, -0.15f}, {-0.3f, -0.45f}, {0.3f, -0.45f}, {0.5f, -0.15f}}), dome);
    PolyOutlined(c, t(Pts{{-1, 0}, {-0.6f, -0.18f}, {0.6f, -0.18f}, {1, 0}, {0.6f, 0.2f}, {-0.6f, 0.2f}}),
                 body);
    for (int k = -3; k <= 3; ++k) {
        auto [x, y] = t(float(k) * 0.22f, 0.02f);
        // The lights never get smaller than a radius of 0.9, so they stay visible on small drones.
        // They take 70 percent of the tint, so they keep more of their own colour than the body
        // does.
        FillShape(c, Circle(x, y, std::max(0.9f, s * 0.05f)), Mix(kAlienGlow, tint, tintAmount * 0.7f));
    }
}

void Destroyer(Canvas& c, float cx, float cy, float s) {
    FillOutlined(c, Ellipse(cx, cy, s, 0.22f * s), RGB(30, 30, 30), RGB(0, 0, 0), 1);
    FillShape(c, Ellipse(cx, cy - 0.12f * s, 0.45f * s, 0.16f * s), RGB(45, 45, 48));
    // Nine lights spread over 0.8 of the half-width on either side. At s = 14 the scaled radius
    // would be 0.56, so the minimum of 0.8 applies.
    for (int k = -4; k <= 4; ++k)
        FillShape(c, Circle(cx + float(k) * 0.2f * s, cy + 0.05f * s, std::max(0.8f, 0.04f * s)),
                  RGB(220, 220, 0));
}

void Infiltrator(Canvas& c, float cx, float cy, float s) {
    // The nose points to +x, and the smaller red shape on top leaves a dark border of the larger
    // one.
    PolyOutlined(c, Xf{s, 0, cx, cy}(Pts{{1, 0}, {-0.6f, -0.35f}, {-0.3f, 0}, {-0.6f, 0.35f}}),
                 RGB(80, 10, 10));
    Poly(c, Xf{s, 0, cx, cy}(Pts{{0.8f, 0}, {-0.3f, -0.18f}, {-0.15f, 0}, {-0.3f, 0.18f}}), RGB(220, 30, 30));
}

// The alien city: organic towers and domes under a translucent shield.
void AlienCity(Canvas& c, float cx, float groundY, float s, bool shield) {
    // The generator restarts from the same seed on each call, so each picture shows the same
    // skyline, merely scaled. Adding, removing or reordering draws in the loop changes the city
    // wherever it appears.
    Rng r(SeedOf("city"));
    for (int k = 0; k < 9; ++k) {
        float x = cx + (float(k) - 4) * 0.22f * s + r.Range(-0.05f, 0.05f) * s;
        // Height falls off toward the sides: the factor is 1 for the middle tower (k = 4) and 1 -
        // 4/6, or one third, for the outermost two.
        float h = s * r.Range(0.25f, 0.75f) * (1 - std::fabs(float(k) - 4) / 6);
        float w = s * r.Range(0.06f, 0.1f);
        Poly(c,
             Pts{{x - w, groundY},
                 {x - w * 0.6f, groundY - h},
                 {x, groundY - h - w * 1.5f},
                 {x + w * 0.6f, groundY - h},
                 {x + w, groundY}},
             Mix(RGB(60, 44, 72), RGB(100, 80, 116), r.Uniform()));
        // Three lights climb each tower at a quarter, half and three quarters of its height.
        for (int j = 1; j < 4; ++j)
            FillShape(c, Circle(x, groundY - h * float(j) / 4, std::max(0.8f, w * 0.25f)), kAlienGlow, 0.8f);
    }
    FillShape(c, Ellipse(cx - 0.5f * s, groundY, 0.3f * s, 0.18f * s), RGB(80, 62, 92));
    FillShape(c, Ellipse(cx + 0.55f * s, groundY, 0.26f * s, 0.15f * s), RGB(74, 58, 86));
    if (shield) {
        // The shield is an ellipse centred on the ground line, with the part below it cut away.
        // The cutting box is s deep, which is enough because the ellipse reaches just 0.95 * s
        // down.
        Shape dome = Ellipse(cx, groundY, 1.15f * s, 0.95f * s);
        FillShapeWith(
            c,
            Subtract(dome, Polygon({{cx - 2 * s, groundY},
                                    {cx + 2 * s, groundY},
                                    {cx + 2 * s, groundY + s},
                                    {cx - 2 * s, groundY + s}})),
            [&](float x, float y) {
                float dx = (x - cx) / (1.15f * s), dy = (y - groundY) / (0.95f * s);
                // The normalised distance is 1 on the ellipse. From 0.7 outward the colour moves
                // to the pale rim tone, which makes the flat shape look like a bubble.
                float rim = Smoothstep(0.7f, 1.0f, std::sqrt(dx * dx + dy * dy));
                return Mix(RGB(60, 200, 160), RGB(190, 255, 230), rim);
            },
            0.35f);
    }
}

void Globe(Canvas& c, float cx, float cy, float r, Rgb land, Rgb sea, uint32_t seed, float redness = 0,
           float light = 1) {
    // Each pixel is treated as a point on a unit sphere: u and v run from -1 to 1 across the disc,
    // and z is the height toward the viewer.
    FillShapeWith(c, Circle(cx, cy, r), [&](float x, float y) {
        float u = (x - cx) / r, v = (y - cy) / r;
        // Pixels on the disc's edge can fall slightly outside the unit circle; the max keeps the
        // square root's argument from going negative there.
        float z = std::sqrt(std::max(0.f, 1 - u * u - v * v));
        // The disc maps to noise coordinates of about 64 to 192. The divisor grows from 1.0 at the
        // centre to 1.2 at the rim, which bends the pattern a little toward the edge.
        float n = FbmWrap((u / (1.2f - z * 0.2f)) * 64 + 128, v * 64 + 128, 4, 256, 4, seed);
        Rgb col = n > 0.05f ? land : sea;
        // Redness both strengthens the red and widens its patches. With n = 0, a redness of 1
        // gives full red, while 0.3 gives under 2 percent, so low values colour just the highest
        // noise. At 0 the globe keeps its plain colours.
        col = Mix(col, RGB(150, 20, 20), redness * Smoothstep(-0.4f, 0.3f, n + redness - 0.6f));
        // Light comes from the upper left and from the viewer's side. The 0.15 keeps the dark side
        // faintly visible, and light scales the rest, so a value below 1 dims the globe.
        float lit = Clamp01(0.15f + light * (0.9f * (-u * 0.6f - v * 0.4f + z * 0.7f)));
        return Scale(col, lit);
    });
    FillShape(c, Ring(cx, cy, r, 0.6f), Mix(RGB(120, 170, 255), land, 0.3f), 0.5f);
}

void StarGlow(Canvas& c, float cx, float cy, float r) {
    // The halo reaches four radii out and has to be laid down before the disc.
    Glow(c, cx, cy, r * 4, RGB(255, 200, 90), 0.5f);
    FillShapeWith(c, Circle(cx, cy, r), [&](float x, float y) {
        float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        return Mix(RGB(255, 250, 220), RGB(255, 190, 70), d);
    });
}

void Orbit(Canvas& c, float cx, float cy, float rx, float ry, Rgb col, float opacity) {
    // The shape is assembled directly from a distance function and its bounding box, which has a
    // 2-pixel margin for the soft edge.
    FillShape(c,
              {[=](float x, float y) {
                   float u = (x - cx) / rx, v = (y - cy) / ry;
                   // Scaling by the smaller radius makes this an approximate distance. With ry
                   // below rx the line is about 1 pixel thick at the top and bottom and thicker at
                   // the left and right ends; rx 38 and ry 16 give about 2.4 there.
                   return std::fabs(std::sqrt(u * u + v * v) - 1) * std::min(rx, ry) - 0.5f;
               },
               cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2},
              col, opacity);
}

void Stars(Canvas& c, uint32_t seed, int count, int maxY) {
    Rng r(seed);
    // Stars are blended, so the background tints the faint ones. The max keeps the vertical range
    // at one row or more even when maxY is 0.
    for (int i = 0; i < count; ++i) {
        int x = r.Int(c.W), y = r.Int(std::max(1, maxY));
        c.Blend(x, y, RGB(220, 230, 255), r.Range(0.3f, 0.9f));
    }
}

// Rolling ground below a horizon, with a hill line and relief.
void Landscape(Canvas& c, int horizon, Rgb near, Rgb far, uint32_t seed, float hills) {
    // Works column by column: noise sets the hill line up to hills pixels above horizon, then
    // everything below it is overwritten. The sky therefore has to be painted first and should
    // reach down to the hill line.
    for (int x = 0; x < c.W; ++x) {
        float h = float(horizon) -
                  hills * (0.5f + 0.5f * FbmWrap(float(x) * 256.f / float(c.W), 0, 2, 256, 3, seed));
        for (int y = int(h); y < c.H; ++y) {
            // t goes from 0 at the hill line toward 1 at the bottom, blending far into near. The +
            // 1 keeps the divisor above zero when horizon equals the canvas height.
            float t = Clamp01((float(y) - h) / float(c.H - horizon + 1));
            // Doubling y squeezes the relief vertically, so the patches look like ground seen at a
            // low angle. The seed differs by one so that the relief does not repeat the hill line.
            float n = FbmWrap(float(x), float(y) * 2, 16, 256, 3, seed + 1);
            c.Set(x, y, Scale(Mix(far, near, t), 0.9f + 0.15f * n));
        }
    }
}

void SkyGradient(Canvas& c, Rgb top, Rgb bottom, int y1) {
    // Fills rows 0 to y1 - 1, the last of them in the exact bottom colour, and leaves later rows
    // alone. The inner max avoids dividing by zero when y1 is 1.
    for (int y = 0; y < std::min(y1, c.H); ++y)
        for (int x = 0; x < c.W; ++x)
            c.Set(x, y, Mix(top, bottom, float(y) / float(std::max(1, y1 - 1))));
}

// A thin steel frame around a briefing image, like the windows it appears in.
void PanelFrame(Canvas& c) {
    // Called as the last step of a picture, because anything painted afterwards could cover the
    // border.
    c.Frame(0, 0, c.W, c.H, RGB(72, 100, 138));
}

// ---- input glyphs for the control images -----------------------------------------------------

void MouseGlyph(Canvas& c, float x, float y, int button, float dy) { // button 0 left, 1 right, -1 none
    Rgb body = RGB(200, 206, 216);
    FillOutlined(c, RoundRect(x, y, x + 22, y + 34, 10), body, kOutline, 1);
    FillShape(c, Capsule(x + 11, y + 2, x + 11, y + 14, 0.6f), kOutline);
    if (button >= 0) {
        // The divider stands at x + 11, so the highlight starts at x + 1 for the left button and x
        // + 12 for the right one.
        float bx = button == 0 ? x + 1 : x + 12;
        FillShape(c, RoundRect(bx + 0.5f, y + 1, bx + 9.5f, y + 14, 4), pal::Yellow);
    }
    // dy is a direction: 1 draws the arrow downward, -1 upward, 0 leaves it out. For 1 the shaft
    // runs from y + 7 to y + 27 and the head sits at y + 33.
    if (dy != 0) { // a movement arrow beside the mouse
        float ax = x + 30, ay0 = y + 17 - dy * 10, ay1 = y + 17 + dy * 10;
        FillShape(c, Capsule(ax, ay0, ax, ay1, 1.6f), pal::CyanPale);
        FillShape(c, Head(ax, ay1 + dy * 6, dy > 0 ? kPi / 2 : -kPi / 2, 7, 5), pal::CyanPale);
    }
}

// A key cap, blank or with an arrow: direction 0 none, else the angle's quarter (1 right, 2 down,
// 3 left, 4 up).
void KeyCap(Canvas& c, float x, float y, int direction, bool lit) {
    FillOutlined(c, RoundRect(x, y, x + 20, y + 18, 3), lit ? pal::Yellow : RGB(190, 196, 206), kOutline, 1);
    FillShape(c, RoundRect(x + 2, y + 14, x + 18, y + 17, 1), lit ? RGB(200, 170, 20) : RGB(150, 156, 166));
    // Direction 2 gives an angle of kPi / 2, which is down. The head is also moved 4 pixels that
    // way from the centre of the cap's face, so it looks centred.
    if (direction)
        FillShape(c,
                  Head(x + 10 + 4 * std::cos(float(direction - 1) * kPi / 2),
                       y + 8 + 4 * std::sin(float(direction - 1) * kPi / 2), float(direction - 1) * kPi / 2,
                       8, 5),
                  RGB(20, 24, 34));
}

// ---- main menu -----------------------------------------------------------------------------

// The title band: a home planet at dusk. The top rows are the menu's fill colour exactly, and the
// middle, where the menu buttons lie, stays calm and dark. Frames: 0 plain, 1-3 a light sweeping
// across, 4 the lit final state.
Canvas TitleBandBase() {
    const int W = 1024, H = 387;
    uint32_t s = SeedOf("title band");
    Canvas c(W, H, pal::Sky);
    const int horizon = 300;
    // t is 0 at row 40 and 1 at the horizon, and three overlapping steps then lay dark blue,
    // purple and orange over the sky colour. Row 170 has t = 0.5, where the dark blue is complete
    // and the purple has not begun.
    for (int y = 40; y < horizon + 20; ++y) {
        float t = Smoothstep(40, float(horizon), float(y));
        Rgb col = Mix(pal::Sky, RGB(14, 14, 70), Smoothstep(0.f, 0.5f, t));
        col = Mix(col, RGB(120, 50, 90), Smoothstep(0.55f, 0.9f, t));
        col = Mix(col, RGB(250, 140, 60), Smoothstep(0.88f, 1.0f, t));
        for (int x = 0; x < W; ++x)
            c.Set(x, y, col);
    }
    Stars(c, s, 160, 200);
    // Stars can fall anywhere in rows 0 to 199, so the top 40 rows are refilled here to bring back
    // the flat menu colour.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < W; ++x)
            c.Set(x, y, pal::Sky);
    // The moon, high on the right: a lit disc with craters and a soft halo.
    Glow(c, 870, 90, 80, RGB(120, 130, 220), 0.25f);
    FillShapeWith(c, Circle(870, 90, 34), [&](float x, float y) {
        float u = (x - 870) / 34, v = (y - 90) / 34;
        // The same lift from disc to sphere as in Globe, with the same guard against a negative
        // root.
        float z = std::sqrt(std::max(0.f, 1 - u * u - v * v));
        float lit = Clamp01(0.25f + 0.85f * (-u * 0.5f - v * 0.3f + z * 0.8f));
        float n = 0.5f + 0.5f * FbmWrap(x * 4, y * 4, 8, 256, 3, s + 3);
        return Scale(Mix(RGB(150, 148, 150), RGB(222, 220, 214), n), lit);
    });
    Rng moon(s + 5);
    for (int k = 0; k < 9; ++k) {
        // A crater's centre lies at most 26 from the moon's and its radius is at most 6, so it
        // stays inside the disc of radius 34.
        float a = moon.Range(0, 2 * kPi), d = moon.Range(0, 26), r = moon.Range(2, 6);
        float x = 870 + d * std::cos(a), y = 90 + d * std::sin(a);
        // The dark floor is shifted by 0.6 to the lower right of the pale ring, so the ring shows
        // more on the upper left.
        FillShape(c, Ring(x, y, r, 0.7f), RGB(230, 228, 222), 0.35f);
        FillShape(c, Circle(x + 0.6f, y + 0.6f, r * 0.8f), RGB(90, 88, 96), 0.35f);
    }
    // Far ridge and near terrain, both dark.
    for (int x = 0; x < W; ++x) {
        // The ridge line stays between rows 224 and 262 for noise from -1 to 1.
        float far = 262 - 38 * (0.5f + 0.5f * FbmWrap(float(x) / 4, 0, 4, 256, 4, s + 1));
        // The near ground is a shallow valley: in the middle (x = 512) the power term is 0 and the
        // line is at row 300, while at the left edge it rises by 48 to 72 pixels.
        float near = 300 - 60 * std::pow(std::fabs(float(x) - 512) / 512, 1.6f) *
                               (0.8f + 0.4f * (0.5f + 0.5f * FbmWrap(float(x) / 4, 50, 4, 256, 3, s + 2)));
        for (int y = int(far); y < H; ++y)
            c.At(x, y).c = Mix(RGB(40, 24, 60), RGB(24, 16, 40), Clamp01((float(y) - far) / 60));
        // Painted after the ridge, so near ground hides it where they overlap. Both loops change
        // the colour alone, leaving the alpha set by the canvas's opaque fill.
        for (int y = int(near); y < H; ++y) {
            float n = FbmWrap(float(x), float(y) * 2, 16, 256, 3, s + 4);
            c.At(x, y).c =
                Scale(Mix(RGB(20, 18, 30), RGB(8, 8, 14), Clamp01((float(y) - near) / 80)), 0.9f + 0.2f * n);
        }
    }
    // The base on the left: a raised block, a tower, the pad.
    Poly(c, Pts{{120, 290}, {250, 290}, {240, 262}, {132, 262}}, RGB(30, 30, 38));
    Poly(c, Pts{{160, 262}, {200, 262}, {196, 215}, {164, 215}}, RGB(34, 34, 44));
    Poly(c, Pts{{176, 215}, {184, 215}, {181, 180}, {179, 180}}, RGB(40, 40, 50));
    FillShape(c, Ellipse(300, 296, 50, 6), RGB(50, 50, 36));
    // A radar dish and three missiles beside the pad.
    Poly(c, Pts{{228, 262}, {236, 262}, {233, 244}, {231, 244}}, RGB(36, 36, 46));
    Poly(c, Xf{14, -0.4f, 232, 240}(Pts{{-1, -0.2f}, {1, -0.2f}, {0.6f, 0.25f}, {-0.6f, 0.25f}}),
         RGB(44, 44, 56));
    for (int k = 0; k < 3; ++k) {
        float x = 360 + 9 * float(k);
        Poly(c, Pts{{x - 2.5f, 296}, {x + 2.5f, 296}, {x + 2.5f, 274}, {x, 266}, {x - 2.5f, 274}},
             RGB(40, 40, 50));
    }
    // Two hover crafts: one parked on the pad, one flying off to the right.
    CraftSide(c, Xf{22, 0, 300, 282});
    CraftSide(c, Xf{16, -0.12f, 760, 200}, false);
    return c;
}

const Canvas& TitleBand() {
    // The first caller builds the band, and callers arriving meanwhile wait for it. The reference
    // stays valid until static objects are destroyed at exit.
    static std::once_flag once;
    static std::unique_ptr<Canvas> c;
    std::call_once(once, [] { c = std::make_unique<Canvas>(TitleBandBase()); });
    return *c;
}

Canvas TitleFrame(int k) {
    // Takes a copy, so the lights added here do not leak into the cached band or the other frames.
    Canvas c = TitleBand();
    if (k >= 1 && k <= 3) { // a flare sweeping along the horizon
        // The flare's centre is at x = 200, 500 and 800 for frames 1, 2 and 3.
        float x = 200.f + 300.f * float(k - 1);
        Glow(c, x, 298, 260, RGB(255, 200, 140), 0.55f);
        FillShape(c, Capsule(x - 220, 298, x + 220, 298, 1.2f), RGB(255, 240, 210), 0.7f);
        Glow(c, x, 298, 26, pal::White, 0.9f);
    }
    // Frames 1 to 3 carry no lamps. Frame 0 draws them as dull dots, and frame 4 gives the same
    // dots a bright colour and a halo.
    if (k == 4 || k == 0) {
        // Base lights: off in the first frame, on in the final one.
        const std::pair<float, float> lights[] = {{140, 270}, {170, 240}, {190, 240}, {180, 182},
                                                  {230, 270}, {262, 292}, {338, 292}};
        for (auto [x, y] : lights) {
            if (k == 4) Glow(c, x, y, 14, RGB(255, 220, 140), 0.8f);
            FillShape(c, Circle(x, y, 1.8f), k == 4 ? RGB(255, 240, 200) : RGB(70, 60, 50));
        }
        // With radius 420 around row 300 this glow runs past the top of the picture, so the refill
        // of the top rows has to come after it.
        if (k == 4) Glow(c, 512, 300, 420, RGB(255, 150, 80), 0.12f);
    }
    // The top rows stay exactly the menu's fill.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < c.W; ++x)
            c.Set(x, y, pal::Sky);
    return c;
}

Canvas FlyBy(int k) {
    Canvas c(150, 64);
    // One engine strength per frame; k must be 0 to 4, which is the range MakeScene passes. The
    // craft itself does not move, so the five frames differ in their engines alone.
    const float flicker[5] = {0.2f, 0.9f, 0.5f, 1.0f, 0.7f};
    CraftFront(c, 75, 30, 60, flicker[k]);
    return c;
}

Canvas Logo() {
    Canvas c(314, 123);
    int size = 80;
    // Shrinks the type one pixel at a time until the word is at most 296 wide, which leaves 9
    // pixels on each side for the outline. It stops at size 20 whatever the width.
    while (size > 20 && TextWidth("KORVANTH", Face::CondensedBold, size) > 296)
        --size;
    TextBitmap big = RenderText("KORVANTH", Face::CondensedBold, size, true);
    TextBitmap small = RenderText("PROJECT:", Face::CondensedBold, 20, true);
    // Both lines into one coverage field, then outline rings by growing it.
    Field cov(314, 123);
    // Centres the word by its advance. Subtracting OriginX accounts for a first glyph that reaches
    // left of the pen, and subtracting Baseline puts the baseline on row 112.
    int bx = 157 - big.Advance / 2 - big.OriginX, by = 112 - big.Baseline;
    // The small line starts 4 pixels right of the large word's pen position, so it follows when
    // the large word changes size.
    int sx = 157 - big.Advance / 2 + 4 - small.OriginX, sy = 30 - small.Baseline;
    // At returns 0 outside a bitmap, so the whole field can be scanned without bounds tests.
    // Taking the larger coverage merges the two lines without adding them up.
    for (int y = 0; y < 123; ++y)
        for (int x = 0; x < 314; ++x)
            cov.At(x, y) = std::max(float(big.At(x - bx, y - by)), float(small.At(x - sx, y - sy))) / 255.f;
    // Each pixel takes the strongest value among itself and its eight neighbours, so the shape
    // grows by one pixel per pass. Diagonals count 0.85, which softens the corners. The result
    // goes to a new field, since growing in place would spread values further along the scan.
    auto grow = [](const Field& f) {
        Field g(f.W, f.H);
        for (int y = 0; y < f.H; ++y)
            for (int x = 0; x < f.W; ++x) {
                float m = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx >= 0 && yy >= 0 && xx < f.W && yy < f.H)
                            m = std::max(m, f.At(xx, yy) * (dx && dy ? 0.85f : 1.f));
                    }
                g.At(x, y) = m;
            }
        return g;
    };
    // Two passes give the navy band and a third the cyan rim, so the outline reaches 3 pixels
    // beyond the letters.
    Field navy1 = grow(cov), navy2 = grow(navy1), rim = grow(navy2);
    for (int y = 0; y < 123; ++y)
        for (int x = 0; x < 314; ++x) {
            // Widest layer first: cyan, then navy, then the letter. Each covers the middle of the
            // one before, leaving a cyan edge 1 pixel wide around a navy band of 2.
            if (rim.At(x, y) > 0) c.Blend(x, y, pal::Cyan, rim.At(x, y));
            if (navy2.At(x, y) > 0) c.Blend(x, y, RGB(12, 22, 70), navy2.At(x, y));
            float a = cov.At(x, y);
            if (a <= 0) continue;
            // Chrome: bright sky above a dark horizon line, then a warm lower reflection.
            float t = y < 40 ? float(y - 14) / 20.f : float(y - by) / float(big.Height);
            // The colour jumps at t = 0.48 from light blue-grey to dark blue-grey. That hard step
            // is the horizon line of the chrome effect.
            Rgb chrome = t < 0.48f ? Mix(RGB(250, 252, 255), RGB(150, 170, 205), t / 0.48f)
                                   : Mix(RGB(60, 70, 100), RGB(225, 230, 240), Clamp01((t - 0.48f) / 0.52f));
            c.Blend(x, y, chrome, a);
        }
    return c;
}

// ---- save slots ----------------------------------------------------------------------------

Canvas SlotSpace(bool selection) {
    Canvas c(90, 72, RGB(4, 6, 16));
    Stars(c, SeedOf("slot space"), 60, 72);
    Orbit(c, 45, 36, 22, 9, RGB(90, 120, 180), 0.7f);
    Orbit(c, 45, 36, 38, 16, RGB(90, 120, 180), 0.6f);
    StarGlow(c, 45, 36, 6);
    // Placed at the right end of the inner orbit: 45 + 22 = 67.
    Globe(c, 67, 36, 4, RGB(121, 181, 71), RGB(80, 80, 255), 1);
    Globe(c, 20, 46, 5, RGB(165, 140, 106), RGB(124, 84, 73), 2);
    // Yellow brackets mark the box from (12, 38) to (28, 54), whose centre (20, 46) is that of the
    // second planet. If that planet moves, the brackets have to move too.
    if (selection) {
        Rgb y = pal::Yellow;
        for (int k = 0; k < 4; ++k) {
            c.Set(12 + k, 38, y), c.Set(12, 38 + k, y), c.Set(28 - k, 38, y), c.Set(28, 38 + k, y);
            c.Set(12 + k, 54, y), c.Set(12, 54 - k, y), c.Set(28 - k, 54, y), c.Set(28, 54 - k, y);
        }
    }
    return c;
}

Canvas SlotPlanet() {
    Canvas c(90, 72);
    // The sky ends at row 40, the same value as the horizon below, and the hills only rise from
    // there, so no gap opens between them.
    SkyGradient(c, pal::Sky, RGB(110, 120, 220), 40);
    Landscape(c, 40, RGB(100, 160, 60), RGB(60, 110, 50), SeedOf("slot planet"), 8);
    CraftSide(c, Xf{14, -0.15f, 45, 28}, true);
    return c;
}

Canvas SlotAlien() {
    Canvas c(90, 72);
    SkyGradient(c, RGB(20, 10, 30), RGB(70, 50, 80), 48);
    Landscape(c, 50, RGB(70, 55, 80), RGB(50, 40, 60), SeedOf("slot alien"), 4);
    AlienCity(c, 45, 52, 30, true);
    return c;
}

Canvas SlotEmpty() {
    Canvas c(90, 72);
    uint32_t s = SeedOf("empty slot");
    c.Shade([&](int x, int y) {
        // The same squared noise as on the dead radar station, but here every second row is dimmed
        // to 70 percent.
        float v = float(Hash3(x, y, s) & 255) / 255.f;
        return Scale(Mix(RGB(10, 12, 18), RGB(50, 54, 64), v * v), y % 2 ? 0.7f : 1.f);
    });
    DrawOutlinedTextCentred(c, 45, 41, "EMPTY", Face::CondensedBold, 13, RGB(150, 160, 175), RGB(0, 0, 0));
    return c;
}

// ---- weapon panels ---------------------------------------------------------------------------

void Pellet(Canvas& c, float x, float y, float r, float streak = 0) {
    // The trail hangs below the pellet, since pellets fly up the panel; a streak of 0 leaves it
    // out. Trail and glow come before the disc so that they do not wash over it.
    if (streak > 0) FillShape(c, Capsule(x, y, x, y + streak, r * 0.7f), RGB(200, 200, 0), 0.5f);
    Glow(c, x, y, r * 3, RGB(255, 255, 0), 0.4f);
    FillShape(c, Circle(x, y, r), RGB(255, 255, 0));
    FillShape(c, Circle(x - r * 0.3f, y - r * 0.3f, r * 0.4f), RGB(255, 255, 200));
}

Canvas WeaponPanel(int kind) {
    Canvas c(90, 90);
    c.Shade([&](int x, int y) {
        Rgb col = Mix(RGB(16, 24, 44), RGB(8, 12, 24), float(y) / 89.f);
        if (x % 15 == 0 || y % 15 == 0) col = Add(col, RGB(8, 12, 18));
        return col;
    });
    // The craft's nose is at 76 - 11 = 65, below the starting point of the pellets in all four
    // patterns.
    CraftTop(c, Xf{11, 0, 45, 76});
    switch (kind) {
    case 0:
        Pellet(c, 41, 40, 3, 16), Pellet(c, 49, 22, 3, 16);
        break; // two fast pellets
    case 1: {  // a scattered spray
        Rng r(SeedOf("spray"));
        for (int i = 0; i < 9; ++i)
            Pellet(c, 45 + r.Range(-20, 20), r.Range(10, 56), 2.2f);
        break;
    }
    // The sideways step grows with each row: 8, 17 and 26 pixels at y = 54, 38 and 22. The side
    // columns spread out while the middle one goes straight up.
    case 2: // a three-way fan
        for (int k = -1; k <= 1; ++k)
            for (int j = 0; j < 3; ++j)
                Pellet(c, 45 + float(k) * (8 + 9 * float(j)), 54 - 16 * float(j), 2.6f);
        break;
    // Reached with kind 3 from MakeScene and from the weapons briefing image, which both pass 0 to
    // 3.
    default: // a long streak
        FillShape(c, Capsule(45, 10, 45, 60, 2.2f), RGB(255, 255, 120), 0.9f);
        Glow(c, 45, 34, 30, RGB(255, 255, 0), 0.3f);
        Pellet(c, 45, 10, 3.2f);
        break;
    }
    c.Frame(0, 0, 90, 90, RGB(72, 100, 138));
    return c;
}

// ---- briefing images -------------------------------------------------------------------------

Canvas DayScene(int w, int h, int horizon, uint32_t seed) {
    // The shared daylight background: the sky stops at the horizon and the hills rise by 8 percent
    // of the height, about 8.6 pixels in a 108-row picture. It adds no frame, so callers draw
    // their foreground and then call PanelFrame.
    Canvas c(w, h);
    SkyGradient(c, RGB(30, 30, 180), RGB(120, 130, 230), horizon);
    Landscape(c, horizon, RGB(110, 170, 64), RGB(70, 120, 56), seed, float(h) * 0.08f);
    return c;
}

Canvas ControlImage(int which) { // 178..183
    Canvas c(200, 60, RGB(14, 22, 40));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            c.Set(x, y, Mix(pal::Navy, pal::NavyLight, float(y) / 59.f));
    // Each image puts the input on the left, mouse and then key, and the craft's response on the
    // right.
    switch (which) {
    case 178: // nose up: mouse back (down) or the down key
        MouseGlyph(c, 10, 13, -1, 1);
        KeyCap(c, 58, 21, 2, false);
        CraftSide(c, Xf{26, -0.45f, 140, 32});
        // The arc shares the craft's centre, so it shows the turn itself: from -54 to -14 degrees,
        // above and ahead of the nose.
        FillShape(c, Arc(140, 32, 38, 1.5f, -kPi * 0.3f, -kPi * 0.08f), pal::CyanPale);
        break;
    // The mirror image of 178: mouse forward, the up key, a nose pointing down, and the arc below
    // the nose.
    case 179:
        MouseGlyph(c, 10, 13, -1, -1);
        KeyCap(c, 58, 21, 4, false);
        CraftSide(c, Xf{26, 0.45f, 140, 28});
        FillShape(c, Arc(140, 28, 38, 1.5f, kPi * 0.08f, kPi * 0.3f), pal::CyanPale);
        break;
    case 180:
    case 181: {
        bool left = which == 180;
        MouseGlyph(c, 10, 13, -1, 0);
        float ax = 44;
        FillShape(c, Capsule(ax - 4, 30, ax + 10, 30, 1.6f), pal::CyanPale);
        // The shaft is the same for both directions; the head goes beyond its left end at x = 34
        // or its right end at x = 60.
        FillShape(c, Head(left ? ax - 10 : ax + 16, 30, left ? kPi : 0, 7, 5), pal::CyanPale);
        KeyCap(c, 64, 21, left ? 3 : 1, false);
        CraftTop(c, Xf{20, left ? -0.3f : 0.3f, 140, 31});
        if (left) {
            // The arc covers -153 to -81 degrees, and the head sits just past its left end at
            // -162, so the arrow curls to the left. The other branch is its reflection.
            FillShape(c, Arc(140, 31, 25, 1.6f, -kPi * 0.85f, -kPi * 0.45f), pal::Yellow);
            FillShape(
                c,
                Head(140 + 25 * std::cos(-kPi * 0.9f), 31 + 25 * std::sin(-kPi * 0.9f) + 4, kPi * 0.6f, 8, 5),
                pal::Yellow);
        } else {
            FillShape(c, Arc(140, 31, 25, 1.6f, -kPi * 0.55f, -kPi * 0.15f), pal::Yellow);
            FillShape(
                c,
                Head(140 + 25 * std::cos(-kPi * 0.1f), 31 + 25 * std::sin(-kPi * 0.1f) + 4, kPi * 0.4f, 8, 5),
                pal::Yellow);
        }
        break;
    }
    case 182:
        MouseGlyph(c, 10, 13, 1, 0);
        KeyCap(c, 44, 21, 0, true);
        // The craft is placed high at row 18 because its exhaust reaches 1.6 * 22, about 35
        // pixels, below it and ends near row 53 of 60.
        CraftSide(c, Xf{22, 0, 140, 18}, true);
        break;
    default: // 183: fire
        MouseGlyph(c, 10, 13, 0, 0);
        KeyCap(c, 44, 21, 0, true);
        CraftSide(c, Xf{22, 0, 110, 30});
        for (int k = 0; k < 3; ++k)
            Pellet(c, 145 + 18 * float(k), 32, 2.4f, 0);
        break;
    }
    PanelFrame(c);
    return c;
}

Canvas RadarCrop(bool target) {
    Canvas c(120, 60);
    uint32_t s = SeedOf("radar crop");
    const Rgb grass = RGB(121, 181, 71), rock = RGB(161, 166, 151), water = RGB(80, 80, 255),
              sand = RGB(165, 140, 106);
    // Both crops use the same seed, so they show the same terrain with a different marker on it.
    c.Shade([&](int x, int y) {
        float h = FbmWrap(float(x) * 2, float(y) * 2, 4, 256, 4, s);
        // Thresholds are tested from low to high, so each one needs just an upper limit: a height
        // of -0.15 fails the water test and becomes sand.
        Rgb col = h < -0.2f ? water : h < -0.1f ? sand : h < 0.3f ? grass : rock;
        return Scale(col, 0.75f);
    });
    if (target) {
        float cx = 60, cy = 30;
        // Each entry selects a corner 16 pixels from the centre, and both arms run 8 pixels back
        // inward. For (-1, -1) they go from (44, 14) to (52, 14) and to (44, 22).
        for (auto [dx, dy] :
             std::initializer_list<std::pair<float, float>>{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
            FillShape(c, Capsule(cx + dx * 16, cy + dy * 16, cx + dx * 8, cy + dy * 16, 1.3f), pal::Yellow);
            FillShape(c, Capsule(cx + dx * 16, cy + dy * 16, cx + dx * 16, cy + dy * 8, 1.3f), pal::Yellow);
        }
        FillShape(c, Capsule(cx, cy - 10, cx, cy + 10, 1.2f), pal::Yellow);
        FillShape(c, Capsule(cx - 10, cy, cx + 10, cy, 1.2f), pal::Yellow);
    } else {
        Shape tri = Polygon({{60, 12}, {76, 46}, {60, 37}, {44, 46}});
        FillShape(c, Inflate(tri, 1.2f), RGB(0, 0, 0));
        FillShape(c, tri, pal::Yellow);
    }
    PanelFrame(c);
    return c;
}

void RadarStationDrawing(Canvas& c, float x, float ground, float s) {
    // Heights are measured upward from ground in units of s. The antenna tip is 1.25 * s up, so
    // with s = 60 and ground at 92 it ends at row 17.
    Poly(c,
         Pts{{x - 0.5f * s, ground},
             {x + 0.5f * s, ground},
             {x + 0.35f * s, ground - 0.3f * s},
             {x - 0.35f * s, ground - 0.3f * s}},
         RGB(176, 176, 76));
    FillOutlined(c, RoundRect(x - 0.08f * s, ground - 0.8f * s, x + 0.08f * s, ground - 0.3f * s, 1),
                 RGB(90, 94, 100), kOutline, 1);
    FillOutlined(c,
                 Polygon(Xf{s, -0.35f, x, ground - 0.85f * s}(
                     Pts{{-0.5f, -0.1f}, {0.5f, -0.1f}, {0.3f, 0.12f}, {-0.3f, 0.12f}})),
                 RGB(120, 124, 130), kOutline, 1);
    FillShape(c, Capsule(x, ground - 0.9f * s, x + 0.15f * s, ground - 1.25f * s, 1.2f), RGB(60, 64, 70));
}

Canvas BriefingScene(int index) {
    // The index is part of the seed, so each briefing image gets its own terrain or stars.
    // Changing the text reshuffles all of them.
    uint32_t s = SeedOf("briefing " + std::to_string(index));
    switch (index) {
    case 186: { // target locator over terrain
        Canvas c = DayScene(240, 108, 50, s);
        // Three stacked ellipses shrink from 30 to 22 to 14 in half-width while their opacity
        // rises from 0.35 to 0.75, so the spot brightens toward its middle.
        for (int k = 0; k < 3; ++k)
            FillShape(c, Ellipse(120, 86, 30 - 8 * float(k), 7 - 2 * float(k)), pal::Yellow,
                      0.35f + 0.2f * float(k));
        FillShape(c, Polygon({{112, 30}, {128, 30}, {120, 60}}), pal::Yellow);
        FillShape(c, Capsule(120, 62, 120, 84, 1.5f), pal::Yellow, 0.8f);
        PanelFrame(c);
        return c;
    }
    case 187: {
        Canvas c = DayScene(240, 108, 55, s);
        RadarStationDrawing(c, 120, 92, 60);
        PanelFrame(c);
        return c;
    }
    case 188: {
        Canvas c(240, 108);
        SkyGradient(c, RGB(30, 30, 180), RGB(110, 120, 230), 108);
        Drone(c, 150, 40, 36);
        FillShape(c, Polygon({{142, 4}, {158, 4}, {150, 16}}), RGB(255, 60, 60)); // lock arrow
        Poly(c, Xf{1, -0.9f, 80, 80}(Pts{{-3, -14}, {3, -14}, {3, 10}, {-3, 10}}),
             pal::White); // the missile climbing
        Poly(c, Xf{1, -0.9f, 80, 80}(Pts{{-3, -14}, {0, -20}, {3, -14}}), RGB(200, 30, 36));
        Glow(c, 68, 95, 14, RGB(255, 180, 80), 0.8f);
        FillShape(c, Capsule(70, 93, 30, 104, 2.5f), RGB(220, 220, 230), 0.35f);
        PanelFrame(c);
        return c;
    }
    case 189: {
        Canvas c = DayScene(240, 108, 48, s);
        // The smoke puffs rise to the right and grow from radius 12 to 22. They are painted before
        // the drone, which therefore stays in front.
        for (int k = 0; k < 6; ++k)
            Glow(c, 130 + float(k) * 6, 60 - float(k) * 9, 12 + 2 * float(k), RGB(90, 90, 96), 0.5f);
        Drone(c, 120, 80, 40, 0.35f, RGB(230, 40, 40), 0.55f);
        PanelFrame(c);
        return c;
    }
    case 190: {
        Canvas c = DayScene(240, 108, 60, s);
        Drone(c, 120, 92, 28, 0.3f, RGB(230, 40, 40), 0.45f);
        // The beam lies over the drone at 40 percent opacity, so the drone shows through tinted
        // blue. The craft is added last and hides the beam's upper end.
        Poly(c, Pts{{108, 30}, {132, 30}, {150, 94}, {90, 94}}, RGB(80, 150, 255), 0.4f);
        for (int k = 0; k < 5; ++k)
            FillShape(c, Ellipse(120, 40 + 12 * float(k), 14 + 5 * float(k), 2), RGB(170, 210, 255), 0.5f);
        CraftSide(c, Xf{20, 0, 120, 20});
        PanelFrame(c);
        return c;
    }
    case 191: {
        Canvas c = DayScene(240, 108, 52, s);
        Poly(c, Pts{{20, 90}, {100, 90}, {94, 64}, {26, 64}}, RGB(80, 80, 84));
        Poly(c, Pts{{40, 64}, {80, 64}, {76, 40}, {44, 40}}, RGB(100, 100, 108));
        for (int k = 0; k < 4; ++k)
            FillShape(c, RoundRect(30 + 18 * float(k), 70, 36 + 18 * float(k), 76, 1), RGB(240, 220, 140));
        FillShape(c, Ellipse(170, 92, 50, 10), RGB(180, 180, 70));
        DrawOutlinedTextCentred(c, 170, 97, "H", Face::CondensedBold, 12, pal::White, RGB(60, 60, 20));
        for (int k = 0; k < 3; ++k) {
            float x = 108 + 8 * float(k);
            Poly(c, Pts{{x - 2, 90}, {x + 2, 90}, {x + 2, 70}, {x, 64}, {x - 2, 70}}, pal::White);
            FillShape(c, RoundRect(x - 2, 76, x + 2, 79, 0), RGB(200, 30, 36));
        }
        CraftSide(c, Xf{16, 0, 176, 78});
        PanelFrame(c);
        return c;
    }
    case 193: {
        Canvas c(360, 132);
        SkyGradient(c, RGB(20, 10, 34), RGB(80, 56, 90), 80);
        Landscape(c, 80, RGB(70, 55, 80), RGB(48, 38, 58), s, 8);
        // The power unit: a platform, a mast and an emitter; energy balls head for the horizon.
        Poly(c, Pts{{40, 120}, {120, 120}, {110, 104}, {50, 104}}, RGB(80, 60, 40));
        FillOutlined(c, RoundRect(74, 40, 86, 104, 2), RGB(70, 75, 85), kOutline, 1);
        FillOutlined(c, Ellipse(80, 36, 18, 10), RGB(80, 220, 180), kOutline, 1);
        Glow(c, 80, 36, 30, RGB(120, 255, 200), 0.5f);
        // t runs from 0 to 1 over eight balls. They shrink from 3.5 to 1.5 while dropping from row
        // 38 to 72 along a curve, which makes them seem to recede toward the horizon at 80.
        for (int k = 0; k < 8; ++k) {
            float t = float(k) / 7.f;
            float x = 100 + 240 * t, y = 38 + 34 * t * t;
            Glow(c, x, y, 9 - 5 * t, RGB(240, 240, 40), 0.9f);
            FillShape(c, Circle(x, y, 3.5f - 2 * t), RGB(255, 255, 160));
        }
        PanelFrame(c);
        return c;
    }
    case 194: { // a blurred, grainy, scan-lined recon photo of the city
        Canvas sharp(360, 132);
        SkyGradient(sharp, RGB(20, 26, 24), RGB(60, 72, 64), 90);
        Landscape(sharp, 92, RGB(50, 58, 50), RGB(40, 46, 40), s, 6);
        AlienCity(sharp, 180, 96, 70, true);
        // Scaling down to a quarter and back up is what blurs the photo. Grain, scan lines and
        // lettering are added afterwards and so stay crisp.
        Canvas c = sharp.Resized(90, 33).Resized(360, 132);
        for (int y = 0; y < 132; ++y)
            for (int x = 0; x < 360; ++x) {
                Rgb col = Desaturate(c.At(x, y).c, 0.6f);
                col = Mix(col, RGB(120, 200, 140), 0.25f);
                // The grain runs from -0.5 to 0.5 before it is multiplied by 40, so it can darken
                // a pixel as well as lighten it.
                float grain = float(Hash3(x, y, s) & 255) / 255.f - 0.5f;
                col = Add(col, Scale(RGB(1, 1, 1), grain * 40));
                if (y % 3 == 0) col = Scale(col, 0.7f);
                c.At(x, y) = {col, 1};
            }
        DrawText(c, 8, 14, "REC  CAM-7", Face::CondensedBold, 10, RGB(200, 255, 200), 0.8f);
        PanelFrame(c);
        return c;
    }
    // The hollow silhouette is the outline from CraftTop minus the same polygon shrunk by 1.5.
    // Both copies are turned by kPi / 2, which sends the nose from up to the right. The point
    // lists must stay identical, or the line becomes uneven.
    case 198: {
        Canvas c(240, 108, RGB(6, 8, 20));
        Stars(c, s, 60, 108);
        Glow(c, 120, 54, 60, RGB(160, 90, 255), 0.7f);
        FillShape(c, Ring(120, 54, 20, 2), RGB(200, 170, 255));
        FillShape(c, Ring(120, 54, 30, 1), RGB(140, 110, 230), 0.7f);
        Glow(c, 120, 54, 16, pal::White, 1);
        // The craft's outline around the core.
        FillShape(c,
                  Subtract(Polygon(Xf{60, kPi / 2, 120, 54}(Pts{{0, -1},
                                                                {0.22f, -0.3f},
                                                                {0.85f, 0.65f},
                                                                {0.3f, 0.55f},
                                                                {0, 0.75f},
                                                                {-0.3f, 0.55f},
                                                                {-0.85f, 0.65f},
                                                                {-0.22f, -0.3f}})),
                           Inflate(Polygon(Xf{60, kPi / 2, 120, 54}(Pts{{0, -1},
                                                                        {0.22f, -0.3f},
                                                                        {0.85f, 0.65f},
                                                                        {0.3f, 0.55f},
                                                                        {0, 0.75f},
                                                                        {-0.3f, 0.55f},
                                                                        {-0.85f, 0.65f},
                                                                        {-0.22f, -0.3f}})),
                                   -1.5f)),
                  pal::CyanPale, 0.8f);
        PanelFrame(c);
        return c;
    }
    case 199: {
        Canvas c(240, 108, pal::Navy);
        // Reuses the four weapon panels at 54 x 54. They start at x = 6, 64, 122 and 180, and the
        // last ends at 234, which leaves the same 6-pixel margin on the right.
        for (int k = 0; k < 4; ++k) {
            Canvas w = WeaponPanel(k).Resized(54, 54);
            c.Draw(w, 6 + 58 * k, 27);
        }
        PanelFrame(c);
        return c;
    }
    // Both pictures share one layout of four globes with alternating radii 22 and 26. In 214 the
    // redness climbs from 0.3 to 1.0 from left to right; in 218 all four are greyish, equally red
    // and dimmer.
    case 214:
    case 218: {
        Canvas c(360, 132, RGB(4, 5, 14));
        Stars(c, s, 140, 132);
        bool dead = index == 218;
        const float red[4] = {0.3f, 0.55f, 0.8f, 1.0f};
        for (int k = 0; k < 4; ++k) {
            float x = 60 + 80 * float(k), r = 22 + 4 * float(k % 2);
            if (dead)
                Globe(c, x, 66, r, RGB(120, 90, 86), RGB(80, 70, 72), s + k, 0.7f, 0.7f);
            else
                Globe(c, x, 66, r, RGB(121, 181, 71), RGB(80, 80, 255), s + k, red[k]);
        }
        PanelFrame(c);
        return c;
    }
    case 215: {
        Canvas c(360, 132);
        SkyGradient(c, RGB(16, 8, 26), RGB(80, 56, 90), 96);
        Landscape(c, 98, RGB(70, 55, 80), RGB(48, 38, 58), s, 8);
        AlienCity(c, 180, 102, 80, true);
        PanelFrame(c);
        return c;
    }
    case 216: {
        Canvas c(360, 132, RGB(4, 4, 12));
        Stars(c, s, 140, 132);
        // The globe's centre is below the 132 rows and its radius is 110, so only its cap shows,
        // rising to row 40 at x = 60.
        Globe(c, 60, 150, 110, RGB(90, 98, 48), RGB(20, 140, 40), s, 0, 0.8f);
        Rng r(s + 9);
        for (int k = 0; k < 6; ++k)
            Destroyer(c, 160 + 30 * float(k) + r.Range(-6, 6), 30 + 14 * float(k % 3) + r.Range(-4, 4),
                      14 - float(k % 2) * 3);
        // The small craft form three repeating rows at y = 80, 90 and 100, spaced 22 apart, and
        // come after the globe so that they fly in front of it.
        for (int k = 0; k < 7; ++k)
            Infiltrator(c, 190 + 22 * float(k), 80 + 10 * float(k % 3), 7);
        PanelFrame(c);
        return c;
    }
    // This branch also catches any index without a case of its own, so a new briefing number added
    // to MakeScene alone would show this picture.
    default: { // 217: the home system, neither victory nor defeat
        Canvas c(360, 132, RGB(4, 5, 14));
        Stars(c, s, 140, 132);
        const float rx[4] = {50, 85, 120, 158}, ry[4] = {16, 26, 36, 48};
        for (int k = 0; k < 4; ++k)
            Orbit(c, 180, 66, rx[k], ry[k], RGB(90, 120, 180), 0.6f);
        StarGlow(c, 180, 66, 12);
        const Rgb land[4] = {{165, 140, 106}, {121, 181, 71}, {124, 84, 73}, {235, 221, 211}};
        const float ang[4] = {0.6f, 2.4f, 4.0f, 5.3f};
        // The planets use the same radii as the orbit lines, so each one sits on its line: for k =
        // 0, angle 0.6 gives about (221, 75).
        for (int k = 0; k < 4; ++k)
            Globe(c, 180 + rx[k] * std::cos(ang[k]), 66 + ry[k] * std::sin(ang[k]), 5 + float(k), land[k],
                  RGB(80, 80, 255), s + k);
        PanelFrame(c);
        return c;
    }
    }
}

} // namespace

// Follows the same contract as MakeIcon: true once out is filled, false with out untouched for
// other indexes, and std::out_of_range from SpecOf outside the table.
bool MakeScene(int index, kv::TPicture& out) {
    const PictureSpec& s = SpecOf(index);
    auto done = [&](const Canvas& c) {
        out = ToPicture(c, s);
        return true;
    };
    // The fly-by, title and weapon routines take an offset from 0 and use it as a frame or pattern
    // number, so these bounds also protect the flicker array in FlyBy.
    if (index >= 151 && index <= 155) return done(FlyBy(index - 151));
    if (index >= 156 && index <= 160) return done(TitleFrame(index - 156));
    if (index >= 200 && index <= 203) return done(WeaponPanel(index - 200));
    // ControlImage and BriefingScene receive the picture index itself, because their own cases are
    // written in those numbers.
    if (index >= 178 && index <= 183) return done(ControlImage(index));
    switch (index) {
    case 163:
        return done(Logo());
    case 164:
        return done(SlotSpace(false));
    case 170:
        return done(SlotSpace(true));
    case 165:
        return done(SlotPlanet());
    case 166:
        return done(SlotAlien());
    case 167:
        return done(SlotEmpty());
    case 184:
        return done(RadarCrop(false));
    case 185:
        return done(RadarCrop(true));
    // The indexes are listed one by one because the run has gaps: 192 and 195 to 197, for example,
    // are drawn by MakeIcon.
    case 186:
    case 187:
    case 188:
    case 189:
    case 190:
    case 191:
    case 193:
    case 194:
    case 198:
    case 199:
    case 214:
    case 215:
    case 216:
    case 217:
    case 218:
        return done(BriefingScene(index));
    default:
        return false;
    }
}

} // namespace ab
