// The picture collection file, and the pattern arithmetic drawing does with what it holds.
#include <vector>

#include "gui/picture_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv::TPictureList list;
    try {
        list.Deserialize(std::vector<uint8_t>(data, data + size), "fuzz");
    } catch (const std::exception&) {
        return 0;
    }
    for (int32_t i = 0; i < list.Count(); ++i) {
        const kv::TPicture& p = list.Item(i);
        if (size_t(p.Width) * size_t(p.Height) != p.Pixels.size()) __builtin_trap();
        (void)p.PatternCount();
    }
    return 0;
}
