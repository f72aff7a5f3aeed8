/*
 * Draws a one-line text field and applies caret keys, typing and deletion to it. The state of a
 * box lives in its GUI object and is found by name on each call: Caption is the text, Position the
 * caret index and Min the first character to show. ProcessEditKeys takes keys from KeyTable for
 * the box named in InputState.FocusedEdit and passes them to the move, insert and delete routines.
 * Drawing works from the values handed to it and adjusts the scroll start for that call without
 * storing it.
 */
#include "gui/edit_box.h"

#include <algorithm>

#include "core/checked.h"
#include "gui/fonts.h"
#include "gui/gui_frame.h"
#include "gui/gui_objects.h"
#include "gui/input_state.h"
#include "gui/picture_numbers.h"
#include "gui/pictures.h"
#include "gui/widgets.h"

namespace kv {

namespace {

// The pointer leads into GUIObjects itself, so writes through it change the live box; it is null
// when no object has the name.
TGUIObject* Last(std::string_view name) {
    const int32_t i = FindLastGUIObject(name);
    return i < 0 ? nullptr : &GUIObjects[i];
}

// substr throws when the start lies past the end; clamping turns that case into an empty view.
std::string_view From(std::string_view text, int32_t start) {
    return text.substr(
        static_cast<std::size_t>(std::clamp<int32_t>(start, 0, static_cast<int32_t>(text.size()))));
}

// The first character shown: the scroll offset, moved so that the caret stays in view.
int32_t ShownStart(std::string_view text, int32_t min, int32_t caret, int32_t fitWidth) {
    // A caret of -1 means none and leaves min as it is. With min 10, caret 30 and 12 characters
    // fitting, 10 + 12 falls short of 30, so the start moves to 30 - 12 = 18.
    int32_t s = min;
    if (caret != -1 && caret < s) s = caret;
    if (caret != -1) {
        const int32_t n = CountCharsThatFit(From(text, s), fitWidth, 0);
        if (s + n < caret) s = std::max(caret - n, 0);
    }
    return s;
}

int32_t Length(const TGUIObject& o) {
    return o.Caption.Length();
}

} // namespace

void DrawEditBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                 int32_t State, std::string_view Text, int32_t Min, int32_t Caret, int32_t Width,
                 int32_t Alpha) {
    TDrawBatch batch;
    AddHitRegion(Name, Parent, Index, Rect(X, Y, X + Width, Y + 21));
    DrawBarSkin(X, Y, Width, State, Alpha);
    const int32_t s = ShownStart(Text, Min, Caret, Width - 6);
    const int32_t font = State == 3 ? 7 : 6;
    DrawText(X + 4, Y + 3, FitText(From(Text, s), Width - 6, false, font), font);
    if (Caret != -1) {
        // Only the characters between the shown start and the caret count: start 18 and caret 30
        // measure twelve characters. The width uses font 0, as ShownStart and GetCaretFromMouseX
        // do.
        const std::string_view before =
            From(Text, s).substr(0, static_cast<std::size_t>(std::max(Caret - s, 0)));
        DrawImage(X + 4 + GetTextWidth(before, 0), Y + 3, kCaretPicture, 0, 255);
    }
}

int32_t GetVisibleEnd(std::string_view Name) {
    const TGUIObject* o = Last(Name);
    if (!o) return 0;
    const std::string_view text = o->Caption.View();
    const int32_t s = ShownStart(text, o->Min, o->Position, o->Width - 8);
    return o->Min + CountCharsThatFit(From(text, s), o->Width - 6, 7);
}

int32_t GetCaretFromMouseX(std::string_view Name, int32_t MouseX) {
    const TGUIObject* o = Last(Name);
    if (!o) return 0;
    const std::string_view text = o->Caption.View();
    // The first prefix wider than this distance ends the search, and the caret goes before its
    // last character. With 7-pixel characters and a click 16 pixels in, the third prefix (21) is
    // too wide, so the caret is 2.
    const int32_t limit = MouseX - (o->X + 4);
    for (int32_t k = 1; k <= static_cast<int32_t>(text.size()); ++k)
        if (GetTextWidth(text.substr(0, k), 0) > limit) return std::max(k - 1, 0);
    // Right of the last character: the end of the text.
    return static_cast<int32_t>(text.size());
}

// Scrolling leaves up to four characters in view before the caret: with Min 10, a caret going from
// 11 to 10 sets Min to 6.
void MoveCaretLeft(std::string_view Name) {
    TGUIObject* o = Last(Name);
    if (!o) return;
    o->Position = std::max(o->Position - 1, 0);
    // The rule looks at the caret after the move.
    if (o->Min > o->Position - 1) o->Min = std::max(o->Position - 4, 0);
}

