#include "support/paths.h"

#include <filesystem>

namespace kvtest {

std::string MakeTempDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(KORVANTH_BINARY_DIR) / "test-tmp" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

} // namespace kvtest
