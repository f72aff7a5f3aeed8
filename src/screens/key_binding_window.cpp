/*
 * Shows and changes the key bindings through one table that links each function number to its
 * name, default, help lines and the global variable holding its key. ShowKeyboardConfig builds a
 * row of widgets per function and puts the function number into their names. AssignFunctionKey
 * later uses the same number to store a key and refresh that row's button. Bindings are written
 * straight into the global variables, so they take effect before APPLY is pressed.
 */
#include "screens/key_binding_window.h"

#include <array>

#include "gui/edit_box.h"
#include "gui/gui_objects.h"
#include "screens/command_dispatcher.h"
#include "screens/gui_build.h"
#include "shell/game_window.h"
#include "world/main_state.h"

namespace kv {

namespace {

// Binding points at the live variable, so reads through the table show its present value and the
// table itself can stay constant.
struct TKeyFunction {
    const char* Name;
    int32_t DefaultKey;
    int32_t* Binding;
    int32_t FileIndex; // place among the twelve bindings of "keyboard.dat"
    const char* Help1;
    const char* Help2;
};

// A row's position is the function number used by the getters and the SETKEY widget names.
// FileIndex is separate and doesn't follow that order: FIRE is function 4 but has place 7 in the
// file, and no row uses place 4. Moving a row therefore renumbers its function but not its place
// in the file.
const std::array<TKeyFunction, 11> kFunctions = {{
    {"ROTATE ANTICLOCKWISE", 37, &KeyRotateAnticlockwise, 0,
     "LEFT, This button turns your hover craft anticlockwise.",
     "  - You can also rotate your ship anticlockwise by moving mouse left."},
    {"ROTATE CLOCKWISE", 39, &KeyRotateClockwise, 1, "RIGHT, This button turns your hover craft clockwise.",
     "  - You can also rotate your ship clockwise by moving mouse right."},
    {"ROTATE DOWN", 38, &KeyRotateDown, 2, "UP, This button turns nose of your hover craft down.",
     "  - You can also turn nose of your hover craft by moving mouse down."},
    {"ROTATE UP", 40, &KeyRotateUp, 3, "DOWN, This button turns nose of your hover craft up.",
     "  - You can also turn nose of your hover craft by moving mouse up."},
    {"FIRE", 17, &KeyFire, 7, "FIRE, Fires single pellet from your ship.",
     "  - You can also fire by clicking left mouse button."},
    {"THRUST", 32, &KeyThrust, 6, "THRUST, This button thrusts you ship.",
     "  - You can also thrust by clicking right mouse button."},
    {"LOCK TARGET", 84, &KeyLockTarget, 5, "LOCK, This button locks defence missile to the closest enemy.",
     "  - Targeting arrow is shown when target is locked, use LAUNCH-key to launch missile."},
    {"LAUNCH MISSILE", 77, &KeyLaunchMissile, 8, "LAUNCH, Launch defence missile.",
     "  - Missile must be locked first by using LOCK-key."},
    {"TRANSPORT ALIEN", 82, &KeyTransport, 9,
     "TRANSPORT, You can transport aliens from crashed UFO to you gargo bay.",
     "  - You must hover in place near enemy before this operation can be executed."},
    {"SHOW GENERIC INFO", 16, &KeyInfo, 10, "INFO, Shows generic on screen display.",
     "  - If you want to see generic info all the time you can adjust in from the settings."},
    {"SHOW MISSION BRIEFING", 112, &KeyComputer, 11, "COMPUTER, Shows mission briefing.",
     "  - New mission objectives and guidance is shown here."},
}};

// The one range check for the public functions; they turn nullptr into their own fallback value.
// Its upper bound of 10 and the loops to 10 must change together with the size of the table.
const TKeyFunction* Function(int32_t func) {
    return func >= 0 && func <= 10 ? &kFunctions[static_cast<std::size_t>(func)] : nullptr;
}

void EnableKeyButtons() {
    // These names must match the ones ShowKeyboardConfig creates, SETKEY0 to SETKEY10.
    for (int32_t n = 0; n <= 10; ++n)
        SetGUIDisabled("SETKEY" + std::to_string(n), false);
    SetGUIDisabled("KEYBOARDOK", false);
}

} // namespace

std::string GetKeyFunctionName(int32_t func) {
    const TKeyFunction* f = Function(func);
    return f ? f->Name : "[UNKNOWN]";
}

std::string GetKeyHelpText(int32_t func, bool second) {
    const TKeyFunction* f = Function(func);
    if (!f) return "";
    return second ? f->Help2 : f->Help1;
}

int32_t GetFunctionKey(int32_t func) {
    const TKeyFunction* f = Function(func);
    return f ? *(f->Binding) : 0;
}

int32_t FunctionFileIndex(int32_t func) {
    const TKeyFunction* f = Function(func);
    return f ? f->FileIndex : -1;
}

int32_t FunctionDefaultKey(int32_t func) {
    const TKeyFunction* f = Function(func);
    return f ? f->DefaultKey : 0;
}

std::string GetFunctionKeyName(int32_t func) {
    if (!Function(func)) return "[NOT DEFINED]";
    return GetKeyName(GetFunctionKey(func));
}

void ShowKeyboardConfig() {
    const int32_t w = GameWindow.DXDisplay->Width(), h = GameWindow.DXDisplay->Height();
    constexpr const char* kWindow = "KEYBOARDCONFIG";
    // Half the window's size is taken off the display's centre: at 800 x 600 the corner lands at
    // 100, 100.
    AddModalWindow(kWindow, w / 2 - 300, h / 2 - 200, "KEYBOARD CONFIGURATION", "OK", 600, 400);
    for (int32_t n = 0; n <= 10; ++n) {
        // Rows are 28 pixels apart, which puts the last key button at 280 + 35 = 315, above APPLY
        // at 360.
        const int32_t y = 28 * n;
        const std::string num = std::to_string(n);
        AddButton("SETKEY" + num, kWindow, 20, y + 35, GetFunctionKeyName(n), 120);
        AddLabel("KEY_A" + num, kWindow, 150, y + 33, GetKeyHelpText(n, false), 440);
        AddLabel("KEY_B" + num, kWindow, 150, y + 45, GetKeyHelpText(n, true), 90);
    }
    AddButton("KEYBOARDOK", kWindow, 480, 360, "APPLY", 100);
}

void AssignFunctionKey(int32_t func, int32_t key) {
    const TKeyFunction* target = Function(func);
    // An unknown function leaves everything untouched, including the disabled state of the
    // buttons.
    if (!target) return;
    if (key != 27) {
        int32_t conflict = -1;
        // The function itself is left out of the search, so pressing the key it already has is no
        // conflict and simply stores it again.
        for (int32_t i = 0; i <= 10; ++i)
            if (i != func && GetFunctionKey(i) == key) conflict = i;
        if (conflict >= 0)
            ShowQueryWindow("KEYBOARD CONFLICT",
                            "THIS KEY IS ALREADY USED IN " + GetKeyFunctionName(conflict) +
                                " FUNCTION, PLEASE CHANGE THAT KEY FIRST.",
                            "", "OK");
        else
            *(target->Binding) = key;
    }
    // Reads the binding back instead of using key, so after Escape or a conflict the button shows
    // the old key.
    SetGUICaption("SETKEY" + std::to_string(func), GetFunctionKeyName(func));
    EnableKeyButtons();
}

} // namespace kv
