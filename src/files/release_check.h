#pragma once

namespace kv {

// Advances the release check while RELEASE INFO is open in the main menu. Filled by the release
// check issue.
void UpdateReleaseCheck();

} // namespace kv
