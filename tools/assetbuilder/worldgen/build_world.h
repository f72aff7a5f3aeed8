#pragma once
#include <string>

namespace ab {

// System/Data/world.dat, made by the game's own world builder.
void BuildWorldFile(const std::string& systemDir);

} // namespace ab
