#include "files/save_slots.h"

namespace kv {

bool LoadGame(int32_t) {
    return false;
}
bool SaveGame(int32_t) {
    return false;
}

} // namespace kv
