/*
 * Draws the GUI's widgets from skin pictures and registers hit rectangles for them, labels
 * excepted. Corners and ends are pieces of fixed size; whole tiles and then one-pixel strips close
 * the gap between them, so a widget can take any size above its minimum. Buttons and progress bars
 * share the bar skin, check boxes and radio buttons share one tick-box drawer. Nothing is kept
 * here between calls: the caller passes position, state and text each time.
 */
#include "gui/widgets.h"

#include <algorithm>
#include <string>

#include "core/checked.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/picture_numbers.h"
#include "gui/pictures.h"

namespace kv {

namespace {

// Counts from widths below the skin's minimum would run backwards; they give no tiles.
int32_t NonNegative(int32_t v) {
    return std::max(v, 0);
}

} // namespace

// The two ends take 32 pixels each; the middle takes whole 32-pixel tiles, then single columns.
// Width 150 leaves 86: tiles at X+32 and X+64, 22 columns from X+96 to X+117, and the right end at
// X+118. Below 64 the ends overlap. State also picks the filler picture, so it must be 0 to 3.
void DrawBarSkin(int32_t X, int32_t Y, int32_t Width, int32_t State, int32_t Alpha) {
    const int32_t tiles = NonNegative((Width - 64) / 32);
    const int32_t fill = NonNegative((Width - 64) - 32 * tiles);
    TDrawBatch batch;
    DrawImage(X, Y, kBarSkinPicture, 3 * State, Alpha);
    for (int32_t i = 0; i < tiles; ++i)
        DrawImage(X + 32 + 32 * i, Y, kBarSkinPicture, 3 * State + 1, Alpha);
    for (int32_t j = 0; j < fill; ++j)
        DrawImage(X + 32 + 32 * tiles + j, Y, kBarFillerPicture + State, 1, Alpha);
    DrawImage(X + Width - 32, Y, kBarSkinPicture, 3 * State + 2, Alpha);
}

void DrawWindow(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                int32_t W, int32_t H, std::string_view Caption, int32_t State,
                std::string_view BorderIconText, int32_t Alpha) {
    // The frame is made of 32 by 24 cells. W 200 and H 100 give cols 3, remX 8, rows 2 and remY 4:
    // the top tiles end at X+128, eight filler columns reach the corner halves at X+136, and the
    // sides end at Y+76, where the bottom row starts.
    const int32_t cols = NonNegative((W - 96) / 32);
    const int32_t remX = NonNegative((W - 96) - 32 * cols);
    const int32_t rows = NonNegative((H - 48) / 24);
    const int32_t remY = NonNegative((H - 48) - 24 * rows);
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + W, Y + H));
    // State -1 means no corner button. Otherwise its region is a child of the window's, 43 pixels
    // wide and 18 high.
    if (State != -1)
        AddHitRegion(std::string(Name) + kBorderIconSuffix, Name, Index,
                     Rect(X + W - 49, Y, X + W - 6, Y + 18));

    TDrawBatch batch;
    // Top row; the corner halves are drawn also without a corner button.
    DrawImage(X, Y, kWindowFramePicture, 4, Alpha);
    for (int32_t i = 0; i < cols; ++i)
        DrawImage(X + 32 + 32 * i, Y, kWindowFramePicture, 5, Alpha);
    for (int32_t j = 0; j < remX; ++j)
        DrawImage(X + 32 + 32 * cols + j, Y, kWindowTopFillerPicture, 1, Alpha);
    // States 0, 1 and 2 take the pattern pairs 2/3, 6/7 and 10/11; other values, -1 included, take
    // 14/15.
    const int32_t corner = (State >= 0 && State <= 2) ? 4 * State + 2 : 14;
    DrawImage(X + W - 64, Y, kWindowFramePicture, corner, Alpha);
    DrawImage(X + W - 32, Y, kWindowFramePicture, corner + 1, Alpha);
    // Sides.
    for (int32_t r = 0; r < rows; ++r) {
        DrawImage(X, Y + 24 + 24 * r, kWindowFramePicture, 16, Alpha);
        DrawImage(X + W - 32, Y + 24 + 24 * r, kWindowFramePicture, 19, Alpha);
    }
    for (int32_t j = 0; j < remY; ++j) {
        DrawImage(X, Y + 24 + 24 * rows + j, kWindowLeftFillerPicture, 1, Alpha);
        DrawImage(X + W - 32, Y + 24 + 24 * rows + j, kWindowRightFillerPicture, 1, Alpha);
    }
    // Bottom row.
    DrawImage(X, Y + H - 24, kWindowFramePicture, 20, Alpha);
    // One tile more than the top row, because the bottom right corner is a single 32-pixel piece
    // where the top has two halves.
    for (int32_t i = 0; i <= cols; ++i)
        DrawImage(X + 32 + 32 * i, Y + H - 24, kWindowFramePicture, 21, Alpha);
    for (int32_t j = 0; j < remX; ++j)
        DrawImage(X + 32 + 32 * (cols + 1) + j, Y + H - 24, kWindowBottomFillerPicture, 1, Alpha);
    DrawImage(X + W - 32, Y + H - 24, kWindowFramePicture, 23, Alpha);
    // The background is opaque whatever the frame's alpha.
    DrawImageRect(Rect(X + 7, Y + 24, X + W - 6, Y + H - 8), kWindowBackgroundPicture, 0, 255);
    if (!Caption.empty()) DrawTextPlain(X + 4, Y + 4, FitText(Caption, W - 64, true, 0));
    if (State != -1) {
        const std::string text =
            BorderIconText.empty() ? std::string("OK") : FitText(BorderIconText, 20, false, 0);
        DrawTextCentered(X + W - 27, Y + 2, text, 0);
    }
}

