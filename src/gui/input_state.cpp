/*
 * Holds the one copy of the key table, the mouse state and the saved cursor, and gives them their
 * start-up contents. InitKeyTable first marks the whole table as undefined and then overwrites the
 * codes it knows, so its default loop must stay ahead of the rest. A reset wipes the key names
 * too, so InitKeyTable has to run after it.
 */
#include "gui/input_state.h"

#include <string>

namespace kv {

TKeyTable KeyTable;
TInputState InputState;
TScreenPoint SavedCursorPos;

void ResetInputState() {
    KeyTable = TKeyTable{};
    InputState = TInputState{};
    SavedCursorPos = TScreenPoint{};
}

void InitKeyTable() {
    for (TKeyState& k : KeyTable.Keys) {
        k.KeyChar = "";
        k.KeyName = "[NOT DEFINED]";
        k.Down = 0;
    }
    auto both = [](int code, std::string_view text) {
        KeyTable.Keys[code].KeyChar = text;
        KeyTable.Keys[code].KeyName = text;
    };
    for (int c = 48; c <= 57; ++c)
        both(c, std::string(1, static_cast<char>(c)));
    for (int c = 65; c <= 90; ++c)
        both(c, std::string(1, static_cast<char>(c)));
    // Function keys get a name but no text, so they type nothing: code 112 becomes [F1] and 124
    // becomes [F13].
    for (int c = 112; c <= 124; ++c)
        KeyTable.Keys[c].KeyName = "[F" + std::to_string(c - 111) + "]";
    for (int c = 96; c <= 105; ++c)
        both(c, std::to_string(c));
    KeyTable.Keys[32].KeyChar = " ";
    KeyTable.Keys[32].KeyName = "[SPACE]";
    both(106, "*");
    both(107, "+");
    both(109, "-");
    both(110, ",");
    both(111, "/");
    both(187, "+");
    both(188, ",");
    both(189, "-");
    both(190, ".");
    // Single bytes of code page 1252.
    both(192, "\xD6"); // O with diaeresis
    both(219, "'");
    both(220, "\xA7"); // section sign
    both(221, "\xC5"); // A with ring
    both(222, "\xC4"); // A with diaeresis
    static const struct {
        int code;
        const char* name;
    } names[] = {
        {8, "[BACKSPACE]"},     {13, "[ENTER]"},    {16, "[SHIFT]"},  {17, "[CTRL]"},    {18, "[ALT]"},
        {19, "[PAUSE/BREAK]"},  {20, "[CAPSLOCK]"}, {27, "[ESCAPE]"}, {33, "[PAGE UP]"}, {34, "[PAGE DOWN]"},
        {35, "[END]"},          {36, "[HOME]"},     {37, "[LEFT]"},   {38, "[UP]"},      {39, "[RIGHT]"},
        {40, "[DOWN]"},         {45, "[INSERT]"},   {46, "[DELETE]"}, {91, "[WINDOWS]"}, {144, "[NUM LOCK]"},
        {145, "[SCROLL LOCK]"},
    };
    // KeyChar stays empty for these keys, so Enter or an arrow has a name to show but no text to
    // type.
    for (const auto& n : names)
        KeyTable.Keys[n.code].KeyName = n.name;
}

void InitInputState() {
    InputState = TInputState();
}

} // namespace kv
