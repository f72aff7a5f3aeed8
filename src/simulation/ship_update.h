#pragma once

namespace kv {

// One pass over every ship per simulated tick. Filled by the ship-update issue.
void UpdateShips();

} // namespace kv
