#include "files/text_render_check.h"

namespace kv {

void DetectTextRenderMode() {}

} // namespace kv
