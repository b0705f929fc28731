#pragma once
// One linked GLSL program. Sources are written without a version line: the build prepends
// the one of its GL flavour (desktop 3.3 core here; GLES 3 / WebGL 2 need only another line).
// Internal to the GL backend: includes GL.
#include <epoxy/gl.h>

#include <string>

namespace tl {

class GlProgram {
  public:
#ifdef __EMSCRIPTEN__
    // WebGL 2: GLSL ES 3.00, whose fragment stage has no default float precision.
    static constexpr const char* kVersionLine =
        "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    static constexpr const char* kVersionLine = "#version 330 core\n";
#endif

    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compile and link; a failure logs the driver's message and leaves the program empty.
    // `defines` (lines such as "#define SHINE\n") go between the version line and the bodies,
    // for variants of one source.
    bool build(const std::string& name, const char* vertexBody, const char* fragmentBody,
               const std::string& defines = {});
    bool valid() const {
        return id_ != 0;
    }
    void use() const {
        glUseProgram(id_);
    }
    GLint uniform(const char* name) const {
        return glGetUniformLocation(id_, name);
    }

  private:
    GLuint id_ = 0;
};

}  // namespace tl
