#include "render/planet_entry.h"

#include "shell/game_window.h"

namespace kv {

void LeaveToSpaceMap() {
    GameWindow.GameState = 3;
}

} // namespace kv
