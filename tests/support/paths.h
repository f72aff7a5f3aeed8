#pragma once
#include <string>

namespace kvtest {

// The System/ folder the build made (pictures, fonts, models, world).
inline std::string SystemDir() { return KORVANTH_SYSTEM_DIR; }
inline std::string BuildDir() { return KORVANTH_BINARY_DIR; }
inline std::string SourceDir() { return KORVANTH_SOURCE_DIR; }
// A fresh empty folder under the build tree for one test.
std::string MakeTempDir(const std::string& name);

} // namespace kvtest
