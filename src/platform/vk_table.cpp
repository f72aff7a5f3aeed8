/*
 * Translates between SDL keys and Windows virtual-key codes in both directions. Letters and digits
 * are computed from the keycode, and everything else is searched for in one table of scancodes
 * that both functions share. The table's order matters: several scancodes may give one code, and
 * the reverse search returns the first of them.
 */
#include "platform/vk_table.h"

#include <SDL2/SDL.h>

namespace plat {

namespace {

// One row of the table, read from scancode to vk for real keys and from vk to scancode for
// injected ones. Where a code occurs twice, the row meant for injection must stand first: 13 gives
// Return, not the keypad's Enter, and 16 gives the left Shift.
struct ScanEntry {
    SDL_Scancode scancode;
    int vk;
};

// Everything but letters and digits, by key position.
constexpr ScanEntry kByScancode[] = {
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},
    {SDL_SCANCODE_F14, 125},
    {SDL_SCANCODE_F15, 126},
    {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_F17, 128},
    {SDL_SCANCODE_F18, 129},
    {SDL_SCANCODE_F19, 130},
    {SDL_SCANCODE_F20, 131},
    {SDL_SCANCODE_F21, 132},
    {SDL_SCANCODE_F22, 133},
    {SDL_SCANCODE_F23, 134},
    {SDL_SCANCODE_F24, 135},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    // Punctuation by position, Nordic assignment.
    {SDL_SCANCODE_RIGHTBRACKET, 186}, // right of the key right of P; has no name
    {SDL_SCANCODE_MINUS, 187},        // first right of 0: "+"
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_SLASH, 189}, // "-"
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_BACKSLASH, 191},
    {SDL_SCANCODE_NONUSHASH, 191},   // the same key as reported by some keyboards
    {SDL_SCANCODE_SEMICOLON, 192},   // right of L: "Ö"
    {SDL_SCANCODE_EQUALS, 219},      // second right of 0
    {SDL_SCANCODE_GRAVE, 220},       // left of 1: "§"
    {SDL_SCANCODE_LEFTBRACKET, 221}, // right of P: "Å"
    {SDL_SCANCODE_APOSTROPHE, 222},  // right of Ö: "Ä"
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

} // namespace

int VirtualKeyFromSdl(int scancode, int keycode) {
    // The keycode is tested before the position, so a key that types M in the active layout gives
    // 77 even if it sits where the table has punctuation.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    // Keypad digits have keycodes of their own outside this range, so they fall through to the
    // table and become 96 to 105.
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    for (const ScanEntry& e : kByScancode)
        if (e.scancode == scancode) return e.vk;
    return -1;
}

// Chosen so that VirtualKeyFromSdl turns the pair back into vk. When the result is false, scancode
// and keycode are left as they were.
bool SdlKeyForVirtualKey(int vk, int& scancode, int& keycode) {
    if (vk >= 'A' && vk <= 'Z') {
        scancode = SDL_SCANCODE_A + (vk - 'A');
        keycode = SDLK_a + (vk - 'A');
        return true;
    }
    if (vk >= '0' && vk <= '9') {
        // SDL numbers the digit scancodes 1 to 9 and then 0, so 0 needs its own case; '7' is
        // SDL_SCANCODE_1 plus 6. The keycodes run from 0 to 9 and need none.
        scancode = vk == '0' ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + (vk - '1');
        keycode = SDLK_0 + (vk - '0');
        return true;
    }
    for (const ScanEntry& e : kByScancode) {
        // The first row with this code wins, so 191 gives the backslash key and never the later
        // NONUSHASH row.
        if (e.vk != vk) continue;
        scancode = e.scancode;
        // The keycode of an unshifted US layout, which never is a letter or digit here.
        keycode = SDL_SCANCODE_TO_KEYCODE(e.scancode);
        return true;
    }
    return false;
}

} // namespace plat
