#pragma once

namespace kv {

// The main menu and the game's windows. Filled by the windows issue.
void ShowMainMenu();
void ShowGameOptions();
void ShowMissionInfo();
void DrawWeaponInfo();
// Opens "SHIPCONFIG", the primary-weapon choice.
void ShowShipConfig();

} // namespace kv
