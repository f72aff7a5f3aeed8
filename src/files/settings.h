#pragma once
#include <cstdint>

#include "gui/settings_record.h"

namespace kv {

// Writes every field of the defaults and nothing else (HeadNorth and the reserved bytes keep theirs).
void SetDefaultSettings(TSettings& s);

// The configuration files in the main window's data folder: "keyboard.dat" (the twelve bindings,
// 48 bytes), "settings.dat" (Settings, 64 bytes), "window.dat" (Left, Top, 8 bytes). Bytes past a
// record are ignored; a missing or short file, or values the game could never have written, count
// as a failed read. Every file error is caught here.

// True only when both files were read whole and hold usable values.
bool LoadKeyboardAndSettings();
// Writes "keyboard.dat" and then "settings.dat"; silent on failure.
void SaveKeyboardAndSettings();
// Moves the main window to the stored position (kept on a visible display) when the file exists.
void LoadWindowPosition();
void SaveWindowPosition();
// Shift held right now (recovery mode at start-up); asked of the main window's host.
bool IsShiftKeyDown();

// Whether a settings record holds only values the game can use.
bool SettingsAreUsable(const TSettings& s);

} // namespace kv
