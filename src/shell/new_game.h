#pragma once

namespace kv {

// Builds a game from scratch from the rules in GameSetup: the world reloaded, the planets in
// play, their missiles armed, the alien city placed, the ships spawned and the crafts on their
// bases; ends in the space map. With showProgress a LOADING window shows each step (the caller
// clears the GUI afterwards). A missing or short world file raises GameError.
void StartNewGame(bool showProgress);

} // namespace kv
