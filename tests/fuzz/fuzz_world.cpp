// world.dat: a whole valid-sized file of zeros with the input laid over it at an offset the input's
// first four bytes choose (the file is 26 MB; a fuzzer cannot grow inputs that far).
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "world/world_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> file(kv::kWorldFileSize);
    if (size < 4) return 0;
    uint32_t offset = 0;
    std::memcpy(&offset, data, 4);
    data += 4;
    size -= 4;
    offset %= uint32_t(kv::kWorldFileSize);
    // The length too is the input's: a cut file is refused as a whole.
    size_t length = kv::kWorldFileSize;
    if (offset & 1) length = offset;
    std::memset(file.data(), 0, file.size());
    // Planets of a size the loader takes, so the bytes behind the header are read too.
    for (size_t p = 0; p < kv::kPlanetCount; ++p)
        std::memcpy(file.data() + p * sizeof(kv::TPlanet) + offsetof(kv::TPlanet, Size), "\x0a\0\0\0", 4);
    std::memcpy(file.data() + offset, data, std::min<size_t>(size, file.size() - offset));
    kvfuzz::WriteFile(kvfuzz::Folder() + kv::kWorldFileName, file.data(), length);
    try {
        kv::LoadWorld(kvfuzz::Folder());
    } catch (const std::exception&) {
    }
    return 0;
}
