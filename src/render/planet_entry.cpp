#include "render/planet_entry.h"

#include "world/main_state.h"

namespace kv {

void LeaveToSpaceMap() {
    GameState = kGameStateSpaceMap;
}

} // namespace kv
