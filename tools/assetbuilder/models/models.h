#pragma once
#include <string>
#include <vector>

namespace ab {

// System/Data/3dobjects/*.x: every model of the game.
void BuildModels(const std::string& systemDir);
// The stems of the model files, and the .x text of one (the same bytes on every run).
std::vector<std::string> ModelStems();
std::string BuildModelText(const std::string& stem);

} // namespace ab
