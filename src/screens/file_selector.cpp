/*
 * Shows the save slots in a scrolling window for loading or saving. Opening it reads the header of
 * each slot into SaveSlots, and drawing works from those records alone, so they are as fresh as
 * the last opening. A first click selects a row; a second click on it puts FILE_LOAD or FILE_SAVE
 * in the GUI mailbox for the dispatcher, which reads SelectedSlot.
 */
#include "screens/file_selector.h"

#include <cstring>
#include <string_view>

#include "core/record_file.h"
#include "files/save_slots.h"
#include "gui/fonts.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "screens/gui_build.h"
#include "shell/game_window.h"
#include "world/main_state.h"

namespace kv {

TSaveSlotInfo SaveSlots[10];
int32_t SelectedSlot = -1;
uint8_t FileSelectorSaving = 0;

namespace {

constexpr const char* kWindow = "FILESELECTOR";
constexpr int32_t kRowsShown = 4;
constexpr int32_t kRowHeight = 75;

int32_t ReadI32(const uint8_t* p) {
    int32_t v = 0;
    // Copied byte by byte, since a field inside the header buffer need not be aligned for an
    // int32_t.
    std::memcpy(&v, p, sizeof v);
    return v;
}

TSaveSlotInfo ReadSlot(int32_t slot) {
    TSaveSlotInfo info;
    uint8_t header[kSaveHeaderSize];
    const std::string path = SaveSlotFolder(slot) + kSaveFileNames[kSaveHeaderFile];
    // A header that cannot be read leaves the defaults: unused, state -1 and the text "NOT
    // AVAILABLE", which DrawFileSelector tests for.
    if (!ReadRecordBytes(path, header, kSaveHeaderSize)) return info;
    info.Used = 1;
    info.SavedState = ReadI32(header + kHeaderGameState);
    const uint8_t* text = header + kHeaderSaveText;
    // The text is stored as a length byte followed by that many characters.
    info.SaveText = std::string_view(reinterpret_cast<const char*>(text + 1), text[0]);
    info.SavedWithSelection = header[kHeaderSpaceMapSelectionActive] != 0 ? 1 : 0;
    info.SavedOnAlienWorld = ReadI32(header + kHeaderCurrentPlanet) == 4 && info.SavedState == 2 ? 1 : 0;
    return info;
}

int32_t SlotPicture(const TSaveSlotInfo& s) {
    if (s.Used == 0) return 167;
    if (s.SavedState == kGameStatePlanetView) return s.SavedOnAlienWorld != 0 ? 166 : 165;
    if (s.SavedState == kGameStateSpaceMap) return s.SavedWithSelection != 0 ? 170 : 164;
    return 167;
}

// The slot under the mouse, -1 none; where two rows' bands meet the lower row wins.
int32_t HoveredSlot(int32_t x, int32_t y, int32_t top) {
    const int32_t mx = InputState.MouseX, my = InputState.MouseY;
    if (mx <= x + 20 || mx >= x + 460) return -1;
    int32_t hovered = -1;
    for (int32_t i = 0; i < kRowsShown; ++i) {
        // Rows are 75 apart but each band is 78 high: row 0 covers 29 to 106 below the window's
        // top, row 1 covers 104 to 181. At 105 both match, and the later one stays.
        const int32_t rowY = y + 30 + kRowHeight * i;
        if (my >= rowY - 1 && my <= rowY + 76) hovered = top + i;
    }
    return hovered;
}

bool IsSlot(int32_t s) {
    return s >= 0 && s < kSaveSlotCount;
}

} // namespace

void ShowFileSelector(const std::string& caption, const std::string& mode) {
    const int32_t w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();
    AddModalWindow(kWindow, w / 2 - 250, h / 2 - 220, caption, "X", 500, 380);
    CreateGUIObject(KindVerticalScrollBar, "FILEROW", 470, 30, "", "", kWindow, "", false, 16, 300);
    SetGUIMin("FILEROW", 0);
    SetGUIMax("FILEROW", kSaveSlotCount - 1);
    SetGUIPageSize("FILEROW", kRowsShown);
    SetGUIPosition("FILEROW", 0);
    AddButton("FILE_" + mode, kWindow, 275, 340, mode, 100);
    AddButton("FILECANCEL", kWindow, 385, 340, "CANCEL", 100);
    // Only one of the two buttons exists, depending on the mode, so both names are set here and
    // again when a slot is chosen.
    SetGUIDisabled("FILE_LOAD", true);
    SetGUIDisabled("FILE_SAVE", true);
    SelectedSlot = -1;
    FileSelectorSaving = mode == "SAVE" ? 1 : 0;
    for (int32_t s = 0; s < kSaveSlotCount; ++s)
        SaveSlots[s] = ReadSlot(s);
}

void DrawFileSelector() {
    const TGUIPoint p = GetGUIPos(kWindow);
    const int32_t top = GetGUIPosition("FILEROW");
    int32_t hovered = HoveredSlot(p.X, p.Y, top);
    if (!IsSlot(hovered)) hovered = -1;
    for (int32_t i = 0; i < kRowsShown; ++i) {
        const int32_t s = top + i;
        // Scrolled near the end, some rows have no slot: with top at 8 only slots 8 and 9 are
        // drawn.
        if (!IsSlot(s)) continue;
        const TSaveSlotInfo& slot = SaveSlots[s];
        const int32_t y = p.Y + 30 + kRowHeight * i;
        DrawImage(p.X + 20, y, SlotPicture(slot), 0, 255);
        DrawText(p.X + 120, y + 16, "SAVE SLOT " + std::to_string(s + 1), 9);
        DrawText(p.X + 120, y + 36,
                 slot.SaveText == "NOT AVAILABLE" ? std::string("NO GAME STORED IN THIS SAVE SLOT.")
                                                  : "GAME SAVED ON " + slot.SaveText.Str(),
                 9);
        if (s == hovered) DrawImage(p.X + 20, y - 1, 168, 0, 255);
        if (s == SelectedSlot) DrawImage(p.X + 20, y - 1, 169, 0, 255);
    }

    TInputState& in = InputState;
    if (in.LeftDown == 0 || hovered < 0 || in.PressedPart != kWindow) return;
    // Using up the press matters: otherwise the next tick would see the same press on the now
    // selected row and load or save at once.
    in.LeftDown = 0;
    if (hovered == SelectedSlot) {
        in.GUIEventName = FileSelectorSaving != 0 ? "FILE_SAVE" : "FILE_LOAD";
    } else if (SaveSlots[hovered].Used != 0 || FileSelectorSaving != 0) {
        // An empty slot can be chosen for saving but not for loading.
        SelectedSlot = hovered;
        SetGUIDisabled("FILE_LOAD", false);
        SetGUIDisabled("FILE_SAVE", false);
    }
}

void ResetFileSelector() {
    for (TSaveSlotInfo& s : SaveSlots)
        s = TSaveSlotInfo();
    SelectedSlot = -1;
    FileSelectorSaving = 0;
}

} // namespace kv
