// PNG pictures as the picture collection stores them.
#include <vector>

#include "platform/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    try {
        plat::DecodePng(data, size, width, height, pixels);
    } catch (const std::exception&) {
        return 0;
    }
    // Each side is widened before multiplying, so large dimensions cannot overflow int; a decoded
    // picture must have exactly width times height pixels.
    if (size_t(width) * size_t(height) != pixels.size()) __builtin_trap();
    return 0;
}
