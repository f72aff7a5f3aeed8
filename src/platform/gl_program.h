#pragma once
#include "platform/gl.h"

namespace plat {

// Compiles and links a vertex and a fragment shader; raises std::runtime_error naming what
// (e.g. "3D shader") with the driver's log when either fails.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* what);

} // namespace plat
