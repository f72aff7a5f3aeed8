#pragma once
#include <cstdint>
#include <string>

#include "core/short_string.h"

namespace kv {

// What the file selector read of one save slot's header.
struct TSaveSlotInfo {
    uint8_t Used = 0;
    int32_t SavedState = -1; // 2 planet view, 3 space map; -1 when not used
    ShortString SaveText = "NOT AVAILABLE";
    uint8_t SavedWithSelection = 0;
    uint8_t SavedOnAlienWorld = 0;
};
extern TSaveSlotInfo SaveSlots[10];
// The chosen slot, -1 none.
extern int32_t SelectedSlot;
// The open selector saves rather than loads.
extern uint8_t FileSelectorSaving;

// Opens "FILESELECTOR" with the caption, for mode "SAVE" or "LOAD", and reads the ten slots'
// headers.
void ShowFileSelector(const std::string& caption, const std::string& mode);
// Draws the four slot rows over the open file selector and takes a click on one; once a tick,
// after the GUI was drawn.
void DrawFileSelector();

// The slot records, the selection and the mode as at start.
void ResetFileSelector();

} // namespace kv