void DrawButton(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                int32_t State, std::string_view Caption, int32_t Width, int32_t Alpha) {
    TDrawBatch batch;
    DrawBarSkin(X, Y, Width, State, Alpha);
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + Width, Y + 21));
    const int32_t font = State == 3 ? 7 : 6;
    DrawTextCentered(X + Width / 2, Y + 3, FitText(Caption, Width - 8, true, font), font);
}

void DrawLabel(int32_t X, int32_t Y, std::string_view Caption, int32_t Font, bool) {
    DrawText(X, Y, Caption, Font);
}

namespace {

void DrawTickBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                 bool Checked, int32_t State, std::string_view Caption, int32_t firstPattern) {
    TDrawBatch batch;
    // Four patterns for each kind of box: a checked radio button in State 3 gives 4 + 1 + 2 = 7.
    const int32_t pattern = firstPattern + (Checked ? 1 : 0) + (State == 3 ? 2 : 0);
    DrawImageRect(Rect(X, Y, X + 13, Y + 13), kTickBoxPicture, pattern, 255);
    // The text is measured in font 7 whatever the state, so the region does not change size with
    // State.
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + GetTextWidth(Caption, 7) + 16, Y + 13));
    DrawText(X + 16, Y - 1, Caption, State == 3 ? 7 : 0);
}

} // namespace

void DrawCheckBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                  bool Checked, int32_t State, std::string_view Caption) {
    DrawTickBox(Index, Name, Parent, X, Y, Checked, State, Caption, 0);
}

void DrawRadioButton(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                     bool Checked, int32_t State, std::string_view Caption) {
    DrawTickBox(Index, Name, Parent, X, Y, Checked, State, Caption, 4);
}

void DrawProgressBar(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                     int32_t State, int32_t Position, int32_t Min, int32_t Max, bool ShowText,
                     int32_t Width) {
    TDrawBatch batch;
    DrawBarSkin(X, Y, Width, State, 255);
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + Width, Y + 21));
    // std::clamp needs Min <= Max. A reversed range shrinks to Max alone and then counts as empty.
    if (Min > Max) Min = Max;
    Position = std::clamp(Position, Min, Max);
    // An empty range shows an empty bar instead of dividing by zero.
    const double fraction = Max == Min ? 0.0 : double(Position - Min) / double(Max - Min);
    // Two pixels stay free at either end. Width 104 at a quarter gives n = 25, columns X+2 to
    // X+26, with pattern 0 first, 2 last and 1 between; a single column gets pattern 0.
    const int32_t n = NonNegative(Trunc(fraction * (Width - 4)));
    for (int32_t i = 0; i < n; ++i)
        DrawImage(X + 2 + i, Y + 2, kProgressFillPicture, i == 0 ? 0 : (i == n - 1 ? 2 : 1), 255);
    if (ShowText) {
        const int32_t font = State == 3 ? 7 : 6;
        const std::string text = std::to_string(Trunc(fraction * 100)) + " %";
        DrawTextCentered(X + Width / 2, Y + 3, FitText(text, Width - 8, true, font), font);
    }
}

} // namespace kv
