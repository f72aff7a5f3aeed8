#include "platform/soft_raster.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <thread>

#include <emmintrin.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr int kTile = 64;
constexpr int kSub = 256;                 // subpixel steps a pixel, as OpenGL rasterisers snap
constexpr uint32_t kSpread = 1500;        // triangles worth waking the other threads for
constexpr uint64_t kSpreadPixels = 65536; // pixels likewise
constexpr int kPlanes = 8;                // z, 1/w, and u, v, r, g, b, fog over w

// A triangle set up for drawing: three edge functions over subpixel coordinates (inside where
// all are >= 0, ties going to the bottom and left edges), its pixel box and its attribute planes.
struct Tri {
    int32_t a[3], b[3]; // edge steps per subpixel: within the guard band they fit
    int64_t c[3];
    int minX, minY, maxX, maxY;
    float refX, refY; // where the planes are anchored, in pixels
    // Per plane: the value at the anchor and its change per pixel in x and in y.
    alignas(16) float at[kPlanes];
    alignas(16) float dx[kPlanes];
    alignas(16) float dy[kPlanes];
    const SoftTexture* texture;
};

// A word threads wait on to change: a moment of spinning (a thread busy on the same job changes it
// within microseconds, far sooner than a sleeping thread would wake), then sleep in the kernel.
class Signal {
  public:
    uint32_t Load() const { return value_.load(); }
    void Store(uint32_t v) {
        value_.store(v);
        Wake();
    }
    uint32_t Add(uint32_t n) {
        const uint32_t v = value_.fetch_add(n) + n;
        Wake();
        return v;
    }
    // Returns once the value is no longer from.
    void AwaitChange(uint32_t from) {
        constexpr auto kSpinFor = std::chrono::microseconds(50);
        const auto until = std::chrono::steady_clock::now() + kSpinFor;
        for (int spins = 1; value_.load() == from; ++spins) {
            _mm_pause();
            if (spins % 64 == 0 && std::chrono::steady_clock::now() > until) break;
        }
        while (value_.load() == from) {
            sleepers_.fetch_add(1);
            // The kernel sleeps only while the value is still from, so no change is missed.
            if (value_.load() == from)
                syscall(SYS_futex, reinterpret_cast<uint32_t*>(&value_), FUTEX_WAIT_PRIVATE, from, nullptr,
                        nullptr, 0);
            sleepers_.fetch_sub(1);
        }
    }

  private:
    void Wake() {
        if (sleepers_.load() != 0)
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&value_), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr,
                    nullptr, 0);
    }
    std::atomic<uint32_t> value_{0};
    std::atomic<int> sleepers_{0};
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

// Threads that take part in a job as they come. Waking a sleeping thread can cost a VM far longer
// than the work it is woken for, so nobody waits for a thread to wake: the caller starts on the job
// at once, and a thread that arrives after the job is over leaves it.
class Pool {
  public:
    explicit Pool(int threads) {
        for (int i = 1; i < threads; ++i)
            threads_.emplace_back([this, i] { Loop(i); });
    }
    ~Pool() {
        stop_.store(true);
        round_.Add(1);
        for (std::thread& t : threads_)
            t.join();
    }
    int Size() const { return int(threads_.size()) + 1; }
    // job(i) on the calling thread (i = 0) and on whichever threads i of 1..Size()-1 join it before it
    // is done; job must share its work out itself and be over when the caller's call returns.
    void Run(const std::function<void(int)>& job) {
        job_.store(&job);
        open_.store(true);
        round_.Add(1);
        job(0);
        open_.store(false);
        // Whoever joined is still inside the job; whoever comes now sees it closed.
        for (uint32_t n; (n = active_.Load()) != 0;)
            active_.AwaitChange(n);
    }

  private:
    void Loop(int index) {
        uint32_t seen = 0; // as made: a thread that starts late still sees every round after it
        for (;;) {
            round_.AwaitChange(seen);
            if (stop_.load()) return;
            seen = round_.Load();
            active_.Add(1);
            if (open_.load()) (*job_.load())(index);
            active_.Add(uint32_t(-1));
        }
    }
    std::vector<std::thread> threads_;
    Signal round_, active_;
    std::atomic<bool> open_{false}, stop_{false};
    std::atomic<const std::function<void(int)>*> job_{nullptr};
};

// Work of several stages shared out among the threads that take part: items of a stage go to
// whoever asks next, and a thread goes on to the next stage once every item of this one is done.
class Stages {
  public:
    // count items of a stage, work(i) doing item i.
    void Add(int count, std::function<void(int)> work) { stages_.push_back(Stage{count, std::move(work)}); }
    void Take() {
        for (Stage& s : stages_) {
            for (int i; (i = s.next.fetch_add(1)) < s.count;) {
                s.work(i);
                s.done.Add(1);
            }
            for (uint32_t n; (n = s.done.Load()) < uint32_t(s.count);)
                s.done.AwaitChange(n);
        }
    }

  private:
    struct Stage {
        Stage(int c, std::function<void(int)> w) : count(c), work(std::move(w)) {}
        Stage(Stage&& o) noexcept : count(o.count), work(std::move(o.work)) {}
        int count;
        std::function<void(int)> work;
        std::atomic<int> next{0};
        Signal done;
    };
    std::vector<Stage> stages_;
};

// To the subpixel grid, nearest (the guard band keeps coordinates far inside int range).
inline int32_t Snap(float pixels) {
    float v = pixels * float(kSub);
    return int32_t(v >= 0 ? v + 0.5f : v - 0.5f);
}

inline float Clamp01(float x) {
    return x < 0 ? 0 : (x > 1 ? 1 : x);
}

inline uint32_t Byte(float x) {
    return uint32_t(Clamp01(x) * 255.0f + 0.5f);
}

