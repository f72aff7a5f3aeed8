#pragma once

namespace kv {

// Climbs and homes the launched defence missiles, once per simulated tick. Filled by the
// defence-missile issue.
void UpdateDefenceMissiles();

} // namespace kv
