#include "core/checked.h"
#include "gui/edit_box.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/pictures.h"
#include "render/camera.h"
#include "render/graphics3d.h"
#include "render/planet_maps.h"
#include "render/planet_scene.h"
#include "shell/game_calls.h"
#include "shell/game_window.h"
#include "simulation/alien_city.h"
#include "world/game_records.h"
#include "world/planet.h"
#include "world/ship_records.h"

namespace kv {

void TGameWindow::DXDisplayMouseMove(int32_t x, int32_t y) {
    TInputState& s = InputState;
    // Deltas add up between flipped ticks: every motion event arrives, and each carries only its
    // own part of the movement.
    if (s.MouseX != -1) {
        // WarpX cancels the cursor jump made by the previous event. Example: at x = 641 on a 1024
        // wide display the cursor is set back by 128 to 513; a real move of 2 then arrives as 515,
        // and 515 - 641 + 128 gives 2.
        s.DeltaX = CheckedAdd(s.DeltaX, x - s.MouseX + s.WarpX);
        s.DeltaY = CheckedAdd(s.DeltaY, y - s.MouseY + s.WarpY);
    }
    // The correction counts for one event only, so it is dropped as soon as it has been used.
    if (s.Warped != 0) {
        s.Warped = 0;
        s.WarpX = 0;
        s.WarpY = 0;
    }
    s.MouseX = x;
    s.MouseY = y;
    if (s.Captured == 0) return;
    // While captured, the cursor is kept within 128 pixels of the centre so that it never runs
    // into a screen edge, where motion would stop.
    const int32_t cx = DXDisplay->Width() / 2, cy = DXDisplay->Height() / 2;
    int32_t px = 0, py = 0;
    if (x > cx + 128) {
        s.Warped = 1;
        s.WarpX = 128;
        Host->CursorPos(px, py);
        Host->SetCursorPos(px - 128, py);
    }
    if (x < cx - 128) {
        s.Warped = 1;
        s.WarpX = -128;
        Host->CursorPos(px, py);
        Host->SetCursorPos(px + 128, py);
    }
    if (y > cy + 128) {
        s.Warped = 1;
        s.WarpY = 128;
        // The position is read again instead of reusing the earlier px, so in a corner this step
        // builds on the horizontal one.
        Host->CursorPos(px, py);
        Host->SetCursorPos(px, py - 128);
    }
    if (y < cy - 128) {
        s.Warped = 1;
        s.WarpY = -128;
        Host->CursorPos(px, py);
        Host->SetCursorPos(px, py + 128);
    }
}

void TGameWindow::MouseLookMove(int32_t x, int32_t y, int32_t relX, int32_t relY) {
    TInputState& s = InputState;
    // The position relative motion reports may wander over the whole window; the position kept
    // is the one a cursor set back towards the centre would have, so a drag in mouse-look never
    // reaches the buttons along the edges.
    if (s.MouseX != -1) {
        s.DeltaX = CheckedAdd(s.DeltaX, relX);
        s.DeltaY = CheckedAdd(s.DeltaY, relY);
        x = CheckedAdd(s.MouseX - s.WarpX, relX);
        y = CheckedAdd(s.MouseY - s.WarpY, relY);
    }
    s.Warped = 0;
    s.WarpX = 0;
    s.WarpY = 0;
    s.MouseX = x;
    s.MouseY = y;
    const int32_t cx = DXDisplay->Width() / 2, cy = DXDisplay->Height() / 2;
    if (x > cx + 128) s.WarpX = 128;
    if (x < cx - 128) s.WarpX = -128;
    if (y > cy + 128) s.WarpY = 128;
    if (y < cy - 128) s.WarpY = -128;
    s.Warped = s.WarpX != 0 || s.WarpY != 0;
}

void TGameWindow::DXDisplayMouseDown(TMouseButton button, int32_t x, int32_t y) {
    TInputState& s = InputState;
    // Recorded for every button, the middle one included.
    s.PressX = x;
    s.PressY = y;
    if (button == TMouseButton::Left) s.LeftDown = 1;
    if (button == TMouseButton::Right) s.RightDown = 1;
    // The hovered region comes from the last GUI pass; a window destroyed since may have taken
    // its region with it, and then nothing was under the mouse.
    if (button == TMouseButton::Left && s.HoverRegion >= 0 &&
        s.HoverRegion < static_cast<int32_t>(HitRegions.size()))
        s.PressedPart = HitRegions[static_cast<std::size_t>(s.HoverRegion)].PartName;
}

void TGameWindow::DXDisplayMouseUp(TMouseButton button, int32_t, int32_t) {
    TInputState& s = InputState;
    // The press position is cleared for all buttons, but only a left or right release goes on to
    // end the press and the drag below.
    s.PressX = -1;
    s.PressY = -1;
    // The middle button is no button of the GUI's: it must not end a left press.
    if (button == TMouseButton::Middle) return;
    if (button == TMouseButton::Left) s.LeftDown = 0;
    if (button == TMouseButton::Right) s.RightDown = 0;
    s.PressedPart = "";
    s.Released = 1;
    s.DragPart = "";
    s.HeldFrames = 0;
}

void TGameWindow::FormKeyDown(int32_t key) {
    if (key < 0 || key > 500) return; // outside the table; the platform never sends these
    KeyTable.Keys[key].Down = 1;
    if (AwaitedKeySlot != -1) {
        // The key is already marked as down at this point. The slot is cleared after the call, so
        // a single press is assigned and later keys act normally.
        Calls->AssignFunctionKey(AwaitedKeySlot, key);
        AwaitedKeySlot = -1;
    }
}

void TGameWindow::FormKeyUp(int32_t key) {
    if (key < 0 || key > 500) return;
    KeyTable.Keys[key].Down = 0;
}

void TGameWindow::FormMouseWheelDown() {
    // Holds a direction, not a sum: several notches between two frames count as one, and the
    // latest decides.
    InputState.Wheel = -1;
}
void TGameWindow::FormMouseWheelUp() {
    InputState.Wheel = 1;
}

void TGameWindow::FormDeactivate() {
    // Clears the whole table, since any key may have been down when the focus went.
    for (TKeyState& k : KeyTable.Keys)
        k.Down = 0;
    InputState.LeftDown = 0;
    InputState.RightDown = 0;
}

void CaptureMouse() {
    TGameWindow& w = GameWindow;
    TInputState& s = InputState;
    s.GUIEventName = "";
    // Off while the cursor is centred, so that a move event caused by this does not start a
    // set-back of its own. The deltas and the last position are reset afterwards to discard that
    // jump.
    s.Captured = 0;
    w.Host->SetCursorPos(w.Host->Left() + w.DXDisplay->Width() / 2,
                         w.Host->Top() + w.DXDisplay->Height() / 2);
    s.Captured = 1;
    s.DeltaX = 0;
    s.DeltaY = 0;
    s.MouseX = -1;
    s.MouseY = -1;
    w.Host->SetCursorVisible(false);
    if (w.RelativeMouseLook) w.Host->SetRelativeMouse(true);
}

void ReleaseMouse() {
    TGameWindow& w = GameWindow;
    TInputState& s = InputState;
    s.GUIEventName = "";
    s.Captured = 0;
    s.DeltaX = 0;
    s.DeltaY = 0;
    s.MouseX = -1;
    s.MouseY = -1;
    // Undoes CaptureMouse, leaving relative mode before the cursor is shown. It may also run with
    // nothing captured, as FormCreate does to begin from a known state.
    if (w.RelativeMouseLook) w.Host->SetRelativeMouse(false);
    w.Host->SetCursorVisible(true);
}

void StoreMousePos() {
    // There is one saved position, so a second store replaces the first and RestoreMousePos
    // returns to the latest.
    GameWindow.Host->CursorPos(SavedCursorPos.X, SavedCursorPos.Y);
}
void RestoreMousePos() {
    GameWindow.Host->SetCursorPos(SavedCursorPos.X, SavedCursorPos.Y);
}

} // namespace kv
