#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// The 2D drawing service: patterns of pictures copied, stretched, blended or rotated onto a target,
// filled rectangles, coverage masks (TrueType text) and pixel read-back. Two implementations with
// exactly the same rules: OpenGL quads into the display's back buffer, and a CPU blitter onto
// pixel memory (tests, and every drawing onto pictures).
//
// Rules shared by both:
// - pixels are 0x00RRGGBB;
// - a stretch samples the nearest texel at pixel centres (SampleIndex below, in integers);
// - alpha blends as (s*a + d*(255-a) + 127) / 255 per channel;
// - texels equal to the transparent colour of a transparent picture are skipped on every path;
// - every draw is clipped to the target and to the clip rectangle.

// Right and bottom exclusive.
struct Rect2D {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

// A view of one picture's pixels. Id names the picture for texture caching; Revision changes
// whenever its pixels do.
struct Picture2D {
    const void* Id = nullptr;
    const uint32_t* Pixels = nullptr; // Width * Height, top-down rows
    int32_t Width = 0, Height = 0;
    bool Transparent = false;
    uint32_t TransparentColor = 0;
    uint64_t Revision = 0;
};

// How destination pixels map to source texels when stretching. Corner maps the destination's
// pixel edges onto the source's texel edges; Centre maps the first and last pixel centres onto the
// first and last texel centres. Both are exact one to one for unscaled draws.
enum class TexRule : uint8_t { Corner, Centre };

// The source index (0..srcLen-1) for destination index i (0..dstLen-1).
inline int32_t SampleIndex(int32_t i, int32_t srcLen, int32_t dstLen, TexRule rule) {
    if (srcLen == dstLen) return i;
    if (rule == TexRule::Corner || dstLen == 1)
        return static_cast<int32_t>((int64_t(2) * i + 1) * srcLen / (int64_t(2) * dstLen));
    return static_cast<int32_t>((int64_t(2) * i * (srcLen - 1) + (dstLen - 1)) / (int64_t(2) * (dstLen - 1)));
}

inline uint32_t BlendChannel(uint32_t s, uint32_t d, uint32_t a) {
    return (s * a + d * (255 - a) + 127) / 255;
}

// An 8-bit coverage mask; its top left pixel lands at (x + Left, y + Top).
struct Coverage {
    int32_t Width = 0, Height = 0;
    int32_t Left = 0, Top = 0;
    std::vector<uint8_t> Alpha;
};

class Draw2D {
  public:
    virtual ~Draw2D() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The source rectangle of the picture (must lie inside it) into the destination rectangle;
    // alpha 255 copies, below blends.
    virtual void Blit(const Picture2D& pic, const Rect2D& src, const Rect2D& dst, int32_t alpha,
                      TexRule rule) = 0;
    // The source rectangle scaled into a w x h box centred on (cx, cy) and turned by angle255 units
    // of 255 per full turn, clockwise on the screen for a growing angle.
    virtual void BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w,
                             int32_t h, int32_t angle255) = 0;
    virtual void FillRect(const Rect2D& r, uint32_t rgb) = 0;
    // Blends rgb by the mask's coverage.
    virtual void DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) = 0;
    // Null clips to the whole target.
    virtual void SetClip(const Rect2D* clip) = 0;
    // The pixel as 0x00BBGGRR; 0 outside the target.
    virtual uint32_t ReadPixelBGR(int32_t x, int32_t y) = 0;
    // Sends what is batched.
    virtual void Flush() {}
};

// Told by a CpuDraw2D of every row span before it writes it (the display's frame keeps track of
// what was drawn since its last fill and since its last flip).
class RowObserver {
  public:
    virtual ~RowObserver() = default;
    // The pixels of the rectangle (inside the target) are about to be drawn over (blended, or
    // some of them left).
    virtual void Touch(const Rect2D& r) = 0;
    // Every pixel [x0, x1) of row y is about to be replaced. True when they hold the frame last
    // shown: the drawer then writes only pixels that differ and reports them with Changed.
    virtual bool Cover(int32_t y, int32_t x0, int32_t x1) = 0;
    virtual void Changed(int32_t y, int32_t x0, int32_t x1) = 0;
};

