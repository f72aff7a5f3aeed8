/*
 * Draws patterns of the collection's pictures, and plain rectangles, onto the current draw target.
 * The upright picture draws meet in Send, which logs them, finds the pattern's source rectangle
 * and picks the blit for the chosen path; rotated draws do the same steps on their own. Batch
 * scopes share one depth counter, so nested scopes flush once, when the outermost ends.
 * DrawPictureOnto stands apart: it paints into another picture's pixels and touches neither the
 * target nor the log.
 */
#include "gui/pictures.h"

#include "gui/settings_record.h"

namespace kv {

std::vector<TPictureDraw>* PictureDrawLog = nullptr;

namespace {

plat::Draw2D* target = nullptr;
int batchDepth = 0;

plat::Rect2D ToRect2D(const TRect& r) {
    return plat::Rect2D{r.Left, r.Top, r.Right, r.Bottom};
}

// The hardware drawer's texture-coordinate rule follows the graphic-card optimisation.
plat::TexRule HardwareRule() {
    return Settings.NVidiaMode ? plat::TexRule::Corner : plat::TexRule::Centre;
}

void Send(const TRect& rect, int32_t image, int32_t pattern, TDrawPath path, int32_t alpha) {
    // Looked up before logging, so a bad picture number raises without leaving an entry. A bad
    // pattern number is logged and then draws nothing.
    const TPicture& pic = SystemGFX.Item(image);
    if (PictureDrawLog) PictureDrawLog->push_back(TPictureDraw{image, pattern, rect, alpha, path});
    plat::Rect2D src;
    if (!PatternRect(pic, pattern, src)) return;
    TDrawBatch batch;
    switch (path) {
    case TDrawPath::Blend:
        DrawTarget().Blit(PictureView(pic), src, ToRect2D(rect), alpha, plat::TexRule::Corner);
        break;
    case TDrawPath::Hardware:
        // Alpha counts on the blend path alone: with AlphaBlending off, a draw asked for at 128
        // comes out opaque, though the log keeps the 128.
        DrawTarget().Blit(PictureView(pic), src, ToRect2D(rect), 255, HardwareRule());
        break;
    case TDrawPath::Plain:
    case TDrawPath::Rotated: // never sent here
        DrawTarget().Blit(PictureView(pic), src, ToRect2D(rect), 255, plat::TexRule::Corner);
        break;
    }
}

TDrawPath PathFor(int32_t alpha) {
    if (alpha != 255 && Settings.AlphaBlending) return TDrawPath::Blend;
    return Settings.Hardware2D ? TDrawPath::Hardware : TDrawPath::Plain;
}

} // namespace

plat::Draw2D& DrawTarget() {
    return target ? *target : plat::BackBuffer2D();
}

void SetDrawTarget(plat::Draw2D* t) {
    // Still the old target at this point: its queued draws must go out before the switch, because
    // later flushes reach the new one.
    DrawTarget().Flush();
    target = t;
}

TDrawBatch::TDrawBatch() {
    ++batchDepth;
}
TDrawBatch::~TDrawBatch() {
    // Flushes whichever target is current when the outermost scope ends.
    if (--batchDepth == 0) DrawTarget().Flush();
}

bool PatternRect(const TPicture& pic, int32_t pattern, plat::Rect2D& out) {
    const int32_t perRow = pic.PatternsPerRow();
    // Also shields the division below, since a picture without a pattern size has a count of 0.
    if (pattern < 0 || pattern >= pic.PatternCount() || perRow <= 0) return false;
    // With 32 x 32 patterns in a picture 100 wide, three fit in a row, so pattern 5 is column 2 of
    // row 1: from (64, 32) to (96, 64).
    const int32_t col = pattern % perRow, row = pattern / perRow;
    out = plat::Rect2D{col * pic.PatternWidth, row * pic.PatternHeight, (col + 1) * pic.PatternWidth,
                       (row + 1) * pic.PatternHeight};
    // A picture whose pixel buffer is too short for its size is refused here, before a blit can
    // read past the end.
    return out.Right <= pic.Width && out.Bottom <= pic.Height &&
           pic.Pixels.size() >= static_cast<std::size_t>(pic.Width) * pic.Height;
}

// The view owns nothing: it points at the picture and its pixels, so both must stay in place while
// it is used.
plat::Picture2D PictureView(const TPicture& pic) {
    plat::Picture2D v;
    v.Id = &pic;
    v.Pixels = pic.Pixels.data();
    v.Width = pic.Width;
    v.Height = pic.Height;
    v.Transparent = pic.Transparent != 0;
    v.TransparentColor = pic.TransparentColor;
    // Generation 2 with picture revision 3 gives 0x0000000200000003, so a reload or a repaint
    // changes the number.
    v.Revision = (uint64_t(PictureLoadGeneration) << 32) | pic.Revision;
    return v;
}

void DrawImage(int32_t X, int32_t Y, int32_t Image, int32_t Pattern, int32_t Alpha) {
    const TPicture& pic = SystemGFX.Item(Image);
    Send(Rect(X, Y, X + pic.PatternWidth, Y + pic.PatternHeight), Image, Pattern, PathFor(Alpha), Alpha);
}

void DrawImageRect(const TRect& R, int32_t Image, int32_t Pattern, int32_t Alpha) {
    Send(R, Image, Pattern, PathFor(Alpha), Alpha);
}

void DrawImagePath(const TRect& R, int32_t Image, int32_t Pattern, TDrawPath path, int32_t Alpha) {
    Send(R, Image, Pattern, path, Alpha);
}

void DrawImageRotated(int32_t CX, int32_t CY, int32_t Image, int32_t Pattern, int32_t W, int32_t H,
                      int32_t Angle255) {
    const TPicture& pic = SystemGFX.Item(Image);
    if (PictureDrawLog)
        PictureDrawLog->push_back(TPictureDraw{Image, Pattern,
                                               Rect(CX - W / 2, CY - H / 2, CX - W / 2 + W, CY - H / 2 + H),
                                               255, TDrawPath::Rotated, Angle255});
    plat::Rect2D src;
    if (!PatternRect(pic, Pattern, src)) return;
    TDrawBatch batch;
    DrawTarget().BlitRotated(PictureView(pic), src, CX, CY, W, H, Angle255);
}

void DrawImageClipped(const TRect& R, int32_t Image, int32_t Pattern, const TRect& Clip) {
    TDrawBatch batch;
    const plat::Rect2D clip = ToRect2D(Clip);
    DrawTarget().SetClip(&clip);
    Send(R, Image, Pattern, Settings.Hardware2D ? TDrawPath::Hardware : TDrawPath::Plain, 255);
    // Clipping is state of the target, so it has to be lifted or later draws would be cut as well.
    DrawTarget().SetClip(nullptr);
}

void FillRect2D(const TRect& R, uint32_t Rgb) {
    TDrawBatch batch;
    DrawTarget().FillRect(ToRect2D(R), Rgb);
}

uint32_t ReadPixelBGR(int32_t X, int32_t Y) {
    return DrawTarget().ReadPixelBGR(X, Y);
}

void DrawPictureOnto(TPicture& Target, const TRect& R, const TPicture& Source, int32_t Pattern) {
    plat::Rect2D src;
    if (!PatternRect(Source, Pattern, src)) return;
    if (Target.Pixels.size() < static_cast<std::size_t>(Target.Width) * Target.Height) return;
    plat::CpuDraw2D canvas(Target.Pixels.data(), Target.Width, Target.Height);
    canvas.Blit(PictureView(Source), src, ToRect2D(R), 255, plat::TexRule::Corner);
    // Raises Revision, which PictureView passes on, so a cached texture of Target is uploaded
    // again.
    Target.Changed();
}

} // namespace kv
