#pragma once
#include "core/checked.h"

namespace kv {

// Chooses, stores and reserves an alien's next target cell: a ring round the fallen city's
// shield, a random cell for infiltrators, the nearest building, tree or station for destroyers
// on a home planet (a random cell on the alien world). Drones and crafts keep theirs.
void ChooseTargetCell(i32 ship);

} // namespace kv
