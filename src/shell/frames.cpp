#include "shell/frames.h"

namespace kv {

void MainMenuFrame() {}
void PlanetViewFrame() {}
void SpaceMapFrame() {}

} // namespace kv
