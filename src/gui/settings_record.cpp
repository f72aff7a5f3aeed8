#include "gui/settings_record.h"

namespace kv {

TSettings Settings{};

} // namespace kv
