#include "screens/command_dispatcher.h"

namespace kv {

void HandleGUIEvents() {}

} // namespace kv
