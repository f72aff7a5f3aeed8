#pragma once

namespace kv {

// Keeps the new-game window's texts in step with its settings, each main-menu tick it is open.
// Filled by the new-game window issue.
void UpdateNewGameSettings();

} // namespace kv
