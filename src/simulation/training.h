#pragma once

namespace kv {

// The training game (filled by the training issue).

// The training game's rules into GameSetup.
void SetTrainingGameSetup();
// The player's craft and the two drone targets of the training world.
void SetupTrainingWorld();
// Checks the current objective and draws its marker, once per planet-view frame in training.
void UpdateTrainingObjectives();

} // namespace kv
