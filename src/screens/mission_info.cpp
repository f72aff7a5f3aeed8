#include "screens/mission_info.h"

namespace kv {

TMissionInfo MissionInfo{};

void DrawMissionInfoRows(int32_t) {}

} // namespace kv
