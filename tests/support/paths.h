#pragma once
#include <string>

namespace kvtest {

// The System/ folder the build made (pictures, fonts, models, world).
inline std::string SystemDir() {
    return KORVANTH_SYSTEM_DIR;
}
inline std::string BuildDir() {
    return KORVANTH_BINARY_DIR;
}
inline std::string SourceDir() {
    return KORVANTH_SOURCE_DIR;
}
// A fresh empty folder for one test, in a folder of this run's own that goes when the run ends.
std::string MakeTempDir(const std::string& name);

} // namespace kvtest
