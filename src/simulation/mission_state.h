#pragma once
#include <cstdint>

namespace kv {

// The mission rules: judge the planet just counted; end the game lost for a reason (1 too many
// planets lost, 2 the craft lost on the alien world, 3 the final attack). Filled by the mission
// rules issue.
void CheckMissionState();
void GameOver(int32_t reason);

} // namespace kv
