#pragma once
#include <cstdint>
#include <string>

namespace kv {

// The KEYBOARD CONFIGURATION window: a button per key function (0..10) showing its key, and the
// function's two help lines. A click makes the function wait for the next key.

void ShowKeyboardConfig();
// "[UNKNOWN]" outside 0..10.
std::string GetKeyFunctionName(int32_t func);
// The first or second help line; empty outside 0..10.
std::string GetKeyHelpText(int32_t func, bool second);
// The name of the key bound to the function; "[NOT DEFINED]" outside 0..10.
std::string GetFunctionKeyName(int32_t func);
// The bound key of function 0..10 (0 outside), and its index among the twelve bindings of
// "keyboard.dat" (-1 outside).
int32_t GetFunctionKey(int32_t func);
int32_t FunctionFileIndex(int32_t func);
// The default key of function 0..10 (0 outside).
int32_t FunctionDefaultKey(int32_t func);

// Binds key to the waiting function, called from the key-down event: Escape cancels, a key that
// another function holds asks KEYBOARD CONFLICT and binds nothing. Either way the function's
// button shows its key again and every button is enabled.
void AssignFunctionKey(int32_t func, int32_t key);

} // namespace kv
