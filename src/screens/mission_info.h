#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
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

// Empties the store: no new info, scrolled to the top, every row empty. The new-row marks stay.
void ClearMissionInfo();
// Replaces the store's contents with the briefing of the rules in GameSetup. Filled by the
// mission-info issue.
void AddMissionBriefing();
// Appends paragraphs; filled by the mission-info issue.
void AddMissionInfo(const std::vector<std::string>& texts, bool openWindow, bool clearNewMarks);
// Replaces the store's contents with the alien-world objective; filled by the mission-info issue.
void AddAlienWorldObjective();

// Draws the picture rows of the open MISSION INFO window; PrevTopRow is the scroll position as it
// was before this tick's GUI pass. Filled by the mission-info issue.
void DrawMissionInfoRows(int32_t prevTopRow);

} // namespace kv
