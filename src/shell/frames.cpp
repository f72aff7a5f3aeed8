#include "shell/frames.h"

namespace kv {

void MainMenuFrame() {}
void SpaceMapFrame() {}

} // namespace kv
