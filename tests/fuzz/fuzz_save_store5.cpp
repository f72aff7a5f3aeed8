// "store5.dat" of a save slot, the mission-info store (larger than an input: laid over the saved file); the
// other five files are those of a real saved game.
#include <algorithm>

#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    kvfuzz::WriteSeeds({[&] {
        // Offset 0 and the file's first bytes.
        kvfuzz::Bytes seed(4, 0);
        seed.insert(seed.end(), saved[5].begin(),
                    saved[5].begin() + std::min<size_t>(saved[5].size(), 20000));
        return seed;
    }()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    std::vector<kvfuzz::Bytes> files = saved;
    kvfuzz::Overlay(files[5], data, size);
    kvfuzz::LoadSlot(files);
    return 0;
}
