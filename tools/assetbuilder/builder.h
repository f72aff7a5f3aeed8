#pragma once
#include <string>

namespace ab {

// Writes every data file of the game into the System folder given, making it and its GFX, Data,
// Data/3dobjects and "Saved Games" folders when missing. Raises std::exception on failure.
void BuildAll(const std::string& systemDir);

} // namespace ab
