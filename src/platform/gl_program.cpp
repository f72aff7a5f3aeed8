/*
 * Builds a GL program from two shader sources, which needs a current context. LinkProgram compiles
 * both through Compile and links them; the caller owns the program returned. A failed compile or
 * link deletes the objects made so far, then throws.
 */
#include "platform/gl_program.h"

#include <stdexcept>
#include <string>

namespace plat {

namespace {

GLuint Compile(GLenum type, const char* text, const char* what) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed so that it is a valid string even if nothing is written.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string(what) + " does not compile: " + log);
    }
    return s;
}

} // namespace

GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, what);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, what);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        throw std::runtime_error(std::string(what) + " does not link");
    }
    return program;
}

} // namespace plat
