/*
 * Holds the shell's shared input globals and resets the input state.
 */
#include "shell/input_state.h"

namespace kv {

TKeyTable KeyTable;
TInputState InputState;
TScreenPoint SavedCursorPos;

void InitKeyTable() {}
void InitInputState() { InputState = TInputState(); }

} // namespace kv
