#pragma once
#include <cstdint>

namespace kv {

// The ten save slots under "System/Saved Games/". Filled by the save-slot issue.

// Loads slot 0..9; false when its files cannot be read or are of an unknown format.
bool LoadGame(int32_t slot);
// Saves the game into slot 0..9; false when it could not be written.
bool SaveGame(int32_t slot);

} // namespace kv
