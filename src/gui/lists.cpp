/*
 * Draws combo boxes, their open lists and scroll bars, and registers the hit regions that go with
 * them. DrawComboList works out where the open list goes and leaves the drawing to DrawListRows;
 * both count 14 pixels to a row and must agree on it. ScrollGeometry turns a scroll range into
 * pixels for DrawScrollBar, and DragScrollThumb runs the same scale backwards, so a change to the
 * formula must be carried into the drag.
 */
#include "gui/lists.h"

#include <algorithm>

#include "core/checked.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/picture_numbers.h"
#include "gui/pictures.h"
#include "gui/widgets.h"

namespace kv {

// Takes the same parameters as DrawComboList; the items, the open flag and the position stay
// unnamed because the closed box has no use for them.
void DrawComboBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                  int32_t State, std::string_view Caption, const std::vector<std::string>&, bool, int32_t,
                  int32_t Width, int32_t Alpha) {
    TDrawBatch batch;
    DrawBarSkin(X, Y, Width, State, Alpha);
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + Width, Y + 21));
    DrawImage(X + Width - 12, Y + 8, kComboArrowPicture, 0, 255);
    const int32_t font = State == 3 ? 7 : 6;
    // The caption starts at X + 4 and is fitted to Width - 20, so it ends 4 pixels before the
    // arrow at X + Width - 12.
    DrawText(X + 4, Y + 3, FitText(Caption, Width - 20, true, font), font);
}

void DrawComboList(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                   int32_t, std::string_view, const std::vector<std::string>& Items, bool Checked,
                   int32_t Position, int32_t Width, int32_t) {
    if (!Checked || Items.empty()) return;
    const int32_t h = 14 * static_cast<int32_t>(Items.size());
    // With Y = 100, five items (h = 70) and a display 180 high, 191 is past the bottom, so the
    // list starts at 30 and ends at the top of its box.
    const int32_t top = (Y + 21 + h > DrawTarget().Height()) ? Y - h : Y + 22;
    DrawListRows(Index, Name, Parent, X, top, Width, h, Items, Position, true);
}

void DrawListRows(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                  int32_t Width, int32_t Height, const std::vector<std::string>& Items, int32_t Position,
                  bool KeepOnScreen) {
    // A long item widens the list beyond its box; the extra 8 pixels leave 4 on either side of the
    // text.
    int32_t wide = Width;
    for (const std::string& item : Items)
        wide = std::max(wide, GetTextWidth(item, 6) + 8);
    // Near the right edge the list keeps the box's right edge.
    if (KeepOnScreen && X + wide > DrawTarget().Width()) X = X + Width - wide;
    TDrawBatch batch;
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + wide, Y + Height));
    DrawImageRect(Rect(X, Y, X + wide, Y + Height), kListBackgroundPicture, 0, 255);
    for (int32_t i = 0; i < Height / 16; ++i) {
        DrawImage(X, Y + 16 * i, kListLeftBorderPicture, 0, 255);
        DrawImage(X + wide - 1, Y + 16 * i, kListRightBorderPicture, 0, 255);
    }
    // Steps of 16 can leave a remainder, so one more piece is set back from the end to cover it:
    // at Height 70 the loop's last piece starts at 48 and this one at 54.
    DrawImage(X, Y + Height - 16, kListLeftBorderPicture, 0, 255);
    DrawImage(X + wide - 1, Y + Height - 16, kListRightBorderPicture, 0, 255);
    for (int32_t i = 0; i < wide / 16; ++i) {
        DrawImage(X + 16 * i, Y, kListTopBorderPicture, 0, 255);
        DrawImage(X + 16 * i, Y + Height - 1, kListBottomBorderPicture, 0, 255);
    }
    DrawImage(X + wide - 16, Y, kListTopBorderPicture, 0, 255);
    DrawImage(X + wide - 16, Y + Height - 1, kListBottomBorderPicture, 0, 255);
    if (Position != -1) {
        for (int32_t i = 0; i < wide / 16; ++i)
            DrawImage(X + 16 * i, Y + 14 * Position, kListHighlightPicture, 0, 255);
        DrawImage(X + wide - 16, Y + 14 * Position, kListHighlightPicture, 0, 255);
    }
    const std::string rowPrefix = std::string(Name) + kListRowSuffix;
    for (int32_t k = 0; k < static_cast<int32_t>(Items.size()); ++k) {
        AddHitRegion(rowPrefix + std::to_string(k), Parent, Index,
                     Rect(X + 4, Y + 14 * k, X + 4 + wide, Y + 14 * k + 14));
        DrawText(X + 4, Y + 14 * k, Items[k], k == Position ? 0 : 6);
    }
}

