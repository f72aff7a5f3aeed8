#include "screens/key_binding_window.h"

namespace kv {

void AssignFunctionKey(int32_t, int32_t) {}

} // namespace kv