inline bool DepthPasses(uint32_t func, float z, float stored) {
    switch (func) {
    case kCmpNever:
        return false;
    case kCmpLess:
        return z < stored;
    case kCmpEqual:
        return z == stored;
    case kCmpLessEqual:
        return z <= stored;
    case kCmpGreater:
        return z > stored;
    case kCmpNotEqual:
        return z != stored;
    case kCmpGreaterEqual:
        return z >= stored;
    default:
        return true;
    }
}

// The device's blend factor for one channel; the source alpha is 1 (opaque textures).
inline float Factor(uint32_t f, float src) {
    switch (f) {
    case kBlendZero:
        return 0;
    case kBlendOne:
        return 1;
    case kBlendSrcColor:
        return src;
    case kBlendInvSrcColor:
        return 1 - src;
    case kBlendSrcAlpha:
        return 1;
    case kBlendInvSrcAlpha:
        return 0;
    default:
        return 1;
    }
}

// Bilinear, wrapped, as OpenGL samples a texture with linear filters and repeat addressing.
inline void Sample(const SoftTexture& t, float u, float v, float& r, float& g, float& b) {
    float s = u * float(t.width) - 0.5f, q = v * float(t.height) - 0.5f;
    if (!(std::fabs(s) < 1e7f)) s = 0; // so far off (or not a number) nothing of it is left
    if (!(std::fabs(q) < 1e7f)) q = 0;
    float fs = std::floor(s), fq = std::floor(q);
    float ws = s - fs, wq = q - fq;
    // Wrapped into the texture (far off coordinates have lost their fraction anyway).
    int i0 = int(fs - float(t.width) * std::floor(fs / float(t.width)));
    int j0 = int(fq - float(t.height) * std::floor(fq / float(t.height)));
    if (i0 < 0 || i0 >= t.width) i0 = 0;
    if (j0 < 0 || j0 >= t.height) j0 = 0;
    int i1 = i0 + 1 == t.width ? 0 : i0 + 1;
    int j1 = j0 + 1 == t.height ? 0 : j0 + 1;
    const uint32_t* row0 = t.texels.data() + size_t(j0) * size_t(t.width);
    const uint32_t* row1 = t.texels.data() + size_t(j1) * size_t(t.width);
    uint32_t p00 = row0[i0], p10 = row0[i1], p01 = row1[i0], p11 = row1[i1];
    auto ch = [&](int shift) {
        float c00 = float((p00 >> shift) & 255), c10 = float((p10 >> shift) & 255);
        float c01 = float((p01 >> shift) & 255), c11 = float((p11 >> shift) & 255);
        float top = c00 + (c10 - c00) * ws, bottom = c01 + (c11 - c01) * ws;
        return (top + (bottom - top) * wq) * (1.0f / 255.0f);
    };
    r = ch(0);
    g = ch(8);
    b = ch(16);
}

// The fast paths below do the plain path's arithmetic, operation for operation, four channels at a
// time: the same IEEE results, so the same bits.

// floor, for |x| < 1e7 (as Sample keeps its coordinates).
inline int FloorInt(float x) {
    int i = int(x);
    return float(i) > x ? i - 1 : i;
}

// i mod n into 0..n-1. For integer-valued |i| <= 1e7 this is exactly what Sample's float
// i - n * floor(i / n) gives: the quotient never rounds across a whole number there.
inline int Wrap(int i, int n) {
    if ((n & (n - 1)) == 0) return i & (n - 1);
    int r = i % n;
    return r < 0 ? r + n : r;
}

// A texel's RGBA bytes as four floats.
inline __m128 Texel(uint32_t p) {
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero));
}

// Sample's red, green and blue in lanes 0 to 2, lane 3 is 1.
inline __m128 SampleFast(const SoftTexture& t, float u, float v) {
    float s = u * float(t.width) - 0.5f, q = v * float(t.height) - 0.5f;
    if (!(std::fabs(s) < 1e7f)) s = 0;
    if (!(std::fabs(q) < 1e7f)) q = 0;
    const int is = FloorInt(s), iq = FloorInt(q);
    const __m128 ws = _mm_set1_ps(s - float(is)), wq = _mm_set1_ps(q - float(iq));
    const int i0 = Wrap(is, t.width), j0 = Wrap(iq, t.height);
    const int i1 = i0 + 1 == t.width ? 0 : i0 + 1;
    const int j1 = j0 + 1 == t.height ? 0 : j0 + 1;
    const uint32_t* row0 = t.texels.data() + size_t(j0) * size_t(t.width);
    const uint32_t* row1 = t.texels.data() + size_t(j1) * size_t(t.width);
    const __m128 c00 = Texel(row0[i0]), c10 = Texel(row0[i1]), c01 = Texel(row1[i0]), c11 = Texel(row1[i1]);
    const __m128 top = _mm_add_ps(c00, _mm_mul_ps(_mm_sub_ps(c10, c00), ws));
    const __m128 bottom = _mm_add_ps(c01, _mm_mul_ps(_mm_sub_ps(c11, c01), ws));
    const __m128 c =
        _mm_mul_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), wq)), _mm_set1_ps(1.0f / 255.0f));
    const __m128 rgb = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return _mm_or_ps(_mm_and_ps(c, rgb), _mm_setr_ps(0, 0, 0, 1));
}

// Clamp01 per lane (the two differ only for a NaN, which no fragment carries).
inline __m128 Clamp01(__m128 x) {
    return _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
}

// Where a row of the target is inside an edge that changes by step per pixel and is e at its
// first pixel: the first pixel n >= 0 with e + n * step >= 0 (step > 0, e < 0), or the last one
// (step < 0, e >= 0); either way no further than limit.
inline int64_t FirstInside(int64_t e, int64_t step, int64_t limit) {
    if (e + limit * step < 0) return limit + 1;
    int64_t n = int64_t(double(-e) / double(step)); // within one of the answer, then exact
    n = std::clamp<int64_t>(n, 0, limit);
    while (e + n * step < 0)
        ++n;
    while (n > 0 && e + (n - 1) * step >= 0)
        --n;
    return n;
}
inline int64_t LastInside(int64_t e, int64_t step, int64_t limit) {
    if (e + limit * step >= 0) return limit;
    int64_t n = int64_t(double(e) / double(-step));
    n = std::clamp<int64_t>(n, 0, limit);
    while (e + n * step < 0)
        --n;
    while (n < limit && e + (n + 1) * step >= 0)
        ++n;
    return n;
}

