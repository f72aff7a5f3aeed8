#pragma once
#include "core/checked.h"
#include "shell/game_window.h"

namespace kv {

// The frame routines of the three game states: each draws its scene and reads the player's
// controls. Filled by the main-menu, space-map and planet-view issues.
void MainMenuFrame();
void PlanetViewFrame();
void SpaceMapFrame();
// The planet view's own memory between frames back to its start.
void ResetPlanetViewFrame();

// Moves the space-map pointer 5 units per pixel of mouse movement, kept on the map and inside
// the part of it that the camera eye at (eyeX, eyeZ) shows on a width x height display.
void MoveSpaceMapPointer(TSpaceMapPointer& pointer, i32 deltaX, i32 deltaY, f64 eyeX, f64 eyeZ, i32 width,
                         i32 height);

} // namespace kv
