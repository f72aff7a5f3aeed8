#pragma once
#include <string>

namespace ab {

// System/GFX/SystemGFX.dat (all pictures) and System/Data/systemfont0..9.dat.
void BuildPictures(const std::string& systemDir);

} // namespace ab