// Spreads the range over the track between the two 15-pixel arrows. Length 130, Min 0, Max 9 and
// PageSize 3 give Scale 100 / 10 = 10 and a 30-pixel thumb; Position 5 puts it at 15 + 50 = 65.
// Positions above 7 are drawn as 7, where the thumb ends at 115, against the far arrow. A Max
// below Min counts as Min.
TScrollGeometry ScrollGeometry(int32_t Length, int32_t Position, int32_t Min, int32_t Max, int32_t PageSize) {
    TScrollGeometry g;
    const int32_t inner = Length - 30;
    const int32_t top = std::max(Max, Min);
    int32_t range = top - Min;
    if (range == 0) range = 1;
    g.Scale = double(inner) / (double(range) + 1.0);
    // A bar of 30 pixels or less has no room for a thumb.
    if (!(g.Scale > 0)) return g;
    int32_t p = std::max(Position, Min);
    p = std::min(p, top - PageSize + 1);
    g.ThumbLength = Trunc(PageSize * g.Scale);
    g.ThumbStart = 15 + Trunc((double(p) - Min) * g.Scale);
    return g;
}

void DrawScrollBar(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                   int32_t L, bool Vertical, int32_t Position, int32_t Min, int32_t Max, int32_t PageSize,
                   int32_t MinusState, int32_t PlusState, int32_t ThumbState) {
    const int32_t v = Vertical ? 1 : 0;
    auto state = [](int32_t s) { return (s >= 0 && s <= 3) ? s : 0; };
    // Along-axis span [a, b) of the bar as a rectangle 15 across.
    auto span = [&](int32_t a, int32_t b) {
        return Vertical ? Rect(X, Y + a, X + 15, Y + b) : Rect(X + a, Y, X + b, Y + 15);
    };
    auto at = [&](int32_t a, int32_t image, int32_t pattern) {
        DrawImage(Vertical ? X : X + a, Vertical ? Y + a : Y, image, pattern, 255);
    };
    const std::string name(Name);
    TDrawBatch batch;
    // The arrow picture holds four patterns per state, a horizontal pair and then a vertical pair:
    // the far arrow of a vertical bar in state 2 is 8 + 2 + 1 = 11.
    at(0, kScrollArrowPicture, 4 * state(MinusState) + 2 * v);
    at(L - 15, kScrollArrowPicture, 4 * state(PlusState) + 2 * v + 1);
    AddHitRegion(name + kScrollNegativeSuffix, Parent, Index, span(0, 15));
    AddHitRegion(name + kScrollPositiveSuffix, Parent, Index, span(L - 15, L));
    const int32_t inner = L - 30;
    const int32_t track = Vertical ? kVerticalScrollTrackPicture : kHorizontalScrollTrackPicture;
    if (inner > 0) {
        for (int32_t i = 0; i < inner / 16; ++i)
            at(15 + 16 * i, track, 0);
        at(L - 15 - 16, track, 0);
    }
    const TScrollGeometry g = ScrollGeometry(L, Position, Min, Max, PageSize);
    if (!(g.Scale > 0)) return;
    const int32_t ts = g.ThumbStart, t = g.ThumbLength;
    AddHitRegion(name + kScrollSelectorSuffix, Parent, Index, span(ts, ts + t));
    AddHitRegion(name + kPageUpSuffix, Parent, Index, span(15, ts));
    AddHitRegion(name + kPageDownSuffix, Parent, Index, span(ts + t, L - 15));
    const int32_t group = ThumbState == 2 ? 1 : (ThumbState == 3 ? 2 : 0);
    const int32_t thumb = Vertical ? kVerticalScrollThumbPicture : kHorizontalScrollThumbPicture;
    at(ts, thumb, 3 * group);
    // Middle pieces advance by 2 pixels between the two end caps. With an odd length the last cap
    // overlaps the piece before it, so no gap is left.
    for (int32_t i = 1; i <= t / 2 - 1; ++i)
        at(ts + 2 * i, thumb, 3 * group + 1);
    at(ts + t - 2, thumb, 3 * group + 2);
}

void DragScrollThumb(std::string_view Name, int32_t MousePos) {
    const int32_t i = FindLastGUIObject(Name);
    if (i < 0) return;
    TGUIObject& o = GUIObjects[i];
    const bool vertical = o.Kind == KindVerticalScrollBar;
    const int32_t length = vertical ? o.Height : o.Width;
    const TScrollGeometry g = ScrollGeometry(length, o.Position, o.Min, o.Max, o.PageSize);
    if (!(g.Scale > 0)) {
        o.Position = o.Min;
        return;
    }
    // The mouse marks the thumb's centre, so half its length comes off before the scale is undone.
    // On the bar of 130 pixels with Scale 10, a 30-pixel thumb and its origin at 0, a mouse at 80
    // gives (65 - 15) / 10 = 5.
    const int32_t m = MousePos - g.ThumbLength / 2;
    const int32_t origin = vertical ? o.Y : o.X;
    int32_t pos = Trunc((o.Min * g.Scale + m - origin - 15) / g.Scale);
    pos = std::min(pos, o.Max - o.PageSize + 1);
    // Min is applied last so that it wins when the page is larger than the range: Min 0, Max 2 and
    // PageSize 5 give an upper limit of -2, and the position ends at 0.
    pos = std::max(pos, o.Min);
    o.Position = pos;
}

} // namespace kv
