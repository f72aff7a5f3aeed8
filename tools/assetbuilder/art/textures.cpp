// World textures: tileable 256 x 256 pictures with their relief baked in (terrain is drawn
// unlit), the contaminated terrain, the shadow sprite, the planet and radar maps' first content,
// and the space background.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

#include "art/recipes.h"

namespace ab {

namespace {

// Both the texture size and the period passed to the wrapping noise. The repeating patterns below
// use steps of 16, 32, 64 or 128, which divide 256 evenly; another size would break their joins.
constexpr int N = 256;
constexpr float kPi = 3.14159265358979f;

using Shader = std::function<Rgb(int x, int y)>;

Canvas Texture(const Shader& f) {
    Canvas c(N, N, {});
    c.Shade(f);
    return c;
}

// Moves the mean colour onto the target (the colour the maps show for this ground), so that the
// 3D view, the radar and the globes agree.
void MatchMean(Canvas& c, Rgb target) {
    // Clamping to 0..255 swallows part of the shift, so one pass can miss the target and the next
    // ones make up some of the rest. With values 250 and 100 and target 195, the first pass adds
    // 20 and gives 255 and 120, mean 187.5; the second reaches 191.25 and the third 193.125.
    for (int pass = 0; pass < 3; ++pass) {
        double r = 0, g = 0, b = 0;
        for (const Px& p : c.P)
            r += p.c.r, g += p.c.g, b += p.c.b;
        // The sums run over all pixels, so they are kept in double to hold the fractions. The
        // canvas must not be empty, or this count divides by zero.
        double n = double(c.P.size());
        Rgb d = {target.r - float(r / n), target.g - float(g / n), target.b - float(b / n)};
        for (Px& p : c.P)
            p.c = {std::clamp(p.c.r + d.r, 0.f, 255.f), std::clamp(p.c.g + d.g, 0.f, 255.f),
                   std::clamp(p.c.b + d.b, 0.f, 255.f)};
    }
}

// Samples the function once per pixel at whole coordinates. The shaders then read the stored
// heights both for colour and for EmbossAt, which needs the whole field to exist before shading
// starts. The function has to repeat every N pixels if the texture is to tile.
Field MakeField(const std::function<float(float x, float y)>& f) {
    Field h(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            h.At(x, y) = f(float(x), float(y));
    return h;
}

// Draws a shape at every wrap-around position, so that texture edges join.
void FillWrapped(Canvas& c, const std::function<Shape(float dx, float dy)>& make, Rgb colour,
                 float opacity = 1.f) {
    // Nine copies are tried, each shifted by a whole texture. An ellipse centred at x 254 with
    // radius 5 spills over the right edge, and its copy at -2 paints the missing part on the left.
    // The callback runs nine times, so callers draw their random numbers beforehand; otherwise the
    // copies would differ and the edges would not meet.
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            Shape s = make(float(ox * N), float(oy * N));
            // Skips copies whose bounding box lies wholly outside the texture, which is the case
            // for most shifts of a small shape.
            if (s.X1 < 0 || s.Y1 < 0 || s.X0 > N || s.Y0 > N) continue;
            FillShape(c, s, colour, opacity);
        }
}

// ---- natural ground --------------------------------------------------------------------------

Canvas Water(uint32_t seed, Ramp ramp, Rgb target, bool sparkle) {
    // Two noise fields displace the point at which a third is read, and the sine of that third
    // turns its smooth slopes into bent ripple lines. The fixed shifts of 31 and 17 make the two
    // displacements differ and do not hurt tiling, since the noise repeats every N pixels.
    Field h = MakeField([&](float x, float y) {
        float wx = 18.f * FbmWrap(x, y, 4, N, 3, seed + 1);
        float wy = 18.f * FbmWrap(x + 31, y + 17, 4, N, 3, seed + 2);
        float band = FbmWrap(x + wx, y + wy, 4, N, 4, seed + 3);
        float ripple = 0.5f + 0.5f * std::sin(band * 9.f + FbmWrap(x, y, 8, N, 2, seed + 4) * 2.f);
        return ripple * 0.7f + 0.3f * (0.5f + 0.5f * FbmWrap(x, y, 16, N, 2, seed + 5));
    });
    Canvas c = Texture([&](int x, int y) {
        float v = h.At(x, y);
        // Squaring pushes middle heights toward the dark end, 0.5 becoming 0.25, so the light end
        // of the ramp is kept for the crests.
        Rgb col = ramp(v * v);
        return Scale(col, EmbossAt(h, x, y, 0.6f));
    });
    if (sparkle) {
        Rng r(seed);
        // Ninety positions are tried, but those below height 0.7 are dropped, so glints sit on
        // crests and their number varies with the seed. The fainter right-hand pixel wraps at the
        // edge.
        for (int i = 0; i < 90; ++i) {
            int x = r.Int(N), y = r.Int(N);
            if (h.At(x, y) < 0.7f) continue;
            c.At(x, y).c = Mix(c.At(x, y).c, pal::White, 0.8f);
            c.At((x + 1) % N, y).c = Mix(c.At((x + 1) % N, y).c, pal::White, 0.35f);
        }
    }
    // Comes after the sparkles so that their brightness counts in the mean.
    MatchMean(c, target);
    return c;
}

Canvas Sand() {
    uint32_t s = SeedOf("sand");
    Field h = MakeField([&](float x, float y) {
        float warp = 10.f * FbmWrap(x, y, 4, N, 3, s + 1);
        // One ripple is 32 pixels high, so eight whole ripples fit in 256 and the top joins the
        // bottom. The noise terms only shift the phase and repeat with the texture themselves.
        float ripple =
            0.5f + 0.5f * std::sin((y + warp + 4.f * PerlinWrap(x, y, 2, N, s + 2)) * 2.f * kPi / 32.f);
        // The weights 0.55, 0.3 and 0.15 add up to 1. The last term is per-pixel grain, the low
        // byte of the hash scaled to 0..1.
        return 0.55f * ripple + 0.3f * (0.5f + 0.5f * FbmWrap(x, y, 8, N, 3, s + 3)) +
               0.15f * float(Hash3(int(x), int(y), s) & 255) / 255.f;
    });
    Ramp ramp{{{0, RGB(140, 115, 85)}, {1, RGB(200, 175, 135)}}};
    Canvas c = Texture([&](int x, int y) { return Scale(ramp(h.At(x, y)), EmbossAt(h, x, y, 0.9f)); });
    MatchMean(c, RGB(165, 140, 106));
    return c;
}

Canvas Grass() {
    uint32_t s = SeedOf("grass");
    Canvas c = Texture([&](int x, int y) {
        float patch = 0.5f + 0.5f * FbmWrap(float(x), float(y), 4, N, 4, s + 1);
        float fine = float(Hash3(x, y, s) & 255) / 255.f;
        return Mix(RGB(70, 120, 40), RGB(130, 190, 80), patch * 0.8f + fine * 0.2f);
    });
    Rng r(s);
    const Rgb blades[4] = {{96, 160, 52}, {140, 200, 84}, {60, 110, 36}, {160, 210, 100}};
    // All blades draw from one seeded generator, so adding, removing or reordering a draw changes
    // every blade after it. The angle is measured from upright, up to 0.5 radians to either side,
    // and dy is negative because y grows downward.
    for (int i = 0; i < 3000; ++i) {
        float x = r.Range(0, N), y = r.Range(0, N);
        float len = r.Range(3.f, 7.f), ang = r.Range(-0.5f, 0.5f);
        Rgb col = blades[r.Int(4)];
        float dx = std::sin(ang) * len, dy = -std::cos(ang) * len;
        FillWrapped(
            c, [&](float ox, float oy) { return Capsule(x + ox, y + oy, x + ox + dx, y + oy + dy, 0.55f); },
            col, 0.85f);
    }
    // Dark clumps between the blades.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Noise below 0.25 leaves the pixel alone and noise above 0.6 darkens it by 30 %. This
            // runs after the blades, so the clumps shade them along with the ground.
            float clump = Smoothstep(0.25f, 0.6f, FbmWrap(float(x), float(y), 8, N, 3, s + 7));
            c.At(x, y).c = Scale(c.At(x, y).c, 1.f - 0.3f * clump);
        }
    MatchMean(c, RGB(121, 181, 71));
    return c;
}

Canvas Soil() {
    uint32_t s = SeedOf("soil");
    Field h = MakeField([&](float x, float y) {
        Worley w = WorleyWrap(x, y, 16, N, s + 1);
        // The two low bits of the cell's id pick about one cell in four for a pebble. The step's
        // edges are given high first, so the value falls from 1 near the cell's point to 0 at
        // distance 0.38; other id bits vary the pebble's height.
        float pebble = (w.Id & 3) == 0
                           ? Smoothstep(0.38f, 0.18f, w.F1) * (0.6f + 0.4f * float(w.Id & 255) / 255.f)
                           : 0.f;
        float clod = Smoothstep(0.2f, 0.6f, FbmWrap(x, y, 16, N, 2, s + 3));
        // The sum can exceed 1 where a pebble lies on a clod. The colour lookup clamps it, while
        // EmbossAt works on the unclamped height and so keeps the relief there.
        return 0.5f + 0.35f * FbmWrap(x, y, 8, N, 4, s + 2) + 0.2f * clod + 0.45f * pebble;
    });
    Canvas c = Texture([&](int x, int y) {
        float v = h.At(x, y);
        Rgb col = Mix(RGB(90, 58, 48), RGB(160, 116, 98), Clamp01(v));
        return Scale(col, EmbossAt(h, x, y, 1.4f));
    });
    MatchMean(c, RGB(124, 84, 73));
    return c;
}

// F2 - F1 is the gap between the second nearest and the nearest cell point, which drops to 0 on
// the border of two cells. That border is lowered by 0.35 as a crack, and the id gives each cell
// its own step of up to 0.2, so the blocks sit at different heights.
Field RockHeight(uint32_t s) {
    return MakeField([&](float x, float y) {
        Worley w = WorleyWrap(x, y, 8, N, s + 1);
        float crack = Smoothstep(0.0f, 0.08f, w.F2 - w.F1);
        float n = 0.5f + 0.5f * FbmWrap(x, y, 8, N, 5, s + 2);
        return n * 0.8f + 0.2f * float(w.Id & 255) / 255.f - (1 - crack) * 0.35f;
    });
}

// Serves both the ordinary rock and the ash ground. The latter passes desat 1 and a grey target,
// so the shift of the mean brings no colour back in.
Canvas Rock(uint32_t s, Rgb target, float desat) {
    Field h = RockHeight(s);
    Canvas c = Texture([&](int x, int y) {
        float v = h.At(x, y);
        float speck = float(Hash3(x, y, s) & 255) / 255.f;
        Rgb col = Mix(RGB(110, 114, 102), RGB(205, 208, 196), Clamp01(v * 0.9f + speck * 0.15f));
        return Desaturate(Scale(col, EmbossAt(h, x, y, 2.2f)), desat);
    });
    MatchMean(c, target);
    return c;
}

Canvas Snow() {
    uint32_t s = SeedOf("snow");
    Field h = MakeField([&](float x, float y) {
        float drift = RidgedWrap(x + 12.f * FbmWrap(x, y, 4, N, 2, s + 2), y, 4, N, 2, s + 3);
        return 0.5f + 0.4f * FbmWrap(x, y, 4, N, 5, s + 1) + 0.25f * drift;
    });
    Canvas c = Texture([&](int x, int y) {
        // Here the relief picks the colour instead of scaling it. Both branches meet at the lit
        // tone when e is 1: above it the snow goes to white, below it to the bluish shade, which
        // is reached at e = 1/3.
        float e = EmbossAt(h, x, y, 9.0f);
        Rgb lit = RGB(245, 232, 222), shade = RGB(200, 205, 225);
        Rgb col =
            e >= 1 ? Mix(lit, pal::White, Clamp01((e - 1) * 2)) : Mix(shade, lit, Clamp01(e * 1.5f - 0.5f));
        // Three hash values of 1024 pass, about 190 pixels of the 65536.
        if ((Hash3(x, y, s) & 1023) < 3) col = pal::White; // glints
        return col;
    });
    MatchMean(c, RGB(235, 221, 211));
    return c;
}

// ---- the base ---------------------------------------------------------------------------------

// Plates in a 2 x 2 grid with seams, a bevel and bolts; tiles seamlessly at 128.
Canvas Plates(Rgb base, uint32_t s, float noiseAmp, bool hazardRim) {
    Canvas c = Texture([&](int x, int y) {
        float n = FbmWrap(float(x), float(y), 8, N, 4, s + 1);
        float stain = Smoothstep(0.2f, 0.7f, FbmWrap(float(x), float(y), 4, N, 3, s + 2));
        Rgb col = Add(base, Scale(RGB(1, 1, 1), n * noiseAmp));
        col = Scale(col, 1.f - 0.22f * stain);
        // Position within the 128-pixel plate. The distance to its nearest side is 0 on pixels 0
        // and 127, so the two-pixel seams of neighbouring plates form a four-pixel groove, across
        // the texture's edge as well.
        int px = x % 128, py = y % 128;
        int edge = std::min(std::min(px, py), std::min(127 - px, 127 - py));
        if (edge < 2)
            col = Scale(col, 0.55f); // the seam
        else if (edge == 2)
            col = Scale(col, (px == 2 || py == 2) ? 1.25f : 0.8f); // bevel, lit top-left
        // Measured from the edge of the whole texture, not of the plate. The band covers distances
        // 4 to 8 and replaces the colour, so it runs unbroken over the seams between plates.
        // Dividing x + y by 8 gives diagonal stripes.
        if (hazardRim) { // thin hazard band inside the texture's outer edge
            int ex = std::min(x, N - 1 - x), ey = std::min(y, N - 1 - y);
            int e = std::min(ex, ey);
            if (e >= 4 && e < 9) col = (((x + y) / 8) & 1) ? RGB(40, 38, 20) : RGB(225, 200, 40);
        }
        return col;
    });
    // Bolts near each plate corner.
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 2; ++px)
            for (int k = 0; k < 4; ++k) {
                float bx = float(px * 128) + (k & 1 ? 128.f - 10.f : 10.f) + (hazardRim ? 0 : 0);
                float by = float(py * 128) + (k & 2 ? 128.f - 10.f : 10.f);
                // Moves the bolts from 10 to 16 pixels off the plate's sides. At 10, a bolt of
                // radius 2.2 would begin at 7.8 and cut into the hazard band, which takes pixels 4
                // to 8.
                if (hazardRim) bx += (k & 1) ? -6.f : 6.f, by += (k & 2) ? -6.f : 6.f;
                // A dark disc shifted down and right, a bright one and a smaller duller cap, in
                // that order: the cap leaves a bright rim at the top left, matching the light on
                // the plate bevels.
                FillShape(c, Circle(bx + 0.6f, by + 0.6f, 2.6f), Scale(base, 0.45f));
                FillShape(c, Circle(bx, by, 2.2f), Scale(base, 1.3f));
                FillShape(c, Circle(bx + 0.4f, by + 0.4f, 1.2f), Scale(base, 1.05f));
            }
    return c;
}

