/*
 * Checks the translation of an SDL key, given as scancode and keycode, into a numeric virtual-key
 * code, and the way back. A table of expected codes goes through VirtualKeyFromSdl row by row; a
 * second test then sweeps the whole scancode range and the codes 0 to 255. The rows show which
 * half of the pair decides: letters follow the keycode, so they move with the layout, while the
 * punctuation keys follow the position. Neither test keeps state, so rows and tests can run in any
 * order.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/vk_table.h"

namespace {

// One expected translation. Both halves of the SDL key are given because neither is enough alone:
// the Q position gives 65 with the keycode of A, but -1 with that of a quote.
struct KeyCase {
    // Printed when the row fails, so it should tell apart rows that share a scancode or a code.
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    // The expected code, or -1 where the key has no mapping. Several keys may share one: both
    // shifts give 16, and return and keypad enter give 13.
    int vk;
};

// Keycodes as a Nordic layout reports them where they matter (the punctuation keys report their
// characters, which are no letters), else the US ones.
const KeyCase kKeys[] = {
    {"A", SDL_SCANCODE_A, SDLK_a, 65},
    {"Z", SDL_SCANCODE_Z, SDLK_z, 90},
    {"letter by keycode, not position (AZERTY A on the Q key)", SDL_SCANCODE_Q, SDLK_a, 65},
    {"0", SDL_SCANCODE_0, SDLK_0, 48},
    {"9", SDL_SCANCODE_9, SDLK_9, 57},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 112},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 123},
    {"F13", SDL_SCANCODE_F13, SDLK_F13, 124},
    {"F24", SDL_SCANCODE_F24, SDLK_F24, 135},
    {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, 96},
    {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
    {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 106},
    {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 107},
    {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 109},
    {"keypad ,", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 110},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 111},
    {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13},
    {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
    {"tab", SDL_SCANCODE_TAB, SDLK_TAB, 9},
    {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
    {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 16},
    {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 16},
    {"left ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17},
    {"right ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 17},
    {"left alt", SDL_SCANCODE_LALT, SDLK_LALT, 18},
    {"alt gr", SDL_SCANCODE_RALT, SDLK_RALT, 18},
    {"pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 19},
    {"caps lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 20},
    {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 32},
    {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
    {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 34},
    {"end", SDL_SCANCODE_END, SDLK_END, 35},
    {"home", SDL_SCANCODE_HOME, SDLK_HOME, 36},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
    {"up", SDL_SCANCODE_UP, SDLK_UP, 38},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, 40},
    {"print screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 44},
    {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 45},
    {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
    {"left windows", SDL_SCANCODE_LGUI, SDLK_LGUI, 91},
    {"right windows", SDL_SCANCODE_RGUI, SDLK_RGUI, 92},
    {"menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 93},
    {"num lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 144},
    {"scroll lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 145},
    {"right of L (O with diaeresis)", SDL_SCANCODE_SEMICOLON, 0xF6, 192},
    {"right of that (A with diaeresis)", SDL_SCANCODE_APOSTROPHE, 0xE4, 222},
    {"right of P (A with ring)", SDL_SCANCODE_LEFTBRACKET, 0xE5, 221},
    {"left of 1 (section sign)", SDL_SCANCODE_GRAVE, 0xA7, 220},
    {"first right of 0 (+)", SDL_SCANCODE_MINUS, SDLK_PLUS, 187},
    {"second right of 0", SDL_SCANCODE_EQUALS, 0xB4, 219},
    {"comma", SDL_SCANCODE_COMMA, SDLK_COMMA, 188},
    {"period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, 190},
    {"slash position (-)", SDL_SCANCODE_SLASH, SDLK_MINUS, 189},
    {"backslash position", SDL_SCANCODE_BACKSLASH, SDLK_QUOTE, 191},
    {"key beside left shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 226},
    {"right of A with ring (no name)", SDL_SCANCODE_RIGHTBRACKET, 0xA8, 186},
    {"US semicolon keeps the Nordic code", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 192},
    {"unmapped: keypad =", SDL_SCANCODE_KP_EQUALS, SDLK_KP_EQUALS, -1},
    {"unmapped: mute", SDL_SCANCODE_MUTE, SDLK_MUTE, -1},
    {"unmapped: a letter keycode is needed for letter positions", SDL_SCANCODE_Q, SDLK_QUOTE, -1},
    {"unmapped: unknown", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, -1},
};

// EXPECT rather than ASSERT, so one run reports all the wrong rows.
TEST(VirtualKeyTable, MapsEachKeyAsTheKeyNamesExpect) {
    for (const KeyCase& c : kKeys)
        EXPECT_EQ(plat::VirtualKeyFromSdl(c.scancode, c.keycode), c.vk) << c.what;
}

TEST(VirtualKeyTable, NoKeyGivesACodeOutsideTheKeyTableAndInjectionRoundTrips) {
    // Every scancode with its US keycode: the codes stay below 256, and each produced code can be
    // injected as an SDL key that maps back to it.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        int vk = plat::VirtualKeyFromSdl(sc, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc)));
        // Only the upper bound is tested here, so the -1 of an unmapped key passes as well.
        EXPECT_LT(vk, 256) << "scancode " << sc;
    }
    // The round trip starts from the code, not from the scancode, because the mapping is many to
    // one: 17 comes from either ctrl key, so a scancode need not come back as itself.
    for (int vk = 0; vk < 256; ++vk) {
        // Declared inside the loop so that no key from an earlier code can carry over into this
        // one.
        int sc = 0, kc = 0;
        // Codes without an SDL key are passed over.
        if (!plat::SdlKeyForVirtualKey(vk, sc, kc)) continue;
        EXPECT_EQ(plat::VirtualKeyFromSdl(sc, kc), vk) << "vk " << vk;
    }
    int sc = 0, kc = 0;
    // 108 lies in the gap between keypad + (107) and keypad - (109).
    EXPECT_FALSE(plat::SdlKeyForVirtualKey(108, sc, kc)); // no key makes the keypad separator
}

} // namespace
