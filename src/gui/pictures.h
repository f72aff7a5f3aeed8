#pragma once
#include <cstdint>
#include <vector>

#include "gui/gui_rect.h"
#include "gui/picture_collection.h"
#include "platform/draw2d.h"

namespace kv {

// Where 2D drawing goes: the display's back buffer, unless a test or a canvas sets another target.
plat::Draw2D& DrawTarget();
// Null restores the back buffer.
void SetDrawTarget(plat::Draw2D* target);

// Which of the three ways a picture draw took.
// Rotated: the turned draw into a box (logged with its box and angle).
enum class TDrawPath : uint8_t { Plain, Hardware, Blend, Rotated };

struct TPictureDraw {
    int32_t Image = 0;
    int32_t Pattern = 0;
    TRect Rect; // right and bottom exclusive
    int32_t Alpha = 255;
    TDrawPath Path = TDrawPath::Plain;
    int32_t Angle255 = 0; // rotated draws only
    friend bool operator==(const TPictureDraw&, const TPictureDraw&) = default;
};
// When set, every picture draw of the routines below is also appended here.
extern std::vector<TPictureDraw>* PictureDrawLog;

// Draws inside the outermost scope are sent together when it ends, so that consecutive draws of
// one picture share a draw call.
class TDrawBatch {
  public:
    TDrawBatch();
    ~TDrawBatch();
    TDrawBatch(const TDrawBatch&) = delete;
    TDrawBatch& operator=(const TDrawBatch&) = delete;
};

// Pattern Pattern of picture Image of SystemGFX at (X, Y), at its own size; the path follows
// Settings (blend when Alpha is not 255 and AlphaBlending is on, else the hardware drawer with
// Hardware2D, else a plain copy). A pattern outside the picture draws nothing; a picture index
// outside the list raises.
void DrawImage(int32_t X, int32_t Y, int32_t Image, int32_t Pattern, int32_t Alpha);
// The same, stretched into Rect.
void DrawImageRect(const TRect& Rect, int32_t Image, int32_t Pattern, int32_t Alpha);

// One pattern by a given path, whatever Settings say (the fonts and the title band choose their own).
void DrawImagePath(const TRect& Rect, int32_t Image, int32_t Pattern, TDrawPath path, int32_t Alpha = 255);
// Pattern scaled into a W x H box centred on (CX, CY), turned by Angle255 (255 per full turn, clockwise
// for a growing angle), colour-keyed.
void DrawImageRotated(int32_t CX, int32_t CY, int32_t Image, int32_t Pattern, int32_t W, int32_t H,
                      int32_t Angle255);
// Pattern stretched into Rect, showing only what lies inside Clip.
void DrawImageClipped(const TRect& Rect, int32_t Image, int32_t Pattern, const TRect& Clip);
void FillRect2D(const TRect& Rect, uint32_t Rgb);
// The target's pixel as 0x00BBGGRR.
uint32_t ReadPixelBGR(int32_t X, int32_t Y);

// The source rectangle of a pattern (row-major); false when the pattern lies outside the picture.
bool PatternRect(const TPicture& picture, int32_t pattern, plat::Rect2D& out);
// A drawing view of a picture.
plat::Picture2D PictureView(const TPicture& picture);
// Draws a pattern of Source stretched into Rect of Target's own pixels (colour key kept), and
// marks Target changed. For pictures painted from other pictures.
void DrawPictureOnto(TPicture& Target, const TRect& Rect, const TPicture& Source, int32_t Pattern);

} // namespace kv
