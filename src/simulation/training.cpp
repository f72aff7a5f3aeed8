#include "simulation/training.h"

namespace kv {

void UpdateTrainingObjectives() {}

} // namespace kv
