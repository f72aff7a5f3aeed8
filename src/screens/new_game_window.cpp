#include "screens/new_game_window.h"

namespace kv {

void UpdateNewGameSettings() {}

} // namespace kv
