#include "simulation/mission_state.h"

namespace kv {

void CheckMissionState() {}
void GameOver(int32_t) {}

} // namespace kv