Canvas BaseArea() {
    Canvas c = Plates(RGB(72, 72, 72), SeedOf("base area"), 14, false);
    MatchMean(c, RGB(70, 70, 70));
    return c;
}

Canvas BasePad() {
    Canvas c = Plates(RGB(182, 180, 74), SeedOf("base pad"), 12, true);
    // Sub-plates: a rivet line through the middle of each plate.
    for (int i = 0; i < N; i += 16)
        for (int j : {64, 192}) {
            // Positions run 8, 24, ... 248 along the lines at 64 and 192, the plate middles. None
            // falls on 64 or 192 itself, so no rivets pile up where the lines cross.
            FillShape(c, Circle(float(i) + 8, float(j), 1.3f), RGB(120, 118, 50));
            FillShape(c, Circle(float(j), float(i) + 8, 1.3f), RGB(120, 118, 50));
        }
    MatchMean(c, RGB(180, 180, 70));
    return c;
}

// ---- vegetation ------------------------------------------------------------------------------

Canvas Bark(uint32_t s, Rgb target) {
    Field h = MakeField([&](float x, float y) {
        float fibre = FbmWrapXY(x, y, 32, 4, N, 3, s + 1); // x frequency much above y
        // Noise passes through 0 along thin winding lines, and 1 - |noise| is close to 1 there.
        // The step on the next line keeps just those peaks and sinks them by up to 0.5 as cracks.
        float crack = 1 - std::fabs(FbmWrapXY(x, y, 16, 4, N, 2, s + 2));
        return 0.5f + 0.4f * fibre - 0.5f * Smoothstep(0.75f, 0.95f, crack);
    });
    Canvas c = Texture([&](int x, int y) {
        Rgb col = Mix(RGB(50, 38, 28), RGB(130, 104, 78), Clamp01(h.At(x, y)));
        return Scale(col, EmbossAt(h, x, y, 1.2f));
    });
    MatchMean(c, target);
    return c;
}

