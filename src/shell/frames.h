#pragma once

namespace kv {

// The frame routines of the three game states: each draws its scene and reads the player's
// controls. Filled by the main-menu, space-map and planet-view issues.
void MainMenuFrame();
void PlanetViewFrame();
void SpaceMapFrame();
// The planet view's own memory between frames back to its start.
void ResetPlanetViewFrame();

} // namespace kv
