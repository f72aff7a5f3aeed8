#pragma once

namespace kvtest {

// Every module's game state back to where the program starts, through each module's own reset;
// loaded data (pictures, fonts, models, the 3D device) stays. Every fixture calls it first.
void ResetAllGameState();

} // namespace kvtest
