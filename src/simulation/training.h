#pragma once

namespace kv {

// The training game's objectives (filled by the training issue).

// Checks the current objective and draws its marker, once per planet-view frame in training.
void UpdateTrainingObjectives();

} // namespace kv
