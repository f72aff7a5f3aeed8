#pragma once
#include "shell/game_window.h"

namespace kv {

// The display control on the real display (plat::Display), its initialise events routed to the
// main window.
IDisplayControl& PlatformDisplay();

} // namespace kv
