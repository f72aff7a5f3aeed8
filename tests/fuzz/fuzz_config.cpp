// The configuration files: the input's first 48 bytes are "keyboard.dat", the rest "settings.dat";
// "window.dat" is the input's first 8 bytes, placed on a small desk of displays.
#include <algorithm>
#include <cstring>
#include <vector>

#include "files/settings.h"
#include "fuzz_support.h"
#include "platform/geometry.h"
#include "shell/game_window.h"
#include "world/main_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        kv::ResetGameWindow();
        kv::DataFolder = kvfuzz::Folder();
        return true;
    }();
    (void)once;
    const std::string& dir = kvfuzz::Folder();
    const size_t keys = std::min<size_t>(size, 48);
    kvfuzz::WriteFile(dir + "keyboard.dat", data, keys);
    kvfuzz::WriteFile(dir + "settings.dat", data + keys, size - keys);
    kvfuzz::WriteFile(dir + "window.dat", data, std::min<size_t>(size, 8));
    if (kv::LoadKeyboardAndSettings() && !kv::SettingsAreUsable(kv::Settings)) __builtin_trap();
    kv::LoadWindowPosition();

    if (size >= 16) {
        int32_t v[4];
        std::memcpy(v, data, sizeof v);
        const std::vector<plat::Rect> desk = {
            {0, 0, 1920, 1080}, {1920, -200, 1280, 1024}, {-1024, 0, 1024, 768}};
        int left = v[0], top = v[1];
        plat::ClampToDisplays(left, top, v[2], v[3], desk);
    }
    return 0;
}