Canvas Foliage(uint32_t s, float desat, float dark, Rgb target) {
    Canvas c(N, N, RGB(18, 40, 16));
    Rng r(s);
    const Rgb greens[4] = {{40, 90, 30}, {60, 120, 40}, {90, 150, 50}, {30, 70, 28}};
    // Later leaves cover earlier ones, and each leaf is followed at once by a smaller, lighter
    // spot up and to the left, so that spot is hidden when another leaf falls on top.
    for (int i = 0; i < 2600; ++i) {
        float x = r.Range(0, N), y = r.Range(0, N);
        float rx = r.Range(2.f, 5.f), ry = r.Range(1.2f, 2.6f);
        Rgb col = greens[r.Int(4)];
        FillWrapped(
            c, [&](float ox, float oy) { return Ellipse(x + ox, y + oy, rx, ry); }, col, 0.9f);
        FillWrapped(
            c,
            [&](float ox, float oy) { return Ellipse(x + ox - 0.6f, y + oy - 0.5f, rx * 0.5f, ry * 0.4f); },
            Mix(col, RGB(200, 230, 150), 0.35f), 0.6f);
    }
    // Because MatchMean follows, the dark factor hardly changes the final brightness: it shrinks
    // the differences between pixels, and the mean is then moved to the target anyway. Overall
    // brightness is set through the target.
    for (Px& p : c.P)
        p.c = Scale(Desaturate(p.c, desat), dark);
    MatchMean(c, target);
    return c;
}

