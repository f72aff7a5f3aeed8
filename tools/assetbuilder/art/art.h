#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/picture_collection.h"

namespace ab {

// System/GFX/SystemGFX.dat (all pictures) and System/Data/systemfont0..9.dat.
void BuildPictures(const std::string& systemDir);

// All 220 pictures, in memory.
kv::TPictureList MakeAllPictures();
// The same bytes as TPictureList::Serialize, made faster.
std::vector<uint8_t> SerializePictures(const kv::TPictureList& list);

// PNG review sheets of every picture (index, size, pattern grid) and of every font (its cells and
// sample lines of the game's texts), read back from a built System folder.
void WriteContactSheets(const std::string& systemDir, const std::string& outDir);

} // namespace ab
