#include "support/paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kvtest {

namespace {

namespace fs = std::filesystem;

// This run's own folder under the system's temporary folder, so that runs at once (both presets,
// one binary started twice) never share a folder; it goes when the run ends.
const fs::path& RunDir() {
    static const fs::path dir = [] {
        std::string name = (fs::temp_directory_path() / "korvanth-test-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("Cannot make a temporary folder " + name);
        return fs::path(name);
    }();
    static const struct Remove {
        ~Remove() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } remover;
    return dir;
}

} // namespace

std::string MakeTempDir(const std::string& name) {
    const fs::path dir = RunDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

} // namespace kvtest
