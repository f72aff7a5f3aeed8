/*
 * Holds the one shared settings record and zeroes it again.
 */
#include "gui/settings_record.h"

namespace kv {

TSettings Settings{};

void ResetSettings() {
    Settings = TSettings{};
}

} // namespace kv
