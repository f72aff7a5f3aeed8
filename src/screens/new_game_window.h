#pragma once
#include <cstdint>

namespace kv {

// The new-game window "NEWGAMESETTINGS": a level out of six presets, or CUSTOM... to choose the
// ten settings by hand. While it is open its combos are turned into GameSetup every tick.

// Creates the window collapsed, at NORMAL, and brings GameSetup and the texts in step with it.
void ShowNewGameSettings();
// Moves the window and its level row and buttons to the expanded or the collapsed layout; the
// collapsed one has the DETAILS... button.
void LayoutNewGameSettings(bool expanded);
// Each main-menu tick while the window is open: the level's preset into the combos (unless
// CUSTOM...), the combos into GameSetup, the combos enabled only for CUSTOM..., the descriptions.
void UpdateNewGameSettings();
// The preset of level 0..5 into the ten setting combos; other levels set nothing.
void SelectGameLevel(int32_t level);
// The ten combos' selections into GameSetup.
void ApplyNewGameSettings();
// The alien world is not played to its end (ALIENWORLD below HARD).
bool IsPartialGameSelected();

} // namespace kv
