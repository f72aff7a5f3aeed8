#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/short_string.h"

namespace kv {

// The texts of the MISSION INFO window; a save slot's "store5.dat" holds it byte for byte.
struct TMissionInfo {
    uint8_t NewInfo; // rows were added since the window was last opened or the store cleared
    uint8_t Reserved1[3];
    int32_t ScrollPos;
    int32_t RowCount; // 0..500
    ShortString Rows[501];
    uint8_t RowNew[501];
    uint8_t Reserved128769[3];
};
static_assert(sizeof(TMissionInfo) == 128772);
static_assert(offsetof(TMissionInfo, ScrollPos) == 4);
static_assert(offsetof(TMissionInfo, RowCount) == 8);
static_assert(offsetof(TMissionInfo, Rows) == 12);
static_assert(offsetof(TMissionInfo, RowNew) == 128268);
static_assert(offsetof(TMissionInfo, Reserved128769) == 128769);

extern TMissionInfo MissionInfo;

// Everything as at start, the new-row marks included.
void ResetMissionInfo();
// Empties the store: no new info, scrolled to the top, every row empty. The new-row marks stay.
void ClearMissionInfo();
// Word-wraps text into rows from row on, at most width pixels of font 0 each: "<br>" gives an
// empty row, a picture tag a row of its own followed by empty rows for the picture's height.
// RowCount becomes the row after the last one written, 500 at most.
void WrapMissionInfoText(int32_t row, std::string_view text, int32_t width);
// Appends paragraphs (each cut to 255 characters) as new rows and scrolls the window to them.
void AddMissionInfo(const std::vector<std::string>& texts, bool openWindow, bool clearNewMarks);
// The picture number of a "<img id=N>" tag in text, -1 when there is none.
int32_t ParseImageId(std::string_view text);
// Replaces the store's contents with the briefing of the rules in GameSetup.
void AddMissionBriefing();
// Replaces the store's contents with the alien-world objective.
void AddAlienWorldObjective();

// Fills the row labels of the open MISSION INFO window and draws its pictures; prevTopRow is the
// scroll position as it was before this tick's GUI pass, which placed the labels on screen.
void DrawMissionInfoRows(int32_t prevTopRow);

} // namespace kv
