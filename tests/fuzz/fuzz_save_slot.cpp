// A whole save slot: the input is a run of patches to the six files of a real saved game, each
// a file byte (its number, mod 6; the high bit cuts the file at the offset instead), a four-byte
// offset, a two-byte length and that many bytes laid over the file there.
#include <algorithm>
#include <cstring>

#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::vector<kvfuzz::Bytes>& saved = kvfuzz::SavedGame();
    // One patch a file, each its own first 64 bytes back in place; and a cut ship list.
    std::vector<kvfuzz::Bytes> seeds(2);
    for (uint8_t file = 0; file < kv::kSaveFileCount; ++file) {
        const uint16_t n = uint16_t(std::min<size_t>(saved[file].size(), 64));
        seeds[0].push_back(file);
        seeds[0].insert(seeds[0].end(), 4, 0);
        seeds[0].push_back(uint8_t(n));
        seeds[0].push_back(uint8_t(n >> 8));
        seeds[0].insert(seeds[0].end(), saved[file].begin(), saved[file].begin() + n);
    }
    seeds[1] = {0x80, 0x70, 0x01, 0, 0, 0, 0};
    kvfuzz::WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<kvfuzz::Bytes> files = kvfuzz::SavedGame();
    while (size >= 7) {
        const uint8_t op = data[0];
        uint32_t offset;
        uint16_t length;
        std::memcpy(&offset, data + 1, 4);
        std::memcpy(&length, data + 5, 2);
        data += 7;
        size -= 7;
        kvfuzz::Bytes& file = files[size_t(op & 0x7f) % kv::kSaveFileCount];
        if (op & 0x80) {
            if (offset < file.size()) file.resize(offset);
            continue;
        }
        const size_t n = std::min<size_t>(length, size);
        if (!file.empty()) {
            offset %= uint32_t(file.size());
            std::memcpy(file.data() + offset, data, std::min<size_t>(n, file.size() - offset));
        }
        data += n;
        size -= n;
    }
    kvfuzz::LoadSlot(files);
    return 0;
}
