/*
 * Paints pictures in floating-point colour and converts them to packed pixels. Integer hashes turn
 * seeds and lattice coordinates into repeatable random values, and the noise functions build
 * patterns on them that join up at the tile edges. Shapes are distance functions with a bounding
 * box, which FillShapeWith turns into per-pixel coverage. Coverage from shapes, rendered text and
 * other canvases meets in Canvas::Blend, and ToPicture comes last, rounding the canvas to 8-bit
 * channels. The hash and noise functions keep no state between calls, so their results depend only
 * on their arguments.
 */
#include "art/toolkit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

namespace ab {

// Calls f once for each index from 0 to n-1, in no fixed order and from several threads at once,
// so f must not write shared data without its own locking. A throwing call doesn't stop the
// remaining indices; after all have run, the exception with the lowest index is rethrown. Zero or
// negative n calls nothing.
void ParallelFor(int n, const std::function<void(int)>& f) {
    std::vector<std::exception_ptr> errors(std::size_t(std::max(n, 0)));
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread, so a slow item holds up
        // only the thread that took it.
        for (int i; (i = next.fetch_add(1)) < n;) {
            try {
                f(i);
            } catch (...) {
                // An exception leaving a thread's function would end the process, so it is stored
                // here. No lock is needed because each slot belongs to one index and so to one
                // thread.
                errors[std::size_t(i)] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp then gives 1, and the
    // calling thread does all the work.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count; ++t)
        threads.emplace_back(work);
    work();
    // Joining must come before errors is read, and before the locals that work captured by
    // reference go out of scope.
    for (std::thread& t : threads)
        t.join();
    for (std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
}

// ---- random numbers -------------------------------------------------------------------------

uint32_t Hash32(uint32_t x) {
    // Each step, an xor with a right shift or a multiplication by an odd number, is reversible in
    // 32 bits, so different inputs give different outputs. Zero stays zero.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint32_t Hash3(int32_t a, int32_t b, uint32_t seed) {
    // The hashes are nested rather than summed, so swapping a and b gives a different chain.
    // Negative coordinates wrap to unsigned, which is well defined.
    return Hash32(uint32_t(a) * 0x9E3779B1u ^ Hash32(uint32_t(b) * 0x85EBCA77u ^ Hash32(seed)));
}

uint32_t SeedOf(const std::string& name) {
    uint32_t h = 2166136261u; // FNV-1a
    // Reading as unsigned char keeps bytes above 127 from being sign-extended, so the seed is the
    // same whether plain char is signed or not.
    for (unsigned char ch : name)
        h = (h ^ ch) * 16777619u;
    return Hash32(h);
}

uint64_t Rng::Next() {
    // This is SplitMix64: the state advances by a fixed odd step, and the lines below only
    // scramble a copy of it.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
float Rng::Uniform() {
    // Keeps the top 24 bits, as many as a float holds exactly, so the result can't round up to 1.
    // The largest value is 16777215 / 16777216.
    return float(Next() >> 40) / float(1u << 24);
}
float Rng::Range(float lo, float hi) {
    return lo + (hi - lo) * Uniform();
}
int Rng::Int(int n) {
    // For n of zero or less it returns 0 without advancing the generator. Otherwise the result
    // lies in 0 to n-1.
    return n <= 0 ? 0 : int((Next() >> 33) % uint64_t(n));
}

// ---- colours ---------------------------------------------------------------------------------

Rgb Hex(uint32_t v) {
    // Channels are floats on a 0 to 255 scale: 0xFF8000 becomes {255, 128, 0}. Alpha, by contrast,
    // runs from 0 to 1.
    return {float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)};
}
Rgb Mix(Rgb a, Rgb b, float t) {
    // t isn't clamped, so values outside 0 to 1 extrapolate past a or b.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb Add(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
float Luma(Rgb a) {
    return 0.299f * a.r + 0.587f * a.g + 0.114f * a.b;
}
Rgb Desaturate(Rgb a, float amount) {
    float l = Luma(a);
    return Mix(a, {l, l, l}, amount);
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float Smoothstep(float e0, float e1, float x) {
    // e0 and e1 must differ. With edges 2 and 6, x = 3 gives t = 0.25 and a result of 0.15625.
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Rgb Ramp::operator()(float t) const {
    if (Stops.empty()) return {};
    // Stops must be sorted by ascending position. Below the first stop and above the last, the end
    // colours hold.
    if (t <= Stops.front().first) return Stops.front().second;
    for (std::size_t i = 1; i < Stops.size(); ++i)
        if (t <= Stops[i].first) {
            // The earlier tests failed, so t lies above the previous stop and the divisor is
            // positive even when two stops share a position. With stops at 0.2 and 0.6, t = 0.3
            // gives u = 0.25.
            float u = (t - Stops[i - 1].first) / (Stops[i].first - Stops[i - 1].first);
            return Mix(Stops[i - 1].second, Stops[i].second, u);
        }
    return Stops.back().second;
}

// ---- noise -----------------------------------------------------------------------------------

namespace {

int Mod(int a, int m) {
    // In C++ the remainder of a negative number is negative, hence the second step: for a = -1 and
    // m = 8 it goes -1, 7, 7. m must be positive.
    return ((a % m) + m) % m;
}
float Fade(float t) {
    // The slope is zero at 0 and at 1, so neighbouring noise cells meet without a visible crease.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

const float kGrad[8][2] = {{1, 0},
                           {-1, 0},
                           {0, 1},
                           {0, -1},
                           {0.70710678f, 0.70710678f},
                           {-0.70710678f, 0.70710678f},
                           {0.70710678f, -0.70710678f},
                           {-0.70710678f, -0.70710678f}};

float GradDot(int ix, int iy, int px, int py, uint32_t seed, float fx, float fy) {
    // Wrapping the lattice point before hashing is what makes the noise tile: column px gets the
    // same gradient as column 0. The low three bits choose one of the eight directions.
    const float* g = kGrad[Hash3(Mod(ix, px), Mod(iy, py), seed) & 7];
    return g[0] * fx + g[1] * fy;
}

} // namespace

float PerlinWrap(float x, float y, int period, float size, uint32_t seed) {
    return PerlinWrapXY(x, y, period, period, size, seed);
}

float PerlinWrapXY(float x, float y, int px, int py, float size, uint32_t seed) {
    // Maps size pixels onto px by py lattice cells. With size 256 and px 8, x = 100 gives u =
    // 3.125: cell 3, an eighth of the way across.
    float u = x / size * float(px), v = y / size * float(py);
    float fu = std::floor(u), fv = std::floor(v);
    int ix = int(fu), iy = int(fv);
    float tx = u - fu, ty = v - fv;
    float n00 = GradDot(ix, iy, px, py, seed, tx, ty);
    float n10 = GradDot(ix + 1, iy, px, py, seed, tx - 1, ty);
    float n01 = GradDot(ix, iy + 1, px, py, seed, tx, ty - 1);
    float n11 = GradDot(ix + 1, iy + 1, px, py, seed, tx - 1, ty - 1);
    float sx = Fade(tx), sy = Fade(ty);
    float a = n00 + (n10 - n00) * sx, b = n01 + (n11 - n01) * sx;
    // With unit gradients the blended value peaks near 0.707, so the factor stretches the range to
    // about -1 to 1.
    return (a + (b - a) * sy) * 1.4142f;
}

float FbmWrap(float x, float y, int period, float size, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Shifting the period doubles the frequency while keeping it a whole number of cells, so
        // each octave still tiles. The seed offset keeps octaves from repeating the same lattice.
        sum += amp * PerlinWrap(x, y, period << o, size, seed + uint32_t(o) * 7919u);
        norm += amp;
        amp *= gain;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count. Three
    // octaves at gain 0.5 give norm 1.75. At least one octave is required, as norm would otherwise
    // be 0.
    return sum / norm;
}

float FbmWrapXY(float x, float y, int px, int py, float size, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * PerlinWrapXY(x, y, px << o, py << o, size, seed + uint32_t(o) * 7919u);
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

float RidgedWrap(float x, float y, int period, float size, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Zero crossings of the noise become crests of height 1, and squaring narrows them: noise
        // 0 gives 1, noise 0.5 gives 0.25.
        float n = 1 - std::fabs(PerlinWrap(x, y, period << o, size, seed + uint32_t(o) * 104729u));
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

Worley WorleyWrap(float x, float y, int period, float size, uint32_t seed) {
    float u = x / size * float(period), v = y / size * float(period);
    int ix = int(std::floor(u)), iy = int(std::floor(v));
    Worley w{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            // The hash uses the wrapped cell so the pattern repeats, while the point below is
            // placed from the unwrapped cx and cy so distances stay right across the tile edge.
            uint32_t h = Hash3(Mod(cx, period), Mod(cy, period), seed);
            // One hash supplies both offsets: the low 16 bits place the point across its cell, the
            // high 16 bits down it.
            float px = float(cx) + float(h & 0xFFFF) / 65536.f;
            float py = float(cy) + float(h >> 16) / 65536.f;
            float d = std::sqrt((px - u) * (px - u) + (py - v) * (py - v));
            if (d < w.F1) {
                // The old nearest distance moves to F2 before F1 is overwritten. Id keeps the hash
                // of the nearest cell, so all pixels nearest to one point share a value.
                w.F2 = w.F1;
                w.F1 = d;
                w.Id = h;
            } else if (d < w.F2) {
                w.F2 = d;
            }
        }
    return w;
}

void Field::Normalise() {
    float lo = 1e30f, hi = -1e30f;
    for (float v : V)
        lo = std::min(lo, v), hi = std::max(hi, v);
    // A constant field has no range to stretch; k = 0 turns it into all zeros instead of dividing
    // by zero.
    float k = hi > lo ? 1.f / (hi - lo) : 0.f;
    for (float& v : V)
        v = (v - lo) * k;
}

float EmbossAt(const Field& h, int x, int y, float strength) {
    float dx = h.Wrap(x + 1, y) - h.Wrap(x - 1, y);
    float dy = h.Wrap(x, y + 1) - h.Wrap(x, y - 1);
    // Returns a brightness factor that is 1 on flat ground and above 1 where height rises to the
    // right or downwards. For dx = 0.1, dy = 0.05 and strength 2 it is 1.3.
    return 1.f + strength * (dx + dy);
}

// A box blur of width 2r+1 split into a horizontal pass into a and a vertical pass from a into b.
// This costs two short sums per pixel instead of a full square, and wrapped reads keep the field
// tileable.
Field BlurWrap(const Field& f, int r) {
    Field a(f.W, f.H), b(f.W, f.H);
    float k = 1.f / float(2 * r + 1);
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            float s = 0;
            for (int i = -r; i <= r; ++i)
                s += f.Wrap(x + i, y);
            a.At(x, y) = s * k;
        }
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            float s = 0;
            for (int i = -r; i <= r; ++i)
                s += a.Wrap(x, y + i);
            b.At(x, y) = s * k;
        }
    return b;
}

// ---- canvas ----------------------------------------------------------------------------------

Canvas::Canvas(int w, int h, Rgb fill, float alpha) : W(w), H(h), P(std::size_t(w) * h, Px{fill, alpha}) {}

void Canvas::Blend(int x, int y, Rgb c, float cov) {
    if (!Inside(x, y) || cov <= 0) return;
    cov = std::min(cov, 1.f);
    Px& d = At(x, y);
    // Source-over blending with colours not premultiplied by alpha. Coverage 0.5 over alpha 0.5
    // gives outA = 0.75, with weights 0.5 and 0.25, so the new colour counts for two thirds.
    float outA = cov + d.a * (1 - cov);
    if (outA <= 0) return;
    float kd = d.a * (1 - cov);
    d.c = {(c.r * cov + d.c.r * kd) / outA, (c.g * cov + d.c.g * kd) / outA, (c.b * cov + d.c.b * kd) / outA};
    d.a = outA;
}

void Canvas::Fill(Rgb c, float alpha) {
    std::fill(P.begin(), P.end(), Px{c, alpha});
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
    // x1 and y1 are exclusive, and the loops clip to the canvas. Pixels are overwritten as opaque,
    // not blended.
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
            At(x, y) = {c, 1.f};
}

void Canvas::VGradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y) {
        // t is measured from the unclipped y0, so a partly hidden gradient keeps its slope. Rows
        // 10 to 13 (y1 = 14) get 0, 1/3, 2/3 and 1; a single row takes the top colour.
        float t = y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.f;
        for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
            At(x, y) = {Mix(top, bottom, t), 1.f};
    }
}

void Canvas::Frame(int x0, int y0, int x1, int y1, Rgb c) {
    for (int x = x0; x < x1; ++x)
        Set(x, y0, c), Set(x, y1 - 1, c);
    for (int y = y0; y < y1; ++y)
        Set(x0, y, c), Set(x1 - 1, y, c);
}

void Canvas::Shade(const std::function<Rgb(int, int)>& f) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            At(x, y) = {f(x, y), 1.f};
}

void Canvas::Draw(const Canvas& src, int x0, int y0, float opacity) {
    for (int y = 0; y < src.H; ++y)
        for (int x = 0; x < src.W; ++x) {
            const Px& s = src.At(x, y);
            // Blend drops pixels outside this canvas, so src may overhang any edge.
            Blend(x0 + x, y0 + y, s.c, s.a * opacity);
        }
}

Canvas Canvas::Resized(int w, int h) const {
    Canvas out(w, h);
    float sx = float(W) / float(w), sy = float(H) / float(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float fx0 = x * sx, fx1 = (x + 1) * sx, fy0 = y * sy, fy1 = (y + 1) * sy;
            // Enlarging on either axis sends both axes through the bilinear path.
            if (sx < 1 || sy < 1) { // enlarging: bilinear
                // Works from pixel centres. Doubling a width of 2 gives u = -0.25 for x = 0; the
                // clamp in at() then reads column 0 for both neighbours, so the edge colour is
                // repeated.
                float u = (x + 0.5f) * sx - 0.5f, v = (y + 0.5f) * sy - 0.5f;
                int iu = int(std::floor(u)), iv = int(std::floor(v));
                float tu = u - float(iu), tv = v - float(iv);
                auto at = [&](int a, int b) -> const Px& {
                    return At(std::clamp(a, 0, W - 1), std::clamp(b, 0, H - 1));
                };
                Px p00 = at(iu, iv), p10 = at(iu + 1, iv), p01 = at(iu, iv + 1), p11 = at(iu + 1, iv + 1);
                Rgb top = Mix(p00.c, p10.c, tu), bot = Mix(p01.c, p11.c, tu);
                float a = (p00.a + (p10.a - p00.a) * tu) * (1 - tv) + (p01.a + (p11.a - p01.a) * tu) * tv;
                out.At(x, y) = {Mix(top, bot, tv), a};
                continue;
            }
            float r = 0, g = 0, b = 0, a = 0, wsum = 0;
            for (int yy = int(fy0); yy < int(std::ceil(fy1)) && yy < H; ++yy) {
                // Shrinking averages by overlapped area. Going from 3 columns to 2, output column
                // 0 spans 0 to 1.5 and takes column 0 with weight 1 and column 1 with weight 0.5.
                float wy = std::min(fy1, float(yy + 1)) - std::max(fy0, float(yy));
                for (int xx = int(fx0); xx < int(std::ceil(fx1)) && xx < W; ++xx) {
                    float wx = std::min(fx1, float(xx + 1)) - std::max(fx0, float(xx));
                    const Px& p = At(xx, yy);
                    float wgt = wx * wy;
                    // Colour is weighted by alpha so that transparent pixels don't tint the
                    // result; dividing by a below undoes the weighting.
                    r += p.c.r * p.a * wgt, g += p.c.g * p.a * wgt, b += p.c.b * p.a * wgt;
                    a += p.a * wgt;
                    wsum += wgt;
                }
            }
            out.At(x, y) = a > 0 ? Px{{r / a, g / a, b / a}, a / wsum} : Px{};
        }
    return out;
}

// ---- shapes ----------------------------------------------------------------------------------

Shape Circle(float cx, float cy, float r) {
    // Dist is in pixels, negative inside and zero on the edge. The box is one pixel larger than
    // the shape to leave room for its soft edge.
    return {[=](float x, float y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; },
            cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1};
}

Shape Ring(float cx, float cy, float r, float hw) {
    return {[=](float x, float y) {
                // Taking the absolute distance to the circle line turns it into a band reaching hw
                // to each side. With r = 10 and hw = 2, a point 11 from the centre gives -1,
                // inside.
                return std::fabs(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r) - hw;
            },
            cx - r - hw - 1, cy - r - hw - 1, cx + r + hw + 1, cy + r + hw + 1};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float rad) {
    // hx and hy are the half sizes of an inner box, shrunk by rad, whose distance is then grown
    // back by rad to round the corners. rad should be at most half the shorter side.
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - rad, hy = (y1 - y0) / 2 - rad;
    return {[=](float x, float y) {
                float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
                float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - rad;
            },
            x0 - 1, y0 - 1, x1 + 1, y1 + 1};
}

Shape Capsule(float ax, float ay, float bx, float by, float r) {
    return {[=](float x, float y) {
                float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
                float len2 = dx * dx + dy * dy;
                // t is the nearest position along the segment, held to its ends, which gives the
                // round caps. If both ends coincide, t = 0 and the shape is a circle.
                float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0.f;
                float ex = px - dx * t, ey = py - dy * t;
                return std::sqrt(ex * ex + ey * ey) - r;
            },
            std::min(ax, bx) - r - 1, std::min(ay, by) - r - 1, std::max(ax, bx) + r + 1,
            std::max(ay, by) + r + 1};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    return {[=](float x, float y) {
                float u = (x - cx) / rx, v = (y - cy) / ry;
                // This is an approximation, exact for circles only. With rx = 20 and ry = 5, a
                // point 4 pixels beyond the long end reports 1. Both radii must be non-zero.
                return (std::sqrt(u * u + v * v) - 1) * std::min(rx, ry);
            },
            cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1};
}

Shape Polygon(std::vector<std::pair<float, float>> pts) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto [x, y] : pts)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return {[pts](float x, float y) {
                float best = 1e30f;
                bool inside = false;
                // j starts at the last point, so the outline closes itself without repeating the
                // first one.
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    auto [ax, ay] = pts[j];
                    auto [bx, by] = pts[i];
                    float dx = bx - ax, dy = by - ay, px = x - ax, py = y - ay;
                    float len2 = dx * dx + dy * dy;
                    float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0.f;
                    float ex = px - dx * t, ey = py - dy * t;
                    best = std::min(best, ex * ex + ey * ey);
                    // Even-odd test: each edge crossed to the right of the point flips inside. The
                    // first condition only holds when ay and by differ, so dy is never zero in the
                    // division.
                    if ((ay > y) != (by > y) && x < ax + (y - ay) * dx / dy) inside = !inside;
                }
                float d = std::sqrt(best);
                return inside ? -d : d;
            },
            x0 - 1, y0 - 1, x1 + 1, y1 + 1};
}

// An arc of a ring from angle a0 to a1 (radians, y down), with round ends.
Shape Arc(float cx, float cy, float r, float hw, float a0, float a1) {
    const float kPi = 3.14159265358979f;
    float ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
    float ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
    return {[=](float x, float y) {
                float dx = x - cx, dy = y - cy;
                float a = std::atan2(dy, dx);
                // atan2 returns -pi to pi, so the angle is turned into the full circle starting at
                // a0 before comparing. With a0 = 3 and a1 = 4, a point at -2.78 becomes 3.5 and
                // counts as on the arc. a1 must not be less than a0.
                while (a < a0)
                    a += 2 * kPi;
                while (a > a0 + 2 * kPi)
                    a -= 2 * kPi;
                if (a <= a1) return std::fabs(std::sqrt(dx * dx + dy * dy) - r) - hw;
                // Beyond the arc's angles, the distance to the nearer end point minus hw draws the
                // round ends.
                float d0 = std::sqrt((x - ex0) * (x - ex0) + (y - ey0) * (y - ey0));
                float d1 = std::sqrt((x - ex1) * (x - ex1) + (y - ey1) * (y - ey1));
                return std::min(d0, d1) - hw;
            },
            cx - r - hw - 1, cy - r - hw - 1, cx + r + hw + 1, cy + r + hw + 1};
}

// An arrow head: a triangle with its tip at (tx, ty) pointing along angle a.
Shape Head(float tx, float ty, float a, float len, float half) {
    float ux = std::cos(a), uy = std::sin(a);
    // (bx, by) is the middle of the base; the two other corners lie half to each side of it, at
    // right angles to the direction.
    float bx = tx - ux * len, by = ty - uy * len;
    return Polygon({{tx, ty}, {bx - uy * half, by + ux * half}, {bx + uy * half, by - ux * half}});
}

Shape Union(const Shape& a, const Shape& b) {
    // The smaller distance wins, so a point inside either shape is inside the result. Both shapes
    // are captured by value, so the result doesn't depend on a and b staying alive.
    return {[a, b](float x, float y) { return std::min(a.Dist(x, y), b.Dist(x, y)); }, std::min(a.X0, b.X0),
            std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

Shape Subtract(const Shape& a, const Shape& b) {
    // Negating b swaps its inside and outside. Cutting can't extend a, so a's box still fits.
    return {[a, b](float x, float y) { return std::max(a.Dist(x, y), -b.Dist(x, y)); }, a.X0, a.Y0, a.X1,
            a.Y1};
}

Shape Inflate(const Shape& s, float by) {
    return {[s, by](float x, float y) { return s.Dist(x, y) - by; }, s.X0 - by, s.Y0 - by, s.X1 + by,
            s.Y1 + by};
}

void FillShapeWith(Canvas& c, const Shape& s, const std::function<Rgb(float, float)>& colour, float opacity) {
    int x0 = std::max(0, int(std::floor(s.X0))), y0 = std::max(0, int(std::floor(s.Y0)));
    int x1 = std::min(c.W, int(std::ceil(s.X1)) + 1), y1 = std::min(c.H, int(std::ceil(s.Y1)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Distance at the pixel centre becomes coverage over a one-pixel ramp: 0.5 inside
            // gives 1, on the edge 0.5, and 0.5 outside gives 0.
            float cov = Clamp01(0.5f - s.Dist(px, py));
            if (cov > 0) c.Blend(x, y, colour(px, py), cov * opacity);
        }
}

void FillShape(Canvas& c, const Shape& s, Rgb colour, float opacity) {
    FillShapeWith(
        c, s, [colour](float, float) { return colour; }, opacity);
}

void FillOutlined(Canvas& c, const Shape& s, Rgb fill, Rgb outline, float width) {
    // The outline goes first as a larger solid shape, so the fill's soft edge blends into the
    // outline colour and not the background. The width is added outside s.
    FillShape(c, Inflate(s, width), outline);
    FillShape(c, s, fill);
}

// ---- text ------------------------------------------------------------------------------------

int DrawText(Canvas& c, int x, int baselineY, const std::string& text, Face face, int size, Rgb colour,
             bool antialiased, float opacity) {
    TextBitmap t = RenderText(text, face, size, antialiased);
    int ox = x - t.OriginX, oy = baselineY - t.Baseline;
    for (int y = 0; y < t.Height; ++y)
        for (int xx = 0; xx < t.Width; ++xx) {
            uint8_t v = t.At(xx, y);
            if (v) c.Blend(ox + xx, oy + y, colour, float(v) / 255.f * opacity);
        }
    // Returns the advance, not the bitmap width, so a caller can add it to x to continue the line.
    return TextWidth(text, face, size, antialiased);
}

int TextWidth(const std::string& text, Face face, int size, bool antialiased) {
    // Measuring renders the whole text, so it costs as much as a render.
    TextBitmap t = RenderText(text, face, size, antialiased);
    return t.Advance;
}

void DrawOutlinedTextCentred(Canvas& c, int cx, int baselineY, const std::string& text, Face face, int size,
                             Rgb colour, Rgb outline) {
    TextBitmap t = RenderText(text, face, size, true);
    // Centres on the advance width, not on the inked pixels.
    int ox = cx - t.Advance / 2 - t.OriginX, oy = baselineY - t.Baseline;
    // Starts one pixel outside the bitmap because the outline extends that far. The neighbour
    // reads reach two pixels outside, so t.At has to accept such coordinates.
    for (int y = -1; y <= t.Height; ++y)
        for (int x = -1; x <= t.Width; ++x) {
            int near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = std::max<int>(near, t.At(x + dx, y + dy));
            if (near) c.Blend(ox + x, oy + y, outline, float(near) / 255.f);
        }
    // The letters need their own pass after the whole outline, or the outline of later pixels
    // would cover letters already drawn.
    for (int y = 0; y < t.Height; ++y)
        for (int x = 0; x < t.Width; ++x)
            if (uint8_t v = t.At(x, y)) c.Blend(ox + x, oy + y, colour, float(v) / 255.f);
}

// ---- output ----------------------------------------------------------------------------------

uint32_t Pack(Rgb c) {
    // Rounds to nearest and then clamps, so channels pushed past 0 to 255 by blending or scaling
    // saturate instead of spilling into the neighbouring channel.
    auto ch = [](float v) { return uint32_t(std::clamp(int(std::floor(v + 0.5f)), 0, 255)); };
    return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

kv::TPicture ToPicture(const Canvas& c, const PictureSpec& desc) {
    kv::TPicture p;
    p.Width = c.W;
    p.Height = c.H;
    p.PatternWidth = desc.PatternWidth;
    p.PatternHeight = desc.PatternHeight;
    p.Transparent = desc.Transparent ? 1 : 0;
    p.TransparentColor = desc.Transparent ? desc.Key : 0;
    p.Pixels.resize(c.P.size());
    for (std::size_t i = 0; i < c.P.size(); ++i) {
        const Px& px = c.P[i];
        // Keyed pictures have no partial transparency: alpha below 0.5 becomes the key colour, and
        // the rest becomes fully opaque.
        if (desc.Transparent && px.a < 0.5f) {
            p.Pixels[i] = desc.Key;
            continue;
        }
        // Without a key, scaling by alpha is the same as laying the pixel over black. With a key,
        // the colour is kept at full strength.
        uint32_t v = desc.Transparent ? Pack(px.c) : Pack(Scale(px.c, std::min(px.a, 1.f)));
        // A visible pixel that happens to equal the key would vanish, so a key of 0xFF00FF is
        // stored as 0xFF01FF here.
        if (desc.Transparent && v == desc.Key) v ^= 0x000100; // one step of green off the key
        p.Pixels[i] = v;
    }
    return p;
}

} // namespace ab
