#include "screens/game_windows.h"

namespace kv {

void ShowMainMenu() {}
void ShowGameOptions() {}
void ShowMissionInfo() {}
void DrawWeaponInfo() {}
void ShowShipConfig() {}

} // namespace kv
