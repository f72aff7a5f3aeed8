#pragma once
#include <cstdint>

namespace kv {

// The main menu (six buttons without a window) and the game's fixed windows. Every window but the
// main menu is modal; the dispatcher acts on their buttons' names.

// What SETTINGSWINDOW showed when it opened; a change of any of these rebuilds the display.
struct TSettingsAtOpen {
    int32_t ResIndex = 0;
    uint8_t FullScreen = 0;
    int32_t TextureLevel = 0;
    uint8_t NVidiaMode = 0;
};
extern TSettingsAtOpen SettingsAtOpen;

void ShowMainMenu();
void ShowGameOptions();
void ShowSettingsWindow();
// The settings window into Settings; rebuilds the display when the resolution, full screen, the
// texture level or the NVidia mode changed; writes both configuration files.
void ApplySettingsWindow();
// The RESCOMBO index of a display size, 0 for a size not in the list.
int32_t ResolutionToIndex(int32_t width, int32_t height);
// The display size of a RESCOMBO index, 640 x 480 for an index not in the list.
void IndexToResolution(int32_t index, int32_t& width, int32_t& height);
void ShowShipConfig();
void ShowWeaponInfo();
// Each tick while WEAPONINFO is open: the four weapon pictures and their texts.
void DrawWeaponInfo();
void ShowMissionInfo();

void ResetGameWindows();

} // namespace kv
