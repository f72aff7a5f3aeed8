#pragma once
#include <string>

namespace ab {

// System/Data/3dobjects/*.x: every model of the game.
void BuildModels(const std::string& systemDir);

} // namespace ab
