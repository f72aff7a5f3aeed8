#pragma once
// OpenGL 3.3 core entry points, called directly (libOpenGL dispatches to the current context).
// Platform code only.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <GL/glext.h>