// ---- machines --------------------------------------------------------------------------------

Canvas Hull(Rgb paint, Rgb stripe, uint32_t s) {
    Canvas c = Texture([&](int x, int y) {
        float grime = Smoothstep(0.3f, 0.9f, FbmWrap(float(x), float(y), 4, N, 4, s + 1));
        Rgb col = Add(paint, Scale(RGB(1, 1, 1), 6.f * FbmWrap(float(x), float(y), 16, N, 2, s + 2)));
        // The stripe fills rows 96 to 127, its first and last row darkened as borders. It is laid
        // before the grime and the panel lines, so both run over it.
        if (y >= 96 && y < 128) col = stripe;
        if (y == 96 || y == 127) col = Scale(stripe, 0.6f);
        col = Scale(col, 1.f - 0.2f * grime);
        // Panel lines two pixels wide, centred on the panel edges, so the texture's own edges
        // join like any other.
        if (x % 64 == 63 || y % 64 == 63 || x % 64 == 0 || y % 64 == 0) col = Scale(col, 0.68f);
        return col;
    });
    // Each pass puts one rivet row 5 pixels below a panel edge and, with x and y swapped, one
    // rivet column 5 pixels right of it.
    for (int y = 0; y < N; y += 64)
        for (int x = 6; x < N; x += 12) {
            FillShape(c, Circle(float(x), float(y) + 5.f, 1.1f), Scale(paint, 0.7f));
            FillShape(c, Circle(float(y) + 5.f, float(x), 1.1f), Scale(paint, 0.7f));
        }
    return c;
}

Canvas Missile() {
    Canvas c = Texture([&](int x, int y) {
        Rgb col =
            Add(RGB(236, 238, 240), Scale(RGB(1, 1, 1), 4.f * FbmWrap(float(x), float(y), 16, N, 2, 51)));
        // Rows 40 to 63 and 192 to 215, mirror images of each other about the middle of the
        // texture.
        if ((y >= 40 && y < 64) || (y >= 192 && y < 216)) col = RGB(200, 30, 36);
        if (y % 128 == 0 || x % 128 == 0 || y % 128 == 127 || x % 128 == 127) col = Scale(col, 0.78f);
        return col;
    });
    for (int k = 0; k < 2; ++k)
        DrawText(c, 20 + 128 * k, 150, "DM-3", Face::CondensedBold, 30, RGB(20, 20, 22));
    return c;
}

Canvas Gunmetal(uint32_t s) {
    Canvas c = Texture([&](int x, int y) {
        Rgb col = Add(RGB(70, 75, 85), Scale(RGB(1, 1, 1), 10.f * FbmWrap(float(x), float(y), 8, N, 4, s)));
        int px = x % 128, py = y % 128;
        // Within the vent area of each 128-pixel plate, every group of eight rows has four dark
        // ones, then one light lip from the line below, then three of plain metal; 48 rows make
        // six slots.
        if (px >= 20 && px < 108 && py >= 16 && py < 64 && (py - 16) % 8 < 4) col = RGB(22, 24, 30); // vents
        if (px >= 20 && px < 108 && py >= 16 && py < 64 && (py - 16) % 8 == 4) col = RGB(100, 106, 118);
        if (px == 0 || py == 0 || px == 127 || py == 127) col = Scale(col, 0.65f);
        return col;
    });
    // Hazard decal.
    for (int k = 0; k < 2; ++k) {
        // Both offsets use k, so the two decals lie diagonally, at (24, 84) and (152, 212), below
        // the vents of their plates.
        float x0 = 24.f + 128.f * k, y0 = 84.f + 128.f * k;
        FillShape(c, RoundRect(x0, y0, x0 + 60, y0 + 24, 2), RGB(30, 30, 30));
        for (int i = 0; i < 6; ++i)
            FillShape(c,
                      Polygon({{x0 + 2 + i * 10.f, y0 + 22},
                               {x0 + 8 + i * 10.f, y0 + 22},
                               {x0 + 14 + i * 10.f, y0 + 2},
                               {x0 + 8 + i * 10.f, y0 + 2}}),
                      RGB(225, 190, 30));
    }
    return c;
}

// ---- contamination ---------------------------------------------------------------------------

// One slime for all ground types: the same mask and colours, so it reads as one substance.
struct Slime {
    // Mask decides where slime lies, Height gives it veins and relief, and Threshold holds the
    // mask value above which each of the five levels is covered. A higher level has a lower
    // threshold, so its patches contain those of the level before and the slime seems to spread in
    // place.
    Field Mask, Height;
    std::array<float, 5> Threshold{};
    Slime() : Mask(N, N), Height(N, N) {
        uint32_t s = SeedOf("slime");
        Mask = MakeField([&](float x, float y) { return FbmWrap(x, y, 4, N, 5, s + 1); });
        Height = MakeField([&](float x, float y) { return RidgedWrap(x, y, 8, N, 3, s + 2); });
        // Sorting a copy lets the cut be read off as a rank, so the covered share holds whatever
        // the noise's distribution. For coverage 0.15 the index is 0.85 * 65535, about 55704, and
        // roughly 15 % of the pixels lie above that value.
        std::vector<float> sorted = Mask.V;
        std::sort(sorted.begin(), sorted.end());
        const float coverage[5] = {0.15f, 0.35f, 0.55f, 0.75f, 0.95f};
        for (int l = 0; l < 5; ++l)
            Threshold[l] = sorted[std::size_t((1 - coverage[l]) * float(sorted.size() - 1))];
    }
};

// Built on first use and shared by the 35 contaminated pictures, so the noise and the sort are
// done once. The language makes this initialisation safe across threads.
const Slime& TheSlime() {
    static const Slime s;
    return s;
}

