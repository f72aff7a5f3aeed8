#include "simulation/training.h"

namespace kv {

void SetTrainingGameSetup() {}
void SetupTrainingWorld() {}
void UpdateTrainingObjectives() {}

} // namespace kv
