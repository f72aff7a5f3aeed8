#pragma once
#include <cstdint>

namespace kv {

// Builds a game from scratch from the rules in GameSetup: the world reloaded, the planets in
// play, their missiles armed, the alien city placed, the ships spawned and the crafts on their
// bases; ends in the space map. With showProgress a LOADING window shows each step (the caller
// clears the GUI afterwards). A missing or short world file raises GameError.
void StartNewGame(bool showProgress);
// Every craft on a planet landed on its planet's base parts, the first on part 0, then 1 and so on
// up to part 4, each facing a random way.
void PutCraftsOnBases();

// The modal "LOADING" window, centred on the display, with its "PROGE" bar running from 0 to
// maxPosition and standing at 0.
void CreateLoadingWindow(int32_t maxPosition);
// One frame while the set-up blocks the loop: "PROGE" at position, the back buffer black, the GUI
// drawn, the frame shown.
void ShowProgressStep(int32_t position);

} // namespace kv