enum class DepthMode { Off, LessEqual, Less, Any };
enum class BlendMode { Off, Add };

} // namespace

struct SoftRaster::Impl {
    int width = 0, height = 0, tilesX = 0, tilesY = 0;
    std::vector<uint32_t> colour;
    std::vector<float> depth;
    bool clearColour = false, clearDepth = false;
    uint32_t clearRgb = 0;
    float clearZ = 1;
    std::unique_ptr<Pool> pool;
    // Per chunk of the triangle sequence: its set-up triangles and, per tile, which of them; a
    // cache line of its own, as each chunk is filled by a thread of its own.
    struct alignas(64) Chunk {
        std::vector<Tri> tris;
        std::vector<std::vector<uint32_t>> bins;
        uint64_t area = 0; // pixels of the triangles' boxes
    };
    bool plain = false;
    // How the current draw rasterises a triangle with and without a texture.
    using RasterFn = void (Impl::*)(const SoftState&, const Tri&, int, int, int, int);
    RasterFn rasterTextured = nullptr, rasterUntextured = nullptr;
    std::vector<Chunk> chunks;

    void EnsureChunks(int n) {
        size_t tiles = size_t(tilesX) * size_t(tilesY);
        if (chunks.size() < size_t(n)) chunks.resize(size_t(n));
        for (Chunk& c : chunks)
            if (c.bins.size() != tiles) c.bins.assign(tiles, {});
    }

    // The pixels [x0, x1) x [y0, y1) of a tile.
    struct Box {
        int x0, y0, x1, y1;
    };
    Box TileBox(int tile) const {
        int x0 = tile % tilesX * kTile, y0 = tile / tilesX * kTile;
        return Box{x0, y0, std::min(width, x0 + kTile), std::min(height, y0 + kTile)};
    }

    // Where row y of the window (counted upwards) starts in the buffers, which run top-down.
    size_t RowStart(int y) const { return size_t(height - 1 - y) * size_t(width); }

    void ClearTile(int tile) {
        const auto [x0, y0, x1, y1] = TileBox(tile);
        for (int y = y0; y < y1; ++y) {
            size_t at = RowStart(y);
            if (clearColour)
                std::fill(colour.begin() + long(at + size_t(x0)), colour.begin() + long(at + size_t(x1)),
                          clearRgb);
            if (clearDepth)
                std::fill(depth.begin() + long(at + size_t(x0)), depth.begin() + long(at + size_t(x1)),
                          clearZ);
        }
    }

    // A colour clear still pending, over the whole buffer at once; a depth clear waits for the next
    // draw, which clears tile by tile on its threads.
    void ApplyColourClear() {
        if (!clearColour) return;
        std::fill(colour.begin(), colour.end(), clearRgb);
        clearColour = false;
    }

    // Sets up one triangle of screen-ready vertices and files it under its tiles.
    void SetUp(const SoftState& st, const SoftVertex* const v[3], const SoftTexture* tex, int chunk) {
        float sx[3], sy[3], qs[3];
        int32_t X[3], Y[3];
        const float hw = 0.5f * float(width), hh = 0.5f * float(height);
        for (int i = 0; i < 3; ++i) {
            const float q = 1.0f / v[i]->w;
            qs[i] = q;
            sx[i] = (v[i]->x * q + 1.0f) * hw;
            sy[i] = (v[i]->y * q + 1.0f) * hh;
            X[i] = Snap(sx[i]);
            Y[i] = Snap(sy[i]);
        }
        int64_t area = int64_t(X[1] - X[0]) * (Y[2] - Y[0]) - int64_t(X[2] - X[0]) * (Y[1] - Y[0]);
        if (area == 0) return;
        // Window y runs up: a positive area turns counter-clockwise there, which is clockwise on
        // the device's screen, its front.
        if (st.cullMode == kCullCCW && area > 0) return;
        if (st.cullMode == kCullCW && area < 0) return;
        int o[3] = {0, 1, 2};
        if (area < 0) {
            std::swap(o[1], o[2]);
            area = -area;
        }
        Tri t;
        int64_t minXs = std::min({X[0], X[1], X[2]}), maxXs = std::max({X[0], X[1], X[2]});
        int64_t minYs = std::min({Y[0], Y[1], Y[2]}), maxYs = std::max({Y[0], Y[1], Y[2]});
        // Pixel centres (i + 1/2) inside the box, within the target.
        auto firstCentre = [](int64_t s) { return int(-((-(s - kSub / 2)) >> 8)); }; // ceil((s - 128) / 256)
        auto lastCentre = [](int64_t s) { return int((s - kSub / 2) >> 8); };        // floor
        t.minX = std::max(0, firstCentre(minXs));
        t.maxX = std::min(width - 1, lastCentre(maxXs));
        t.minY = std::max(0, firstCentre(minYs));
        t.maxY = std::min(height - 1, lastCentre(maxYs));
        if (t.minX > t.maxX || t.minY > t.maxY) return;
        for (int e = 0; e < 3; ++e) {
            int i = o[e], j = o[(e + 1) % 3];
            int64_t a = -int64_t(Y[j] - Y[i]), b = int64_t(X[j] - X[i]);
            int64_t c = -(a * X[i] + b * Y[i]);
            bool tie = a > 0 || (a == 0 && b > 0); // left and bottom edges keep their pixels
            t.a[e] = int32_t(a);
            t.b[e] = int32_t(b);
            t.c[e] = tie ? c : c - 1;
        }
        // The attributes over w, only for what is drawn (most far triangles cover no pixel centre).
        float planes[kPlanes][3];
        for (int i = 0; i < 3; ++i) {
            const float q = qs[i];
            planes[0][i] = v[i]->z * q;
            planes[1][i] = q;
            planes[2][i] = v[i]->u * q;
            planes[3][i] = v[i]->v * q;
            planes[4][i] = v[i]->r * q;
            planes[5][i] = v[i]->g * q;
            planes[6][i] = v[i]->b * q;
            planes[7][i] = v[i]->fog * q;
        }
        float x0 = float(X[0]) / kSub, y0 = float(Y[0]) / kSub;
        float dx1 = float(X[1] - X[0]) / kSub, dy1 = float(Y[1] - Y[0]) / kSub;
        float dx2 = float(X[2] - X[0]) / kSub, dy2 = float(Y[2] - Y[0]) / kSub;
        float inv = 1.0f / (dx1 * dy2 - dx2 * dy1);
        t.refX = x0;
        t.refY = y0;
        for (int k = 0; k < kPlanes; ++k) {
            float a0 = planes[k][0], d1 = planes[k][1] - a0, d2 = planes[k][2] - a0;
            t.at[k] = a0;
            t.dx[k] = (d1 * dy2 - d2 * dy1) * inv;
            t.dy[k] = (d2 * dx1 - d1 * dx2) * inv;
        }
        t.texture = tex;
        Chunk& ch = chunks[size_t(chunk)];
        uint32_t index = uint32_t(ch.tris.size());
        ch.tris.push_back(t);
        ch.area += uint64_t(t.maxX - t.minX + 1) * uint64_t(t.maxY - t.minY + 1);
        auto& b = ch.bins;
        for (int ty = t.minY / kTile; ty <= t.maxY / kTile; ++ty)
            for (int tx = t.minX / kTile; tx <= t.maxX / kTile; ++tx)
                b[size_t(ty * tilesX + tx)].push_back(index);
    }

