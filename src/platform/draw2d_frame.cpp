// The back buffer's 2D drawing: the CPU blitter onto the frame in memory, or the OpenGL drawer,
// as the display holds the frame. Both give the same pixels.
#include <optional>

#include "platform/device3d.h"
#include "platform/display.h"
#include "platform/draw2d.h"
#include "platform/soft_raster.h"

namespace plat {

namespace {

// Asks Target() afresh for each draw, so a change in how the display holds the frame takes effect
// at the next call. When Target() gives nullptr the draw is dropped without an error.
class BackBufferDraw2D final : public Draw2D {
  public:
    int32_t Width() const override { return Display::Get().Width(); }
    int32_t Height() const override { return Display::Get().Height(); }

    void Blit(const Picture2D& pic, const Rect2D& src, const Rect2D& dst, int32_t alpha,
              TexRule rule) override {
        if (Draw2D* t = Target()) t->Blit(pic, src, dst, alpha, rule);
    }
    void BlitRotated(const Picture2D& pic, const Rect2D& src, int32_t cx, int32_t cy, int32_t w, int32_t h,
                     int32_t angle255) override {
        if (Draw2D* t = Target()) t->BlitRotated(pic, src, cx, cy, w, h, angle255);
    }
    void FillRect(const Rect2D& r, uint32_t rgb) override {
        if (Draw2D* t = Target()) t->FillRect(r, rgb);
    }
    void DrawCoverage(const Coverage& mask, int32_t x, int32_t y, uint32_t rgb) override {
        if (Draw2D* t = Target()) t->DrawCoverage(mask, x, y, rgb);
    }
    // The clip is kept here as well as passed on, so it survives a switch between the two drawers
    // and a rebuild of the CPU one. While clipOn_ is false, clip_ may hold an old rectangle.
    void SetClip(const Rect2D* clip) override {
        clipOn_ = clip != nullptr;
        if (clip) clip_ = *clip;
        GLBackBuffer2D().SetClip(clip);
        if (cpu_) cpu_->SetClip(clip);
    }
    uint32_t ReadPixelBGR(int32_t x, int32_t y) override {
        // This comes before any use of pixels_, because Target() draws the pending 3D and brings
        // the pointer up to date.
        Draw2D* t = Target();
        if (!t) return 0;
        if (!Display::Get().FrameInMemory()) return t->ReadPixelBGR(x, y);
        if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
        Display::Get().SettleFrame();
        const uint32_t p = Display::Get().AsStored(pixels_[size_t(y) * size_t(Width()) + size_t(x)]);
        // Swaps red and blue and clears the top byte: 0x112233 is returned as 0x332211.
        return ((p & 255) << 16) | (p & 0xFF00) | ((p >> 16) & 255);
    }
    void Flush() override {
        FlushPending3D();
        SendPendingBackBuffer2D();
    }

  private:
    // Where the next draw goes, after the 3D drawn before it; nullptr while nothing can be drawn.
    Draw2D* Target() {
        FlushPending3D();
        Display& d = Display::Get();
        if (!d.FrameInMemory()) return &GLBackBuffer2D();
        if (!d.CanDraw()) return nullptr;
        uint32_t* px = d.FramePixels2D();
        // The CPU drawer is built on one pixel pointer and one size, so a moved or resized frame
        // needs a new drawer, which then gets the kept clip.
        if (!cpu_ || px != pixels_ || cpu_->Width() != d.Width() || cpu_->Height() != d.Height()) {
            cpu_.emplace(px, d.Width(), d.Height());
            pixels_ = px;
            cpu_->SetClip(clipOn_ ? &clip_ : nullptr);
        }
        cpu_->SetRowObserver(&d.FrameRowObserver());
        return &*cpu_;
    }

    std::optional<CpuDraw2D> cpu_;
    uint32_t* pixels_ = nullptr;
    bool clipOn_ = false;
    Rect2D clip_;
};

} // namespace

Draw2D& BackBuffer2D() {
    static BackBufferDraw2D drawer;
    return drawer;
}

} // namespace plat
