#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The one-line edit box and the lookups of typed characters and key names in KeyTable. The
// routines taking a name act on the last object of that name and do nothing when there is none.

void DrawEditBox(int32_t Index, std::string_view Name, std::string_view Parent, int32_t X, int32_t Y,
                 int32_t State, std::string_view Text, int32_t Min, int32_t Caret, int32_t Width,
                 int32_t Alpha);
int32_t GetCaretFromMouseX(std::string_view Name, int32_t MouseX);
int32_t GetVisibleEnd(std::string_view Name);
void MoveCaretLeft(std::string_view Name);
void MoveCaretRight(std::string_view Name);
void MoveCaretHome(std::string_view Name);
void MoveCaretEnd(std::string_view Name);
// Offset 0 deletes the character after the caret, -1 the one before it.
void DeleteEditChar(std::string_view Name, int32_t Offset);
void InsertEditText(std::string_view Name, std::string_view Text);
// The focused box's keys for this frame; each key that acts has its Down flag cleared.
void ProcessEditKeys();

bool IsCharKeyPressed();
// The lowest code down whose typed text is one character; 0 when none.
int32_t GetPressedCharKey();
std::string GetKeyChar(int32_t Key);
// The key's display name, or "KEY:" and the code for a key without one.
std::string GetKeyName(int32_t Key);

} // namespace kv
