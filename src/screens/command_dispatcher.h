#pragma once

namespace kv {

// Acts on the command mailbox once per tick; may change the game state, start or load a game,
// re-apply the display mode or request quit. Filled by the dispatcher issue.
void HandleGUIEvents();

} // namespace kv