// The base must be N x N and the level within 1..5, because level - 1 indexes the threshold and
// opacity tables unchecked. The clean picture is copied, never altered, as other levels start from
// it too.
Canvas Contaminated(const Canvas& base, int level) { // level 1..5
    const Slime& sl = TheSlime();
    const float opacity[5] = {0.35f, 0.5f, 0.65f, 0.8f, 0.92f};
    uint32_t s = SeedOf("bruises");
    Canvas c = base;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float t = sl.Threshold[level - 1];
            // Blends over 0.05 on either side of the threshold, so a pixel exactly on it is half
            // covered and patches get soft borders.
            float m = Smoothstep(t - 0.05f, t + 0.05f, sl.Mask.At(x, y));
            float vein = Smoothstep(0.72f, 0.92f, sl.Height.At(x, y));
            float bruise = Smoothstep(0.1f, 0.5f, FbmWrap(float(x), float(y), 8, N, 3, s));
            Rgb slime = Mix(RGB(90, 10, 20), RGB(90, 20, 70), bruise * 0.7f);
            slime = Mix(slime, RGB(220, 40, 40), vein);
            slime = Scale(slime, EmbossAt(sl.Height, x, y, 0.8f));
            // The ground itself fades by 15 % per level, 75 % at level 5, even where no slime
            // lies. Slime opacity stops at 0.92, so a trace of the ground stays visible. The mean
            // is not matched again, which lets the picture drift away from the clean map colour.
            Rgb b = Desaturate(base.At(x, y).c, 0.15f * float(level));
            c.At(x, y).c = Mix(b, slime, m * opacity[level - 1]);
        }
    return c;
}

// ---- alien and special -----------------------------------------------------------------------

Canvas AlienLand() {
    uint32_t s = SeedOf("alien land");
    Field h = MakeField([&](float x, float y) {
        return 0.6f * RidgedWrap(x, y, 4, N, 4, s + 1) + 0.4f * WorleyWrap(x, y, 16, N, s + 2).F1;
    });
    Canvas c = Texture([&](int x, int y) {
        Rgb col = Mix(RGB(50, 40, 60), RGB(104, 86, 116), Clamp01(h.At(x, y)));
        // Lichen goes on before the veins, so the green lines cross it instead of being covered,
        // and the relief shades both.
        float lichen = Smoothstep(0.35f, 0.6f, FbmWrap(float(x), float(y), 8, N, 3, s + 3));
        col = Mix(col, RGB(92, 98, 48), lichen * 0.6f);
        float vein = Smoothstep(0.9f, 0.98f, RidgedWrap(float(x), float(y), 4, N, 2, s + 4));
        col = Mix(col, RGB(90, 230, 110), vein * 0.5f);
        return Scale(col, EmbossAt(h, x, y, 1.2f));
    });
    MatchMean(c, RGB(70, 60, 72));
    return c;
}

Canvas Charred() {
    uint32_t s = SeedOf("charred");
    Field h = MakeField([&](float x, float y) {
        Worley w = WorleyWrap(x, y, 16, N, s + 1);
        return 0.5f + 0.3f * FbmWrap(x, y, 8, N, 3, s + 2) - 0.4f * (1 - Smoothstep(0.f, 0.06f, w.F2 - w.F1));
    });
    Canvas c = Texture([&](int x, int y) {
        Rgb col = Mix(RGB(16, 12, 10), RGB(60, 48, 38), Clamp01(h.At(x, y)));
        // Four hash values of 1024 become embers, about 256 pixels. The relief still scales them
        // on the next line.
        if ((Hash3(x, y, s) & 1023) < 4) col = RGB(255, 140, 40);
        return Scale(col, EmbossAt(h, x, y, 1.0f));
    });
    MatchMean(c, RGB(35, 28, 22));
    return c;
}

Canvas Brain() {
    uint32_t s = SeedOf("brain");
    Field h = MakeField([&](float x, float y) {
        // The displaced lookup bends the ridges into folds; without it they would follow the plain
        // noise.
        float wx = 20.f * FbmWrap(x, y, 4, N, 2, s + 1), wy = 20.f * FbmWrap(x + 9, y + 3, 4, N, 2, s + 2);
        return RidgedWrap(x + wx, y + wy, 8, N, 2, s + 3);
    });
    Canvas c = Texture([&](int x, int y) {
        float v = h.At(x, y);
        Rgb col = Mix(RGB(110, 30, 40), RGB(200, 140, 148), Smoothstep(0.3f, 0.8f, v));
        float e = EmbossAt(h, x, y, 1.6f);
        col = Scale(col, e);
        // Slopes with a relief factor above 1.25 turn toward pink-white, fully so at 1.75. Applied
        // after the scaling, so the highlight is not tinted by the fold beneath.
        if (e > 1.25f) col = Mix(col, RGB(255, 230, 235), Clamp01((e - 1.25f) * 2)); // wet highlights
        return col;
    });
    MatchMean(c, RGB(180, 120, 130));
    return c;
}

// The eye, drawn around the centre (the model maps it onto its front pole).
Canvas Eye(int variant) { // 0 open, 1 hit, 2 destroyed
    uint32_t s = SeedOf("eye");
    Canvas c = Texture([&](int x, int y) {
        float dx = float(x) + 0.5f - 128, dy = float(y) + 0.5f - 128;
        float r = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
        // A full turn of the angle times 40.7 is about 255.7, nearly the noise period of 256, so
        // the veins almost meet where atan2 jumps from pi to -pi. The iris streaks use the same
        // factor.
        float vein = Smoothstep(0.8f, 0.95f, RidgedWrap(a * 40.7f, r * 0.5f, 8, N, 2, s + 1));
        Rgb sclera = Mix(RGB(230, 220, 160), RGB(200, 170, 110), Clamp01(r / 128.f));
        sclera = Mix(sclera, RGB(190, 30, 30), vein * (variant == 1 ? 0.95f : 0.6f));
        // The hit eye has a pupil 22 pixels wide to each side instead of 9. Its half height of 52
        // stays inside the iris radius of 70.
        float irisR = 70, pupilW = variant == 1 ? 22.f : 9.f;
        Rgb col = sclera;
        if (r < irisR) {
            float streak = 0.5f + 0.5f * PerlinWrap(a * 40.7f, r, 32, N, s + 2);
            col = Mix(RGB(200, 40, 20), RGB(250, 140, 40), streak * Clamp01(r / irisR));
            if (r > irisR - 4) col = Scale(col, 0.5f);
        }
        // Slit pupil: an ellipse narrow across, tall along y.
        float pu = dx / pupilW, pv = dy / 52.f;
        if (pu * pu + pv * pv < 1) col = RGB(5, 3, 3);
        if (variant == 1) col = Mix(col, RGB(255, 230, 220), 0.35f);
        // The whole eye, pupil included, is dimmed to a quarter first; the green cracks are mixed
        // in afterwards and so keep their brightness.
        if (variant == 2) {
            float crack = 1 - Smoothstep(0.f, 0.05f,
                                         WorleyWrap(float(x), float(y), 8, N, s + 3).F2 -
                                             WorleyWrap(float(x), float(y), 8, N, s + 3).F1);
            col = Scale(col, 0.25f);
            col = Mix(col, RGB(70, 200, 40), crack * 0.8f);
        }
        return col;
    });
    return c;
}