// The CPU blitter onto 32-bit pixel memory (pitch in pixels).
class CpuDraw2D : public Draw2D {
  public:
    CpuDraw2D(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);
    CpuDraw2D(uint32_t* pixels, int32_t width, int32_t height) : CpuDraw2D(pixels, width, height, width) {}
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void Blit(const Picture2D& pic, const Rect2D& src, const Rect2D& dst, int32_t alpha,
              TexRule rule) override;
    void BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w, int32_t h,
                     int32_t angle255) override;
    void FillRect(const Rect2D& r, uint32_t rgb) override;
    void DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) override;
    void SetClip(const Rect2D* clip) override;
    uint32_t ReadPixelBGR(int32_t x, int32_t y) override;
    // Null: nobody is told.
    void SetRowObserver(RowObserver* rows) { rows_ = rows; }

  private:
    Rect2D Visible(const Rect2D& r) const;
    void TouchRows(const Rect2D& v);
    // Replaces pixels [x, x + n) of row y with the n texels (their top byte dropped, unless
    // masked says it is 0 already).
    void CoverRow(int32_t y, int32_t x, const uint32_t* texels, int32_t n, bool masked);
    RowObserver* rows_ = nullptr;
    uint32_t* pixels_;
    int32_t width_, height_, pitch_;
    Rect2D clip_;
};

// Scales a picture of 0x00RRGGBB pixels as OpenGL's linear filter on a software renderer does,
// so a frame scaled on the CPU looks as one scaled by the driver: each destination pixel centre
// maps to u = (x + 0.5) * srcW / dstW - 0.5 (in float), the two nearest texels (clamped to the
// edge) are weighted by the fraction rounded to 256ths, first along the row, rounded to 8 bits,
// then between the two rows, rounded again.
class LinearScaler {
  public:
    void SetSizes(int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH);
    int32_t DestWidth() const { return dstW_; }
    int32_t DestHeight() const { return dstH_; }
    // Destination rows [y0, y1) from the whole source (pitch in pixels).
    void ScaleRows(const uint32_t* src, int32_t srcPitch, uint32_t* dst, int32_t dstPitch, int32_t y0,
                   int32_t y1);
    // The destination rows [first, last) whose pixels read source rows [a, b).
    void RowsReading(int32_t a, int32_t b, int32_t& first, int32_t& last) const;

  private:
    struct Tap {
        int32_t i0, i1;
        uint32_t w; // of i1, 0..256
    };
    const uint32_t* Across(const uint32_t* src, int32_t srcPitch, int32_t row);
    int32_t srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
    std::vector<Tap> columns_, rows_;
    std::vector<uint32_t> across_[2]; // two source rows scaled along x
    int32_t acrossRow_[2] = {-1, -1};
    const uint32_t* acrossFrom_ = nullptr;
};

// The display's back buffer (plat::Display): onto the frame in memory with the CPU blitter, or
// with OpenGL quads, whichever holds the frame; its user does not know which. Pending 3D is drawn
// before each draw and read. The OpenGL drawer sends consecutive draws together (quads of up to
// eight pictures per draw call) when Flush is called, or before anything else draws, reads or
// sends the back buffer; the GUI's routines flush at the end of each outermost call. Draws are
// ignored while the display cannot draw.
Draw2D& BackBuffer2D();

// How many GL draw calls the back-buffer drawer has issued (for benchmarks and tests).
uint64_t BackBuffer2DDrawCalls();

// For the platform: the OpenGL drawer behind BackBuffer2D, and what it holds sent now (the 3D
// device and the display call it before they draw into, read or send OpenGL's back buffer).
Draw2D& GLBackBuffer2D();
void SendPendingBackBuffer2D();

} // namespace plat
