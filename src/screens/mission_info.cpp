#include "screens/mission_info.h"

namespace kv {

TMissionInfo MissionInfo{};

void ClearMissionInfo() {
    MissionInfo.NewInfo = 0;
    MissionInfo.ScrollPos = 0;
    MissionInfo.RowCount = 0;
    for (ShortString& row : MissionInfo.Rows)
        row = ShortString();
}

void AddMissionBriefing() {}
void AddMissionInfo(const std::vector<std::string>&, bool, bool) {}
void AddAlienWorldObjective() {}

void DrawMissionInfoRows(int32_t) {}

} // namespace kv
