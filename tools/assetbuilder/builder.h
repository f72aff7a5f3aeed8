#pragma once
#include <string>
#include <vector>

namespace ab {

// Writes every data file of the game into the System folder given, making it and its GFX, Data,
// Data/3dobjects and "Saved Games" folders when missing. Raises std::exception on failure.
void BuildAll(const std::string& systemDir);
// Every file BuildAll writes, as paths under systemDir.
std::vector<std::string> BuildOutputs(const std::string& systemDir);
// Builds everything again when any of those files is missing; true when it built.
bool BuildMissing(const std::string& systemDir);

} // namespace ab
