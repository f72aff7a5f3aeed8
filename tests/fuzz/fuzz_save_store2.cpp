// "store2.dat" of a save slot, the five planets (26 MB: the input is laid over the saved file); the other
// five files are those of a real saved game.
#include <algorithm>

#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    kvfuzz::WriteSeeds({[&] {
        // Offset 0 and the file's first bytes.
        kvfuzz::Bytes seed(4, 0);
        seed.insert(seed.end(), saved[2].begin(),
                    saved[2].begin() + std::min<size_t>(saved[2].size(), 20000));
        return seed;
    }()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    std::vector<kvfuzz::Bytes> files = saved;
    kvfuzz::Overlay(files[2], data, size);
    kvfuzz::LoadSlot(files);
    return 0;
}