// Corrugated light-grey steel: vertical ridges.
Canvas Corrugated() {
    uint32_t s = SeedOf("annex");
    return Texture([&](int x, int y) {
        // One ridge every 16 pixels gives 16 whole ridges, so left and right edges join.
        float ridge = 0.5f + 0.5f * std::sin(float(x) * 2 * kPi / 16.f);
        Rgb col = Mix(RGB(150, 156, 164), RGB(215, 220, 226), ridge);
        return Add(col, Scale(RGB(1, 1, 1), 8.f * FbmWrap(float(x), float(y), 8, N, 3, s)));
    });
}

Canvas Solar() {
    return Texture([&](int x, int y) {
        int px = x % 32, py = y % 32;
        // Cells of 32 pixels with a light frame one pixel wide on each side, two where cells
        // touch. The cross at 15 and 16 splits each cell into four, and the early returns keep the
        // lines free of the gradient.
        if (px == 0 || py == 0 || px == 31 || py == 31) return RGB(190, 196, 206);
        if (px == 15 || py == 15 || px == 16 || py == 16) return RGB(60, 80, 120);
        float t = float(px + py) / 62.f;
        return Mix(RGB(24, 40, 100), RGB(40, 64, 140), t);
    });
}

Canvas Roof() {
    uint32_t s = SeedOf("roof");
    return Texture([&](int x, int y) {
        // Odd rows shift by 16, half a tile, for the brick pattern. There are 16 rows, an even
        // number, so the last row is a shifted one and the alternation carries on into the first
        // row of the next copy.
        int row = y / 16, ox = (row & 1) * 16;
        int px = (x + ox) % 32, py = y % 16;
        Rgb col = Mix(RGB(120, 50, 40), RGB(80, 30, 26), float(py) / 15.f);
        col = Scale(col, 0.85f + 0.3f * float(Hash3((x + ox) / 32, row, s) & 255) / 255.f);
        if (px == 0 || px == 31 || py == 15 || py == 0) col = RGB(40, 16, 14);
        return Add(col, Scale(RGB(1, 1, 1), 6.f * FbmWrap(float(x), float(y), 16, N, 2, s + 1)));
    });
}

Canvas Windows() {
    uint32_t s = SeedOf("windows");
    return Texture([&](int x, int y) {
        Rgb col = Add(RGB(196, 180, 150), Scale(RGB(1, 1, 1), 8.f * FbmWrap(float(x), float(y), 8, N, 3, s)));
        int px = x % 32, py = y % 32;
        if (px >= 8 && px < 24 && py >= 8 && py < 26) {
            // Hashed by cell instead of by pixel, so a window is lit or dark as a whole; about
            // four in five are lit.
            bool lit = (Hash3(x / 32, y / 32, s) % 5) != 0;
            col = lit ? Mix(RGB(240, 220, 140), RGB(255, 244, 200), float(py - 8) / 18.f) : RGB(40, 44, 56);
            if (px == 8 || px == 23 || py == 8 || py == 25 || px == 15) col = RGB(90, 84, 74); // frame
        }
        return col;
    });
}

Canvas AlienAlloy() {
    uint32_t s = SeedOf("alloy");
    return Texture([&](int x, int y) {
        Rgb col =
            Mix(RGB(56, 40, 26), RGB(110, 84, 56), 0.5f + 0.5f * FbmWrap(float(x), float(y), 8, N, 4, s));
        float streak = Smoothstep(0.3f, 0.8f, FbmWrap(float(x) * 0.25f, float(y), 8, N, 3, s + 1));
        col = Scale(col, 1.f - 0.5f * streak);
        // Only ridge values above 0.9 glow, which keeps the cracks thin, and they go on after the
        // streaks so that these do not dim them.
        float crack = Smoothstep(0.9f, 0.97f, RidgedWrap(float(x), float(y), 4, N, 3, s + 2));
        return Mix(col, RGB(255, 150, 50), crack * 0.7f);
    });
}

// Hex cells on a lattice that repeats every 256 pixels: 8 across, 10 down (slightly squashed).
struct Hex {
    float Edge; // distance to the nearest cell wall, pixels
    uint32_t Id;
};
// Finds the two nearest points of a staggered lattice. Half the difference of their distances is 0
// on the wall between two cells and grows inward, to about 15 at a cell's centre, where the
// nearest neighbour is 30.2 pixels away. Spacings of 32 and 25.6 give 8 columns and 10 rows in 256
// pixels.
Hex HexAt(float x, float y) {
    const float a = 32.f, b = 25.6f;
    float best = 1e9f, second = 1e9f;
    uint32_t id = 0;
    int j0 = int(std::floor(y / b));
    // The point lies between rows j0 and j0 + 1, and one more row on each side is searched so that
    // the second nearest centre is found as well. The columns are handled alike.
    for (int j = j0 - 1; j <= j0 + 2; ++j) {
        int i0 = int(std::floor(x / a));
        for (int i = i0 - 1; i <= i0 + 2; ++i) {
            float px = (float(i) + ((j & 1) ? 0.5f : 0.f)) * a, py = float(j) * b;
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < best) {
                second = best;
                best = d;
                // Wraps the cell numbers so that a cell cut by the texture's edge has one id on
                // both sides. The remainder of a negative number is negative in C++, hence the
                // added 8 and 10: column -1 becomes 7 and row -1 becomes 9, which is odd like -1
                // and keeps its shift.
                id = Hash3(((i % 8) + 8) % 8, ((j % 10) + 10) % 10, 77);
            } else if (d < second) {
                second = d;
            }
        }
    }
    return {(second - best) * 0.5f, id};
}