    // Clips a triangle in clip space to the near and far planes and the guard band, and sets up
    // what is left.
    void Triangle(const SoftState& st, const SoftVertex& a, const SoftVertex& b, const SoftVertex& c,
                  const SoftTexture* tex, int chunk) {
        const float g = st.guard;
        auto outcode = [g](const SoftVertex& p) {
            return (p.z < 0 ? 1 : 0) | (p.z > p.w ? 2 : 0) | (p.x > g * p.w ? 4 : 0) |
                   (p.x < -g * p.w ? 8 : 0) | (p.y > g * p.w ? 16 : 0) | (p.y < -g * p.w ? 32 : 0);
        };
        int ca = outcode(a), cb = outcode(b), cc = outcode(c);
        if (ca & cb & cc) return;
        if ((ca | cb | cc) == 0) {
            const SoftVertex* v[3] = {&a, &b, &c};
            SetUp(st, v, tex, chunk);
            return;
        }
        SoftVertex buf[2][12];
        int n = 3;
        buf[0][0] = a;
        buf[0][1] = b;
        buf[0][2] = c;
        int cur = 0;
        // Signed distances to each plane, >= 0 inside.
        auto dist = [g](const SoftVertex& p, int plane) {
            switch (plane) {
            case 0:
                return p.z;
            case 1:
                return p.w - p.z;
            case 2:
                return g * p.w - p.x;
            case 3:
                return g * p.w + p.x;
            case 4:
                return g * p.w - p.y;
            default:
                return g * p.w + p.y;
            }
        };
        int all = ca | cb | cc;
        for (int plane = 0; plane < 6 && n >= 3; ++plane) {
            if (!(all & (1 << plane))) continue;
            int m = 0;
            const SoftVertex* in = buf[cur];
            SoftVertex* out = buf[1 - cur];
            for (int i = 0; i < n; ++i) {
                const SoftVertex& p = in[i];
                const SoftVertex& q = in[(i + 1) % n];
                float dp = dist(p, plane), dq = dist(q, plane);
                if (dp >= 0) out[m++] = p;
                if ((dp >= 0) != (dq >= 0)) {
                    float t = dp / (dp - dq);
                    SoftVertex r;
                    const float* fp = &p.x;
                    const float* fq = &q.x;
                    float* fr = &r.x;
                    for (int k = 0; k < 10; ++k)
                        fr[k] = fp[k] + (fq[k] - fp[k]) * t;
                    out[m++] = r;
                }
            }
            n = m;
            cur = 1 - cur;
        }
        for (int i = 1; i + 1 < n; ++i) {
            const SoftVertex* v[3] = {&buf[cur][0], &buf[cur][i], &buf[cur][i + 1]};
            if (v[0]->w <= 0 || v[1]->w <= 0 || v[2]->w <= 0) continue;
            SetUp(st, v, tex, chunk);
        }
    }

    void DrawTile(const SoftState& st, int tile, int chunkCount) {
        if (clearColour || clearDepth) ClearTile(tile);
        const Box b = TileBox(tile);
        for (int c = 0; c < chunkCount; ++c) {
            const Chunk& ch = chunks[size_t(c)];
            for (uint32_t i : ch.bins[size_t(tile)]) {
                const Tri& t = ch.tris[i];
                (this->*(t.texture ? rasterTextured : rasterUntextured))(st, t, b.x0, b.y0, b.x1 - 1,
                                                                         b.y1 - 1);
            }
        }
    }

