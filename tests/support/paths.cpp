#include "support/paths.h"

#include <cstdlib>
#include <filesystem>

namespace kvtest {

std::string MakeTempDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(KORVANTH_BINARY_DIR) / "test-tmp";
    // The drawing tests run twice at once, once for each place the frame may be held.
    if (const char* frame = std::getenv("KORVANTH_FRAME")) dir /= frame;
    dir /= name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

} // namespace kvtest
