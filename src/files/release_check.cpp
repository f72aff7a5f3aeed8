#include "files/release_check.h"

namespace kv {

void UpdateReleaseCheck() {}

} // namespace kv