    // The plain path: any state, one channel and one pixel at a time.
    void Raster(const SoftState& st, const Tri& t, int tx0, int ty0, int tx1, int ty1) {
        int xa = std::max(t.minX, tx0), xb = std::min(t.maxX, tx1);
        int ya = std::max(t.minY, ty0), yb = std::min(t.maxY, ty1);
        if (xa > xb || ya > yb) return;
        const bool depthTest = st.zEnable, depthWrite = st.zEnable && st.zWrite;
        for (int py = ya; py <= yb; ++py) {
            const int64_t Py = int64_t(py) * kSub + kSub / 2, Px = int64_t(xa) * kSub + kSub / 2;
            int64_t e0 = t.a[0] * Px + t.b[0] * Py + t.c[0];
            int64_t e1 = t.a[1] * Px + t.b[1] * Py + t.c[1];
            int64_t e2 = t.a[2] * Px + t.b[2] * Py + t.c[2];
            int lo = xa, hi = xb;
            if (!Span(t, e0, e1, e2, xa, xb, lo, hi)) continue;
            const float fx = float(lo) + 0.5f - t.refX, fy = float(py) + 0.5f - t.refY;
            float at[kPlanes];
            for (int k = 0; k < kPlanes; ++k)
                at[k] = t.at[k] + t.dx[k] * fx + t.dy[k] * fy;
            size_t idx = RowStart(py) + size_t(lo);
            for (int px = lo; px <= hi; ++px, ++idx) {
                Fragment(st, t, at, idx, depthTest, depthWrite);
                for (int k = 0; k < kPlanes; ++k)
                    at[k] += t.dx[k];
            }
        }
    }

    // The run [lo, hi] of a row from xa to xb inside all three edges, whose values at xa are e0 to
    // e2: each edge is linear along the row. False when the run is empty.
    static bool Span(const Tri& t, int64_t e0, int64_t e1, int64_t e2, int xa, int xb, int& lo, int& hi) {
        const int64_t e[3] = {e0, e1, e2};
        const int64_t limit = xb - xa;
        int64_t first = 0, last = limit;
        for (int k = 0; k < 3; ++k) {
            const int64_t step = int64_t(t.a[k]) * kSub;
            if (step == 0) {
                if (e[k] < 0) return false;
            } else if (step > 0) {
                if (e[k] < 0) first = std::max(first, FirstInside(e[k], step, limit));
            } else {
                if (e[k] < 0) return false;
                last = std::min(last, LastInside(e[k], step, limit));
            }
        }
        if (first > last) return false;
        lo = xa + int(first);
        hi = xa + int(last);
        return true;
    }

    // Span's run by integer division (exact, and cheaper than its search).
    static bool SpanFast(const Tri& t, int64_t e0, int64_t e1, int64_t e2, int xa, int xb, int& lo, int& hi) {
        const int64_t e[3] = {e0, e1, e2};
        const int64_t limit = xb - xa;
        int64_t first = 0, last = limit;
        for (int k = 0; k < 3; ++k) {
            const int64_t step = int64_t(t.a[k]) * kSub;
            if (e[k] < 0) {
                if (step <= 0) return false;
                // The first n with e + n * step >= 0.
                first = std::max(first, (step - 1 - e[k]) / step);
            } else if (step < 0) {
                // The last n with e + n * step >= 0.
                last = std::min(last, e[k] / -step);
            }
        }
        if (first > last) return false;
        lo = xa + int(first);
        hi = xa + int(last);
        return true;
    }

