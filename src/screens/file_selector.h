#pragma once

namespace kv {

// Draws the slot pictures and texts of the open file selector. Filled by the save-slot issue.
void DrawFileSelector();

} // namespace kv
