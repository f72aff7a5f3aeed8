#pragma once
#include <cstdlib>
#include <cstring>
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
// A picture a test leaves in the build folder for review: the OpenGL frame's run, which runs beside
// the in-memory one, writes its own.
inline std::string ReviewPicture(const std::string& name) {
    const char* frame = std::getenv("KORVANTH_FRAME");
    const bool opengl = frame && std::strcmp(frame, "opengl") == 0;
    return BuildDir() + "/" + name + (opengl ? "-opengl" : "") + ".png";
}
// A fresh empty folder for one test, in a folder of this run's own that goes when the run ends.
std::string MakeTempDir(const std::string& name);

} // namespace kvtest