    // The plain path's pixels, four channels at a time, for the common states: depth off or one of
    // the usual tests, opaque or added (ONE, ONE).
    template <DepthMode D, bool Write, BlendMode B, bool Textured>
    void RasterFast(const SoftState& st, const Tri& t, int tx0, int ty0, int tx1, int ty1) {
        int xa = std::max(t.minX, tx0), xb = std::min(t.maxX, tx1);
        int ya = std::max(t.minY, ty0), yb = std::min(t.maxY, ty1);
        if (xa > xb || ya > yb) return;
        const __m128 dxLo = _mm_load_ps(t.dx), dxHi = _mm_load_ps(t.dx + 4);
        const __m128 dyLo = _mm_load_ps(t.dy), dyHi = _mm_load_ps(t.dy + 4);
        const __m128 atLo = _mm_load_ps(t.at), atHi = _mm_load_ps(t.at + 4);
        const __m128 one = _mm_set1_ps(1.0f), fog = _mm_setr_ps(st.fogR, st.fogG, st.fogB, 0);
        const __m128 k255 = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
        const __m128i zero = _mm_setzero_si128();
        for (int py = ya; py <= yb; ++py) {
            const int64_t Py = int64_t(py) * kSub + kSub / 2, Px = int64_t(xa) * kSub + kSub / 2;
            int lo = xa, hi = xb;
            if (!SpanFast(t, t.a[0] * Px + t.b[0] * Py + t.c[0], t.a[1] * Px + t.b[1] * Py + t.c[1],
                          t.a[2] * Px + t.b[2] * Py + t.c[2], xa, xb, lo, hi))
                continue;
            const __m128 fx = _mm_set1_ps(float(lo) + 0.5f - t.refX),
                         fy = _mm_set1_ps(float(py) + 0.5f - t.refY);
            __m128 lo4 = _mm_add_ps(_mm_add_ps(atLo, _mm_mul_ps(dxLo, fx)), _mm_mul_ps(dyLo, fy));
            __m128 hi4 = _mm_add_ps(_mm_add_ps(atHi, _mm_mul_ps(dxHi, fx)), _mm_mul_ps(dyHi, fy));
            const size_t row = RowStart(py);
            uint32_t* cp = colour.data() + row;
            float* dp = depth.data() + row;
            int px = lo;
            const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
            for (; px + 3 <= hi; px += 4)
                Four<D, Write, B, Textured>(st, t, lo4, hi4, dxLo, dxHi, cp + px, dp + px, all);
            // Two or three left, the four within the tile: the lanes past the run keep their pixels.
            if (hi - px >= 1 && px + 3 <= tx1) {
                const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
                const __m128 left = _mm_castsi128_ps(_mm_cmplt_epi32(lane, _mm_set1_epi32(hi - px + 1)));
                Four<D, Write, B, Textured>(st, t, lo4, hi4, dxLo, dxHi, cp + px, dp + px, left);
                continue;
            }
            for (; px <= hi; ++px, lo4 = _mm_add_ps(lo4, dxLo), hi4 = _mm_add_ps(hi4, dxHi)) {
                const float z = _mm_cvtss_f32(lo4);
                if constexpr (D == DepthMode::LessEqual) {
                    if (!(z <= dp[px])) continue;
                } else if constexpr (D == DepthMode::Less) {
                    if (!(z < dp[px])) continue;
                } else if constexpr (D == DepthMode::Any) {
                    if (!DepthPasses(st.zFunc, z, dp[px])) continue;
                }
                const float w = 1.0f / _mm_cvtss_f32(_mm_shuffle_ps(lo4, lo4, 1));
                const __m128 wv = _mm_set1_ps(w);
                __m128 c = Clamp01(_mm_mul_ps(hi4, wv)); // r, g, b and the fog factor
                if constexpr (Textured) {
                    const __m128 uv = _mm_mul_ps(lo4, wv);
                    c = _mm_mul_ps(c, SampleFast(*t.texture, _mm_cvtss_f32(_mm_shuffle_ps(uv, uv, 2)),
                                                 _mm_cvtss_f32(_mm_shuffle_ps(uv, uv, 3))));
                }
                const __m128 f = _mm_shuffle_ps(c, c, 0xFF);
                c = _mm_add_ps(_mm_mul_ps(f, c), _mm_mul_ps(_mm_sub_ps(one, f), fog));
                if constexpr (B == BlendMode::Add) {
                    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(cp[px])), zero);
                    d = _mm_shuffle_epi32(_mm_unpacklo_epi16(d, zero), _MM_SHUFFLE(3, 0, 1, 2));
                    c = _mm_add_ps(Clamp01(c), _mm_div_ps(_mm_cvtepi32_ps(d), k255));
                }
                __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Clamp01(c), k255), half));
                bytes = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 0, 1, 2)); // to 0x00RRGGBB order
                bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), bytes);
                cp[px] = uint32_t(_mm_cvtsi128_si32(bytes)) & 0xFFFFFFu;
                if constexpr (D != DepthMode::Off && Write) dp[px] = z;
            }
        }
    }

    // Four pixels of a row side by side, each lane doing what the loop above does for its pixel; the
    // running sums step on by four pixels. Only the lanes set in lanes are drawn.
    template <DepthMode D, bool Write, BlendMode B, bool Textured>
    static void Four(const SoftState& st, const Tri& t, __m128& lo4, __m128& hi4, __m128 dxLo, __m128 dxHi,
                     uint32_t* cp, float* dp, __m128 lanes) {
        __m128 z = lo4, q = _mm_add_ps(z, dxLo), u = _mm_add_ps(q, dxLo), v = _mm_add_ps(u, dxLo);
        __m128 r = hi4, g = _mm_add_ps(r, dxHi), b = _mm_add_ps(g, dxHi), f = _mm_add_ps(b, dxHi);
        lo4 = _mm_add_ps(v, dxLo);
        hi4 = _mm_add_ps(f, dxHi);
        _MM_TRANSPOSE4_PS(z, q, u, v); // lanes are now the four pixels
        _MM_TRANSPOSE4_PS(r, g, b, f);
        const __m128 stored = _mm_loadu_ps(dp);
        __m128 pass;
        if constexpr (D == DepthMode::LessEqual) {
            pass = _mm_cmple_ps(z, stored);
        } else if constexpr (D == DepthMode::Less) {
            pass = _mm_cmplt_ps(z, stored);
        } else if constexpr (D == DepthMode::Any) {
            alignas(16) float zs[4], ds[4];
            _mm_store_ps(zs, z);
            _mm_store_ps(ds, stored);
            pass = _mm_castsi128_ps(_mm_setr_epi32(
                -int(DepthPasses(st.zFunc, zs[0], ds[0])), -int(DepthPasses(st.zFunc, zs[1], ds[1])),
                -int(DepthPasses(st.zFunc, zs[2], ds[2])), -int(DepthPasses(st.zFunc, zs[3], ds[3]))));
        } else {
            pass = _mm_castsi128_ps(_mm_set1_epi32(-1));
        }
        pass = _mm_and_ps(pass, lanes);
        if (_mm_movemask_ps(pass) == 0) return;
        const __m128 one = _mm_set1_ps(1.0f), k255 = _mm_set1_ps(255.0f);
        const __m128 w = _mm_div_ps(one, q);
        r = Clamp01(_mm_mul_ps(r, w));
        g = Clamp01(_mm_mul_ps(g, w));
        b = Clamp01(_mm_mul_ps(b, w));
        f = Clamp01(_mm_mul_ps(f, w));
        if constexpr (Textured) {
            __m128 tr, tg, tb;
            SampleFour(*t.texture, _mm_mul_ps(u, w), _mm_mul_ps(v, w), tr, tg, tb);
            r = _mm_mul_ps(r, tr);
            g = _mm_mul_ps(g, tg);
            b = _mm_mul_ps(b, tb);
        }
        const __m128 away = _mm_sub_ps(one, f);
        r = _mm_add_ps(_mm_mul_ps(f, r), _mm_mul_ps(away, _mm_set1_ps(st.fogR)));
        g = _mm_add_ps(_mm_mul_ps(f, g), _mm_mul_ps(away, _mm_set1_ps(st.fogG)));
        b = _mm_add_ps(_mm_mul_ps(f, b), _mm_mul_ps(away, _mm_set1_ps(st.fogB)));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp));
        const __m128i low = _mm_set1_epi32(255);
        if constexpr (B == BlendMode::Add) {
            r = _mm_add_ps(Clamp01(r),
                           _mm_div_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(old, 16), low)), k255));
            g = _mm_add_ps(Clamp01(g),
                           _mm_div_ps(_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(old, 8), low)), k255));
            b = _mm_add_ps(Clamp01(b), _mm_div_ps(_mm_cvtepi32_ps(_mm_and_si128(old, low)), k255));
        }
        const __m128 half = _mm_set1_ps(0.5f);
        auto toByte = [&](__m128 x) {
            return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Clamp01(x), k255), half));
        };
        const __m128i px = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi32(toByte(r), 16), _mm_slli_epi32(toByte(g), 8)), toByte(b));
        const __m128i keep = _mm_castps_si128(pass);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cp),
                         _mm_or_si128(_mm_and_si128(keep, px), _mm_andnot_si128(keep, old)));
        if constexpr (D != DepthMode::Off && Write)
            _mm_storeu_ps(dp, _mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, stored)));
    }

    // SampleFast for four pixels, a channel a register.
    static void SampleFour(const SoftTexture& t, __m128 u, __m128 v, __m128& r, __m128& g, __m128& b) {
        const __m128 limit = _mm_set1_ps(1e7f), signless = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        __m128 s = _mm_sub_ps(_mm_mul_ps(u, _mm_set1_ps(float(t.width))), _mm_set1_ps(0.5f));
        __m128 q = _mm_sub_ps(_mm_mul_ps(v, _mm_set1_ps(float(t.height))), _mm_set1_ps(0.5f));
        s = _mm_and_ps(s, _mm_cmplt_ps(_mm_and_ps(s, signless), limit));
        q = _mm_and_ps(q, _mm_cmplt_ps(_mm_and_ps(q, signless), limit));
        auto floorOf = [](__m128 x) {
            __m128i i = _mm_cvttps_epi32(x);
            return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), x)));
        };
        const __m128i is = floorOf(s), iq = floorOf(q);
        const __m128 ws = _mm_sub_ps(s, _mm_cvtepi32_ps(is)), wq = _mm_sub_ps(q, _mm_cvtepi32_ps(iq));
        alignas(16) int si[4], qi[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(si), is);
        _mm_store_si128(reinterpret_cast<__m128i*>(qi), iq);
        alignas(16) uint32_t p00[4], p10[4], p01[4], p11[4];
        for (int k = 0; k < 4; ++k) {
            const int i0 = Wrap(si[k], t.width), j0 = Wrap(qi[k], t.height);
            const int i1 = i0 + 1 == t.width ? 0 : i0 + 1;
            const int j1 = j0 + 1 == t.height ? 0 : j0 + 1;
            const uint32_t* row0 = t.texels.data() + size_t(j0) * size_t(t.width);
            const uint32_t* row1 = t.texels.data() + size_t(j1) * size_t(t.width);
            p00[k] = row0[i0];
            p10[k] = row0[i1];
            p01[k] = row1[i0];
            p11[k] = row1[i1];
        }
        const __m128i c00 = _mm_load_si128(reinterpret_cast<const __m128i*>(p00));
        const __m128i c10 = _mm_load_si128(reinterpret_cast<const __m128i*>(p10));
        const __m128i c01 = _mm_load_si128(reinterpret_cast<const __m128i*>(p01));
        const __m128i c11 = _mm_load_si128(reinterpret_cast<const __m128i*>(p11));
        const __m128i low = _mm_set1_epi32(255);
        auto channel = [&](int shift) {
            const __m128i count = _mm_cvtsi32_si128(shift);
            auto at = [&](__m128i c) { return _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(c, count), low)); };
            const __m128 a = at(c00), bq = at(c10), c = at(c01), d = at(c11);
            const __m128 top = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(bq, a), ws));
            const __m128 bottom = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), ws));
            return _mm_mul_ps(_mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(bottom, top), wq)),
                              _mm_set1_ps(1.0f / 255.0f));
        };
        r = channel(0);
        g = channel(8);
        b = channel(16);
    }

    template <DepthMode D, bool Write, BlendMode B> void ChooseFast() {
        rasterTextured = &Impl::RasterFast<D, Write, B, true>;
        rasterUntextured = &Impl::RasterFast<D, Write, B, false>;
    }
    template <DepthMode D, bool Write> void ChooseFastBlend(BlendMode b) {
        if (b == BlendMode::Add)
            ChooseFast<D, Write, BlendMode::Add>();
        else
            ChooseFast<D, Write, BlendMode::Off>();
    }
    template <DepthMode D> void ChooseFastWrite(bool write, BlendMode b) {
        if (write)
            ChooseFastBlend<D, true>(b);
        else
            ChooseFastBlend<D, false>(b);
    }

    // The raster routines for a draw in this state.
    void ChooseRaster(const SoftState& st) {
        rasterTextured = rasterUntextured = &Impl::Raster;
        const bool added = st.srcBlend == kBlendOne && st.destBlend == kBlendOne;
        if (plain || (st.blend && !added)) return;
        const BlendMode b = st.blend ? BlendMode::Add : BlendMode::Off;
        if (!st.zEnable)
            ChooseFastBlend<DepthMode::Off, false>(b);
        else if (st.zFunc == kCmpLessEqual)
            ChooseFastWrite<DepthMode::LessEqual>(st.zWrite, b);
        else if (st.zFunc == kCmpLess)
            ChooseFastWrite<DepthMode::Less>(st.zWrite, b);
        else
            ChooseFastWrite<DepthMode::Any>(st.zWrite, b);
    }

    inline void Fragment(const SoftState& st, const Tri& t, const float* at, size_t idx, bool depthTest,
                         bool depthWrite) {
        float z = at[0];
        if (depthTest && !DepthPasses(st.zFunc, z, depth[idx])) return;
        float w = 1.0f / at[1];
        float tr = 1, tg = 1, tb = 1;
        if (t.texture) Sample(*t.texture, at[2] * w, at[3] * w, tr, tg, tb);
        float f = Clamp01(at[7] * w);
        float r = Clamp01(at[4] * w) * tr, g = Clamp01(at[5] * w) * tg, b = Clamp01(at[6] * w) * tb;
        r = f * r + (1 - f) * st.fogR;
        g = f * g + (1 - f) * st.fogG;
        b = f * b + (1 - f) * st.fogB;
        uint32_t& px = colour[idx];
        if (st.blend) {
            float dr = float((px >> 16) & 255) / 255.0f, dg = float((px >> 8) & 255) / 255.0f,
                  db = float(px & 255) / 255.0f;
            r = Clamp01(r) * Factor(st.srcBlend, r) + dr * Factor(st.destBlend, r);
            g = Clamp01(g) * Factor(st.srcBlend, g) + dg * Factor(st.destBlend, g);
            b = Clamp01(b) * Factor(st.srcBlend, b) + db * Factor(st.destBlend, b);
        }
        px = (Byte(r) << 16) | (Byte(g) << 8) | Byte(b);
        if (depthWrite) depth[idx] = z;
    }
};

