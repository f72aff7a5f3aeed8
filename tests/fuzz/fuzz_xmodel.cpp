// .x model text: the game's own reader, then the frame search the model drawing uses.
#include <string_view>

#include "platform/xmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::XModel model;
    if (model.LoadText(std::string_view(reinterpret_cast<const char*>(data), size))) {
        for (const plat::XModel::Mesh& m : model.Meshes())
            for (uint16_t i : m.indices)
                if (i >= m.vertices.size()) __builtin_trap();
        model.FindFrame("FRAME");
    }
    return 0;
}
