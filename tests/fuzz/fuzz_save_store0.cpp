// "store0.dat" of a save slot, the ship list; the other five files are those of a real saved game.
#include <algorithm>

#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    kvfuzz::WriteSeeds({[&] { return saved[0]; }()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    std::vector<kvfuzz::Bytes> files = saved;
    files[0].assign(data, data + size);
    kvfuzz::LoadSlot(files);
    return 0;
}