SoftRaster::SoftRaster() : impl_(std::make_unique<Impl>()) {
    unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    impl_->pool = std::make_unique<Pool>(int(n));
}

SoftRaster::~SoftRaster() = default;

int SoftRaster::Width() const {
    return impl_->width;
}

int SoftRaster::Height() const {
    return impl_->height;
}

void SoftRaster::SetSize(int width, int height) {
    Impl& p = *impl_;
    if (width == p.width && height == p.height) return;
    p.width = width;
    p.height = height;
    p.tilesX = (width + kTile - 1) / kTile;
    p.tilesY = (height + kTile - 1) / kTile;
    p.colour.assign(size_t(width) * size_t(height), 0);
    p.depth.assign(size_t(width) * size_t(height), 1.0f);
    p.chunks.clear();
}

uint32_t* SoftRaster::Colour() {
    impl_->ApplyColourClear();
    return impl_->colour.data();
}

const float* SoftRaster::Depth() {
    Impl& p = *impl_;
    if (p.clearDepth) std::fill(p.depth.begin(), p.depth.end(), p.clearZ);
    p.clearDepth = false;
    return p.depth.data();
}

void SoftRaster::Clear(uint32_t rgb, bool colour, float depth, bool depthToo) {
    Impl& p = *impl_;
    if (colour) {
        p.clearColour = true;
        p.clearRgb = rgb & 0xFFFFFFu;
    }
    if (depthToo) {
        p.clearDepth = true;
        p.clearZ = depth;
    }
}

