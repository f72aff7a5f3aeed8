#pragma once
#include <cstdint>

namespace kv {

// The picture collection's size: pictures 0 to 219 are all used by number. The asset builder's
// manifest makes exactly this many.
constexpr int32_t kPictureCount = 220;

// The GUI's skin, as its widgets draw it.
constexpr int32_t kWindowFramePicture = 6;         // 32 x 24 tiles of the frame and its corners
constexpr int32_t kWindowTopFillerPicture = 7;     // one column of the top edge
constexpr int32_t kWindowLeftFillerPicture = 8;    // one row of the left edge
constexpr int32_t kWindowRightFillerPicture = 9;   // one row of the right edge
constexpr int32_t kWindowBottomFillerPicture = 10; // one column of the bottom edge
constexpr int32_t kWindowBackgroundPicture = 11;   // stretched over the inside
constexpr int32_t kBarSkinPicture = 12;            // buttons, combos, edit and progress bars
constexpr int32_t kBarFillerPicture = 13;          // 13 to 16, one column by state
constexpr int32_t kComboArrowPicture = 19;
constexpr int32_t kListBackgroundPicture = 20; // stretched under the rows
constexpr int32_t kListTopBorderPicture = 21;
constexpr int32_t kListLeftBorderPicture = 22;
constexpr int32_t kListRightBorderPicture = 23;
constexpr int32_t kListBottomBorderPicture = 24;
constexpr int32_t kListHighlightPicture = 25; // the chosen row
constexpr int32_t kCaretPicture = 26;         // an edit box's caret
constexpr int32_t kTickBoxPicture = 27;       // check boxes (0 to 3), radio buttons (4 to 7)
constexpr int32_t kScrollArrowPicture = 28;   // both ends of a scroll bar
constexpr int32_t kVerticalScrollTrackPicture = 29;
constexpr int32_t kHorizontalScrollTrackPicture = 30;
constexpr int32_t kVerticalScrollThumbPicture = 31;
constexpr int32_t kHorizontalScrollThumbPicture = 33;
constexpr int32_t kProgressFillPicture = 101; // first, middle and last column

// The status icons of the tick, at the top right.
constexpr int32_t kNewInformationPicture = 192;
constexpr int32_t kFirstCountdownPicture = 204; // 204 above 240 seconds, down to 212 at 0
constexpr int32_t kLastCountdownPicture = 212;

} // namespace kv
