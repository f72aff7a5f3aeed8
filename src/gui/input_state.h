#pragma once
#include <cstdint>

#include "core/short_string.h"

namespace kv {

// Input as the window's events record it; the main loop, the frame routines and the GUI poll it.

struct TKeyState {
    ShortString KeyChar; // the text the key types into an edit box
    ShortString KeyName; // display name, "[NOT DEFINED]" for codes without one
    uint8_t Down = 0;    // key-down to key-up; one-shot consumers clear it themselves
};

// Indexed by Windows virtual-key code 0..500.
struct TKeyTable {
    TKeyState Keys[501];
};

struct TInputState {
    int32_t MouseX = -1, MouseY = -1; // back-buffer pixels; -1 when no position is held
    int32_t PressX = -1, PressY = -1; // last button press; -1 while no button is down
    int32_t DeltaX = 0, DeltaY = 0;   // movement since the last flipped tick
    uint8_t Captured = 0;
    uint8_t Warped = 0;
    int32_t WarpX = 0, WarpY = 0;
    int32_t HeldFrames = 0;
    uint8_t LeftDown = 0, RightDown = 0;
    int32_t Wheel = 0;
    int32_t HoverRegion = -1;
    ShortString PressedPart;
    uint8_t Released = 1;
    ShortString DragPart;
    ShortString GUIEventName; // the command mailbox
    ShortString FocusedEdit;
};

struct TScreenPoint {
    int32_t X = 0, Y = 0;
};

extern TKeyTable KeyTable;
extern TInputState InputState;
extern TScreenPoint SavedCursorPos;

// Start-up contents of both records (the key-name table included).
void InitKeyTable();
void InitInputState();
// Both records and the saved cursor as at start, before InitKeyTable and InitInputState.
void ResetInputState();

} // namespace kv