void SoftRaster::Load(const uint32_t* colour, const float* depth) {
    Impl& p = *impl_;
    std::copy(colour, colour + p.colour.size(), p.colour.begin());
    std::copy(depth, depth + p.depth.size(), p.depth.begin());
    p.clearColour = false;
    p.clearDepth = false;
}

void SoftRaster::SetPlainFragments(bool on) {
    impl_->plain = on;
}

void SoftRaster::Draw(const SoftState& state, const SoftVertex* vertices, const SoftPart* parts,
                      int partCount) {
    Draw(state, vertices, parts, partCount, 0, nullptr);
}

void SoftRaster::Draw(const SoftState& state, const SoftVertex* vertices, const SoftPart* parts,
                      int partCount, size_t vertexCount, const Prepare& prepare) {
    Impl& p = *impl_;
    if (p.width <= 0 || p.height <= 0) return;
    uint64_t total = 0;
    std::vector<uint64_t> firstTri(size_t(partCount) + 1, 0);
    for (int i = 0; i < partCount; ++i) {
        firstTri[size_t(i)] = total;
        total += parts[i].count / 3;
    }
    firstTri[size_t(partCount)] = total;
    if (total == 0) return;
    // More chunks than threads, taken in turn: a thread the machine holds back delays only its own.
    const int chunks = total >= kSpread && !p.plain ? 2 * p.pool->Size() : 1;
    p.EnsureChunks(chunks);
    for (int c = 0; c < chunks; ++c) {
        p.chunks[size_t(c)].tris.clear();
        p.chunks[size_t(c)].area = 0;
        for (auto& b : p.chunks[size_t(c)].bins)
            b.clear();
    }
    p.ChooseRaster(state);
    constexpr size_t kVertexRun = 4096; // vertices a thread prepares at a time
    const size_t run = p.plain ? std::max<size_t>(vertexCount, 1) : kVertexRun;
    const int runs = prepare ? int((vertexCount + run - 1) / run) : 0;
    auto prepareRun = [&](int r) {
        const size_t from = size_t(r) * run;
        prepare(from, std::min(vertexCount, from + run));
    };
    // Chunk c sets up the triangles [c, c + 1) x total / chunks of the sequence, in order.
    auto setUp = [&](int c) {
        uint64_t from = total * uint64_t(c) / uint64_t(chunks),
                 to = total * uint64_t(c + 1) / uint64_t(chunks);
        int part = int(std::upper_bound(firstTri.begin(), firstTri.end(), from) - firstTri.begin()) - 1;
        for (uint64_t k = from; k < to; ++k) {
            while (k >= firstTri[size_t(part) + 1])
                ++part;
            const SoftPart& sp = parts[part];
            const uint32_t* idx = sp.indices + (k - firstTri[size_t(part)]) * 3;
            // A texture without texels samples as white.
            const SoftTexture* tex =
                sp.texture && sp.texture->width > 0 && sp.texture->height > 0 ? sp.texture : nullptr;
            p.Triangle(state, vertices[idx[0]], vertices[idx[1]], vertices[idx[2]], tex, c);
        }
    };
    auto drawTile = [&](int t) { p.DrawTile(state, t, chunks); };
    const int tiles = p.tilesX * p.tilesY;
    Stages stages;
    if (chunks > 1) {
        // One job from the vertices to the pixels: the threads wake once a draw.
        if (runs > 0) stages.Add(runs, prepareRun);
        stages.Add(chunks, setUp);
    } else {
        for (int r = 0; r < runs; ++r)
            prepareRun(r);
        setUp(0);
    }
    // A few large triangles are drawn on all threads too.
    if (chunks > 1 || (p.chunks[0].area >= kSpreadPixels && !p.plain)) {
        stages.Add(tiles, drawTile);
        p.pool->Run([&](int) { stages.Take(); });
    } else {
        for (int t = 0; t < tiles; ++t)
            drawTile(t);
    }
    p.clearColour = p.clearDepth = false;
}

} // namespace plat