Canvas HexPlating(bool emitter) {
    uint32_t s = SeedOf(emitter ? "emitter" : "drone");
    return Texture([&](int x, int y) {
        Hex h = HexAt(float(x) + 0.5f, float(y) + 0.5f);
        float tone = float(h.Id & 255) / 255.f;
        float n = FbmWrap(float(x), float(y), 8, N, 3, s);
        if (emitter) {
            Rgb col = Mix(RGB(60, 190, 150), RGB(140, 255, 220), tone * 0.5f + 0.25f + 0.25f * n);
            // At the wall the colour is fully dark, and just inside 3 pixels it holds 30 % of the
            // cell's tone, after which it jumps to the full tone, leaving a crisp outline.
            if (h.Edge < 3.f) col = Mix(RGB(10, 30, 26), col, h.Edge / 3.f * 0.3f);
            return col;
        }
        Rgb col = Mix(RGB(74, 84, 48), RGB(110, 118, 72), tone * 0.6f + 0.2f + 0.2f * n);
        // The drone's walls glow instead: green at the wall, fading to near black at 2 pixels,
        // then a slightly raised rim up to 3.5.
        if (h.Edge < 2.f)
            col = Mix(RGB(120, 255, 190), RGB(30, 40, 24), h.Edge / 2.f);
        else if (h.Edge < 3.5f)
            col = Scale(col, 1.15f);
        return col;
    });
}

Canvas Star() {
    uint32_t s = SeedOf("star");
    return Texture([&](int x, int y) {
        Worley w = WorleyWrap(float(x), float(y), 16, N, s);
        // Dark toward the cell borders and bright inside, and the second noise varies this over
        // larger areas so that the cells do not all look alike.
        float cell = Smoothstep(0.0f, 0.5f, w.F2 - w.F1);
        float n = 0.5f + 0.5f * FbmWrap(float(x), float(y), 4, N, 4, s + 1);
        return Mix(RGB(255, 190, 70), RGB(255, 248, 200), Clamp01(cell * 0.6f + n * 0.5f));
    });
}

// ---- sprites and maps ------------------------------------------------------------------------

// A soft round shadow stamped with the key only: density falls off toward the edge through an
// ordered dither, which the texture filter blends into a soft darkening.
Canvas Shadow() {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float dx = (float(x) + 0.5f - 64) / 60.f, dy = (float(y) + 0.5f - 64) / 60.f;
            float r = std::sqrt(dx * dx + dy * dy);
            // Density is 0.75 out to 0.35 of the radius, 21 pixels, and falls to 0 at 60 pixels,
            // which leaves a clear margin in the 128-pixel sprite.
            float density = 0.75f * (1 - Smoothstep(0.35f, 1.f, r));
            // The table spreads 16 thresholds over each 4 x 4 block. At density 0.75 the entries 0
            // to 11 pass, 12 pixels of 16; below 0.03 none do.
            if (density > (float(kBayer[y & 3][x & 3]) + 0.5f) / 16.f) c.Set(x, y, RGB(36, 36, 40));
        }
    return c;
}

Canvas MapPlaceholder(int w, int h) {
    Canvas c(w, h, RGB(12, 18, 36));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x % 32 == 0 || y % 32 == 0) c.Set(x, y, RGB(24, 36, 64));
    return c;
}

Canvas SpaceBackground() {
    const int W = 1024, H = 768;
    uint32_t s = SeedOf("space");
    Canvas c(W, H, {});
    c.Shade([&](int x, int y) {
        float t = float(y) / float(H - 1);
        Rgb col = Mix(RGB(2, 3, 10), RGB(8, 12, 30), t);
        // A quarter of the pixel position stretches the clouds fourfold, and 1024 pixels across
        // then make exactly one noise period.
        float fx = float(x) * 0.25f, fy = float(y) * 0.25f; // the noise works on a 256 lattice
        float n1 = Smoothstep(0.05f, 0.6f, FbmWrap(fx, fy, 2, N, 5, s + 1));
        float n2 = Smoothstep(0.1f, 0.7f, FbmWrap(fx + 40, fy + 10, 2, N, 5, s + 2));
        col = Add(col, Scale(RGB(70, 30, 90), n1 * 0.45f));
        col = Add(col, Scale(RGB(20, 70, 80), n2 * 0.35f));
        return col;
    });
    // The three star passes share this generator, so changing the count or the draws of one moves
    // the stars of those after it.
    Rng r(s);
    for (int i = 0; i < 2200; ++i) { // dim one-pixel stars
        int x = r.Int(W), y = r.Int(H);
        float b = r.Range(0.25f, 0.7f);
        c.At(x, y).c = Mix(c.At(x, y).c, RGB(200, 210, 255), b);
    }
    for (int i = 0; i < 220; ++i) { // bright two-pixel stars
        float x = r.Range(2, float(W - 2)), y = r.Range(2, float(H - 2));
        Rgb col = Mix(RGB(255, 240, 220), RGB(200, 220, 255), r.Uniform());
        FillShape(c, Circle(x, y, 1.1f), col, 0.9f);
    }
    for (int i = 0; i < 14; ++i) { // a few with cross glints
        float x = r.Range(10, float(W - 10)), y = r.Range(10, float(H - 10)), len = r.Range(5, 11);
        FillShape(c, Capsule(x - len, y, x + len, y, 0.5f), RGB(220, 230, 255), 0.7f);
        FillShape(c, Capsule(x, y - len, x, y + len, 0.5f), RGB(220, 230, 255), 0.7f);
        FillShape(c, Circle(x, y, 1.6f), pal::White);
    }
    // The 3D device keeps textures at five bits a channel. Dithered to those steps here, the faint
    // nebula keeps its in-between shades there instead of breaking into contour bands.
    static const int kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The offset runs from 0.25 to 7.75 and is added before rounding down to a multiple of
            // 8. A value of 12 becomes 16 where the offset is at least 4, in 8 pixels of 16, and 8
            // elsewhere, so the block still averages 12. The clamp to 248 keeps bright stars on
            // the highest step. It must stay the last step, since any later blending would bring
            // back in-between values.
            float d = (float(kOrder[y & 3][x & 3]) + 0.5f) * 0.5f;
            auto step = [d](float v) { return std::clamp(std::floor((v + d) / 8.f) * 8.f, 0.f, 248.f); };
            Rgb& v = c.At(x, y).c;
            v = RGB(step(v.r), step(v.g), step(v.b));
        }
    return c;
}