void MoveCaretRight(std::string_view Name) {
    TGUIObject* o = Last(Name);
    if (!o) return;
    // The visible end is taken with the caret before the move, compared with the caret after it.
    const int32_t end = GetVisibleEnd(Name);
    o->Position = std::min(o->Position + 1, Length(*o));
    // With Min 0 and ten characters visible, a caret going from 9 to 10 reaches the end of the
    // view and Min becomes 4, provided that more text follows.
    if (end <= o->Position && end < Length(*o)) o->Min = std::min(o->Min + 4, Length(*o));
}

void MoveCaretHome(std::string_view Name) {
    if (TGUIObject* o = Last(Name)) {
        o->Position = 0;
        o->Min = 0;
    }
}

void MoveCaretEnd(std::string_view Name) {
    if (TGUIObject* o = Last(Name)) {
        o->Position = Length(*o);
        // A text of 20 characters scrolls to 16, and one of four or fewer starts at 0.
        o->Min = std::max(Length(*o) - 4, 0);
    }
}

void DeleteEditChar(std::string_view Name, int32_t Offset) {
    TGUIObject* o = Last(Name);
    if (!o) return;
    const int32_t at = o->Position + Offset; // 0-based index of the removed character
    // With the caret at 5, offset 0 removes index 5 and offset -1 removes index 4. Backspace at
    // the start and Delete at the end fall outside this range and change nothing.
    if (at >= 0 && at < Length(*o)) {
        std::string text = o->Caption.Str();
        text.erase(static_cast<std::size_t>(at), 1);
        o->Caption = text;
    }
    if (Offset == -1) MoveCaretLeft(Name);
}

void InsertEditText(std::string_view Name, std::string_view Text) {
    TGUIObject* o = Last(Name);
    if (!o) return;
    const std::string old = o->Caption.Str();
    // A Position outside the text would make substr throw, so -1 inserts at the start.
    const std::size_t c = static_cast<std::size_t>(std::clamp<int32_t>(o->Position, 0, Length(*o)));
    o->Caption = old.substr(0, c) + std::string(Text) + old.substr(c); // cut to 255
    // This must follow the new Caption, because the caret is limited by its length and could not
    // pass a character appended at the end. It moves one place, whatever the length of Text.
    MoveCaretRight(Name);
}

bool IsCharKeyPressed() {
    return GetPressedCharKey() != 0;
}

int32_t GetPressedCharKey() {
    for (int32_t k = 0; k <= 500; ++k) {
        const TKeyState& key = KeyTable.Keys[k];
        if (key.Down && key.KeyChar.Length() == 1) return k;
    }
    return 0;
}

std::string GetKeyChar(int32_t Key) {
    return At(KeyTable.Keys, Key).KeyChar.Str();
}

std::string GetKeyName(int32_t Key) {
    const TKeyState& key = At(KeyTable.Keys, Key);
    if (key.KeyName == "[NOT DEFINED]") return "KEY:" + std::to_string(Key);
    return key.KeyName.Str();
}

void ProcessEditKeys() {
    if (InputState.FocusedEdit.Empty()) return;
    // A copy keeps the views passed below valid even if a called routine changes the focus.
    const ShortString name = InputState.FocusedEdit;
    // Keys belong to a box that exists; a stale focus must not eat game keys.
    const TGUIObject* box = Last(name.View());
    if (!box || box->Kind != KindEditBox) return;
    // Testing and clearing go together, so a key that acted here is no longer seen as down by
    // whoever reads the table next.
    auto take = [](int32_t code) {
        TKeyState& k = KeyTable.Keys[code];
        if (!k.Down) return false;
        k.Down = 0;
        return true;
    };
    if (take(37)) MoveCaretLeft(name.View());
    if (take(39)) MoveCaretRight(name.View());
    if (take(36)) MoveCaretHome(name.View());
    if (take(35)) MoveCaretEnd(name.View());
    if (IsCharKeyPressed()) {
        // One character is typed per call, the lowest code first; other character keys keep their
        // Down flag.
        const int32_t code = GetPressedCharKey();
        InsertEditText(name.View(), GetKeyChar(code));
        KeyTable.Keys[code].Down = 0;
    }
    if (take(46)) DeleteEditChar(name.View(), 0);
    if (take(8)) DeleteEditChar(name.View(), -1);
    if (take(13)) CloseGUIPopups();
}

} // namespace kv
