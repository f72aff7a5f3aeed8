#pragma once
// The builder's drawing kit: its own random numbers, tileable noise, antialiased shapes, gradients,
// emboss and text. Everything is plain arithmetic on floats, so the same inputs give the same
// pixels on every run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "art/fonts.h"
#include "art/manifest.h"
#include "gui/picture_collection.h"

namespace ab {

// Runs f(0) .. f(n-1) on a few threads; the first exception is raised again afterwards. Each call
// must write only its own results, so the outcome never depends on the order.
void ParallelFor(int n, const std::function<void(int)>& f);

// ---- random numbers -------------------------------------------------------------------------

uint32_t Hash32(uint32_t x);
uint32_t Hash3(int32_t a, int32_t b, uint32_t seed);
uint32_t SeedOf(const std::string& name);

// SplitMix64: small, fast, and the same everywhere.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Uniform();                 // [0, 1)
    float Range(float lo, float hi); // [lo, hi)
    int Int(int n);                  // 0 .. n-1
  private:
    uint64_t state_;
};

// ---- colours ---------------------------------------------------------------------------------

struct Rgb {
    float r = 0, g = 0, b = 0;
};
constexpr Rgb RGB(float r, float g, float b) {
    return {r, g, b};
}
Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float k);
Rgb Add(Rgb a, Rgb b);
Rgb Desaturate(Rgb a, float amount);
float Luma(Rgb a);
float Clamp01(float v);
float Smoothstep(float e0, float e1, float x);

// A colour ramp: stops at increasing t.
struct Ramp {
    std::vector<std::pair<float, Rgb>> Stops;
    Rgb operator()(float t) const;
};

// ---- tileable noise (period in lattice cells; the field repeats every `size` pixels) ------------

// Gradient noise in about [-1, 1], periodic over `period` cells across `size` pixels.
float PerlinWrap(float x, float y, int period, float size, uint32_t seed);
// The same with its own period along each axis (for stretched grain such as bark).
float PerlinWrapXY(float x, float y, int periodX, int periodY, float size, uint32_t seed);
// Fractal sum of octaves, each doubling the period; about [-1, 1].
float FbmWrap(float x, float y, int period, float size, int octaves, uint32_t seed, float gain = 0.5f);
float FbmWrapXY(float x, float y, int periodX, int periodY, float size, int octaves, uint32_t seed);
// 1 - |noise| summed: ridges; about [0, 1].
float RidgedWrap(float x, float y, int period, float size, int octaves, uint32_t seed);
// Distances to the nearest and second nearest feature points (in cell units), periodic.
struct Worley {
    float F1, F2;
    uint32_t Id; // hash of the nearest cell
};
Worley WorleyWrap(float x, float y, int period, float size, uint32_t seed);

// A periodic height field (size x size) with helpers.
struct Field {
    int W = 0, H = 0;
    std::vector<float> V;
    Field(int w, int h) : W(w), H(h), V(std::size_t(w) * h, 0.f) {}
    float& At(int x, int y) { return V[std::size_t(y) * W + x]; }
    float At(int x, int y) const { return V[std::size_t(y) * W + x]; }
    float Wrap(int x, int y) const { return At(((x % W) + W) % W, ((y % H) + H) % H); }
    void Normalise(); // to [0, 1]
};
// Shade from the slope of a periodic height field, lit from the top-left: about 1 on flat ground.
float EmbossAt(const Field& h, int x, int y, float strength);
// Box blur with wrap-around.
Field BlurWrap(const Field& f, int radius);

// ---- canvas ----------------------------------------------------------------------------------

// Straight (not premultiplied) colour with a coverage alpha; alpha 0 is "nothing drawn".
struct Px {
    Rgb c;
    float a = 0;
};

class Canvas {
  public:
    Canvas(int w, int h) : Canvas(w, h, {}, 0.f) {} // nothing drawn yet
    Canvas(int w, int h, Rgb fill, float alpha = 1.f);
    int W, H;
    std::vector<Px> P;
    Px& At(int x, int y) { return P[std::size_t(y) * W + x]; }
    const Px& At(int x, int y) const { return P[std::size_t(y) * W + x]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
    // Source-over of colour c with coverage cov (0..1) and opacity.
    void Blend(int x, int y, Rgb c, float cov);
    void Set(int x, int y, Rgb c) {
        if (Inside(x, y)) At(x, y) = {c, 1.f};
    }
    void Clear(int x, int y) {
        if (Inside(x, y)) At(x, y) = {};
    }
    void Fill(Rgb c, float alpha = 1.f);
    void FillRect(int x0, int y0, int x1, int y1, Rgb c); // [x0, x1) x [y0, y1), opaque
    void VGradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom);
    void Frame(int x0, int y0, int x1, int y1, Rgb c); // one-pixel outline of the rectangle
    // Per-pixel colour from a function of the pixel centre.
    void Shade(const std::function<Rgb(int x, int y)>& f);
    // Draws another canvas at (x, y), blending by its alpha.
    void Draw(const Canvas& src, int x, int y, float opacity = 1.f);
    // Area-filtered copy to another size.
    Canvas Resized(int w, int h) const;
};

// A shape as a signed distance in pixels (negative inside), and its bounding box.
struct Shape {
    std::function<float(float x, float y)> Dist;
    float X0, Y0, X1, Y1;
};
Shape Circle(float cx, float cy, float r);
Shape Ring(float cx, float cy, float r, float halfWidth);
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Capsule(float ax, float ay, float bx, float by, float radius); // a line with round ends
Shape Polygon(std::vector<std::pair<float, float>> pts);             // any simple polygon
Shape Ellipse(float cx, float cy, float rx, float ry);
// An arc of a ring from angle a0 to a1 (radians, y down, a1 > a0), with round ends.
Shape Arc(float cx, float cy, float r, float halfWidth, float a0, float a1);
// An arrow head: a triangle with its tip at (tx, ty) pointing along angle a.
Shape Head(float tx, float ty, float a, float len, float half);
Shape Union(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Inflate(const Shape& s, float by);
// Fills with antialiased edges (coverage from the distance).
void FillShape(Canvas& c, const Shape& s, Rgb colour, float opacity = 1.f);
void FillShapeWith(Canvas& c, const Shape& s, const std::function<Rgb(float x, float y)>& colour,
                   float opacity = 1.f);
// Fills then strokes an outline of `width` pixels around the shape's edge, so that key pixels
// never touch the antialiased fill.
void FillOutlined(Canvas& c, const Shape& s, Rgb fill, Rgb outline, float width);

// ---- text ------------------------------------------------------------------------------------

// Draws text with its pen start at x and baseline at y; returns the advance.
int DrawText(Canvas& c, int x, int baselineY, const std::string& text, Face face, int size, Rgb colour,
             bool antialiased = true, float opacity = 1.f);
int TextWidth(const std::string& text, Face face, int size, bool antialiased = true);
// Text with a one-pixel dark outline, centred on cx.
void DrawOutlinedTextCentred(Canvas& c, int cx, int baselineY, const std::string& text, Face face, int size,
                             Rgb colour, Rgb outline);

// ---- output ----------------------------------------------------------------------------------

// Opaque pictures take every pixel; keyed ones take the key where alpha < 0.5. An opaque pixel
// that happens to equal the key is nudged off it.
kv::TPicture ToPicture(const Canvas& c, const PictureSpec& desc);
uint32_t Pack(Rgb c);

} // namespace ab
