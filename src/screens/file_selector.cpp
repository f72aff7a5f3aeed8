#include "screens/file_selector.h"

namespace kv {

void DrawFileSelector() {}

} // namespace kv