// ---- the shared base textures, made once per run ----------------------------------------------

const Canvas& Space() {
    // call_once lets several threads ask for the picture while one of them builds it and the
    // others wait. The canvas lives until the program ends, so the returned reference stays valid.
    static std::once_flag once;
    static std::unique_ptr<Canvas> c;
    std::call_once(once, [] { c = std::make_unique<Canvas>(SpaceBackground()); });
    return *c;
}

Canvas MakeBase(int index) {
    switch (index) {
    case 38:
        return Water(SeedOf("water"), Ramp{{{0, RGB(40, 50, 230)}, {1, RGB(150, 170, 255)}}},
                     RGB(80, 80, 255), true);
    case 39:
        return Sand();
    case 40:
        return Grass();
    case 41:
        return Soil();
    case 42:
        return Rock(SeedOf("rock"), RGB(161, 166, 151), 0.f);
    case 43:
        return Snow();
    case 44:
        return BaseArea();
    case 45:
        return BasePad();
    case 46:
        return Bark(SeedOf("bark"), RGB(95, 75, 55));
    case 47:
        return Foliage(SeedOf("foliage"), 0.f, 1.f, RGB(52, 104, 36));
    case 48:
        return Hull(RGB(222, 226, 230), RGB(40, 80, 170), SeedOf("hull"));
    default:
        return Canvas(N, N, {});
    }
}

// Builds a base texture on first request and hands out the same canvas afterwards, with one flag
// per index so that different textures can be built at the same time. The index is not checked: it
// must be at least 38, and MakeBase has pictures for 38 to 48.
const Canvas& Base(int index) {
    static std::array<std::once_flag, 64> once;
    static std::array<std::unique_ptr<Canvas>, 64> made;
    std::call_once(once[index - 38], [&] { made[index - 38] = std::make_unique<Canvas>(MakeBase(index)); });
    return *made[index - 38];
}

// Contaminated pictures 54-88: seven ground types, five levels each.
const int kContaminatedBase[7] = {44, 45, 40, 42, 39, 43, 41}; // area, pad, grass, rock, sand, snow, soil

} // namespace

// The clean ground textures and their map colours, for the builder's checks.
bool MakeTexture(int index, kv::TPicture& out) {
    const PictureSpec& s = SpecOf(index);
    auto done = [&](const Canvas& c) {
        out = ToPicture(c, s);
        return true;
    };
    if (index >= 38 && index <= 48) return done(Base(index));
    if (index >= 54 && index <= 88) {
        // Picture 66 gives k = 12: 12 / 5 = 2 picks base 40, grass, and 12 % 5 + 1 is level 3.
        int k = index - 54;
        return done(Contaminated(Base(kContaminatedBase[k / 5]), k % 5 + 1));
    }
    switch (index) {
    case 49: { // unused hull variants
        // A copy, not a reference: the tint must not reach the cached hull, which picture 48 and
        // the other variant also use.
        Canvas c = Base(48);
        for (Px& p : c.P)
            p.c = Mix(p.c, RGB(120, 150, 200), 0.25f);
        return done(c);
    }
    case 50: {
        Canvas c = Base(48);
        for (Px& p : c.P)
            p.c = Mix(p.c, RGB(200, 180, 120), 0.25f);
        return done(c);
    }
    case 51:
        return done(Missile());
    case 52:
        return done(Gunmetal(SeedOf("gunmetal")));
    case 53:
        return done(Shadow());
    case 89:
        return done(Rock(SeedOf("ash ground"), RGB(100, 100, 100), 1.f));
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
        return done(MapPlaceholder(256, 256));
    case 95:
    case 96:
    case 97:
    case 98:
    case 99:
    case 147:
    case 148:
    case 149:
        // The remainder picks one of five shades, so 95 to 99 run from 0 to 0.8 of the way to
        // grey, and 147 to 149 repeat the shades of 97 to 99.
        return done(Canvas(N, N, Mix(pal::Navy, RGB(60, 60, 70), float(index % 5) / 5.f)));
    case 100:
        return done(MapPlaceholder(255, 255));
    case 105:
        return done(Star());
    case 106:
        return done(Space());
    case 110: { // unused: a crop of the nebula
        const Canvas& bg = Space();
        Canvas c(N, N, {});
        // The window from (384, 256) to (639, 511) is the exact middle of the 1024 x 768 picture.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                c.At(x, y) = bg.At(x + 384, y + 256);
        return done(c);
    }
    case 111:
        return done(AlienLand());
    case 123:
        return done(Charred());
    case 124:
        return done(Foliage(SeedOf("ash foliage"), 0.85f, 0.9f, RGB(90, 80, 70)));
    case 125:
        return done(Brain());
    case 126:
        return done(Eye(0));
    case 161:
        return done(Eye(1));
    case 162:
        return done(Eye(2));
    case 133:
        return done(Water(SeedOf("alien water"), Ramp{{{0, RGB(20, 120, 30)}, {1, RGB(130, 255, 100)}}},
                          RGB(40, 170, 50), false));
    case 134:
        return done(Corrugated());
    case 135:
        return done(Solar());
    case 136:
        return done(Roof());
    case 137:
        return done(Windows());
    case 138:
        return done(AlienAlloy());
    case 142:
        return done(HexPlating(false));
    case 143:
        return done(HexPlating(true));
    default:
        // The output picture is left untouched for an index without a recipe here.
        return false;
    }
}

} // namespace ab
