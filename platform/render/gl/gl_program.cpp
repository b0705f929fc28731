/*
 * Builds a GLSL program from a vertex and a fragment source and owns the GL object for its
 * lifetime. Compile and link errors go to the log with the driver's text, and the caller gets
 * false.
 */
#include "platform/render/gl/gl_program.h"

#include <vector>

#include "platform/core/log.h"

namespace tl {

namespace {

// Returns 0 on failure, with the shader already deleted. The three parts are passed without
// lengths, so GL reads each up to its terminating zero.
GLuint compile(const std::string& name, GLenum kind, const char* body, const std::string& defines) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {GlProgram::kVersionLine, defines.c_str(), body};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least two zeroed characters, so an empty log still gives a valid string.
    std::vector<char> text(std::size_t(length > 0 ? length : 1) + 1, '\0');
    glGetShaderInfoLog(shader, GLsizei(text.size() - 1), nullptr, text.data());
    logError("Shader '" + name + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             ") did not compile: " + text.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const std::string& name, const char* vertexBody, const char* fragmentBody,
                      const std::string& defines) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexBody, defines);
    // Compiled even when the vertex stage failed, so that one run logs the errors of both.
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentBody, defines);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs the shader objects; those still attached go when the
    // program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(std::size_t(length > 0 ? length : 1) + 1, '\0');
        glGetProgramInfoLog(program, GLsizei(text.size() - 1), nullptr, text.data());
        logError("Shader '" + name + "' did not link: " + text.data());
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only once the new one has linked, so a failed rebuild leaves the
    // earlier one in use.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

}  // namespace tl
