#pragma once
#include <cstdint>

namespace kv {

// Binds key to function slot 0..10 of the KEYBOARD window. Filled by the key-binding issue.
void AssignFunctionKey(int32_t slot, int32_t key);

} // namespace kv
