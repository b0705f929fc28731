/*
 * Turns one frame of ImGui draw data into indexed GL draws. The constructor builds the program,
 * vertex array and two buffers that render() refills on each call. uploadCoverage() records its
 * texture names in State, and render() looks each texture up there to choose how the fragment
 * shader reads it: a name on the list is glyph coverage, another is a colour picture. If the
 * program does not build, the buffers stay 0 and render() returns at once.
 */
#include "platform/ui/imgui_gl_renderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl/gl_program.h"

namespace tl {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uCoverage;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    fragColor = vColor * (uCoverage ? vec4(1.0, 1.0, 1.0, texel.r) : texel);
}
)";

// Points the vertex attributes at the vertex `first` of the bound buffer: ImGui splits lists
// of more than 64K vertices this way while keeping 16-bit indices.
void pointAttributes(std::size_t first) {
    // The offsets are relative to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
    // that binding must be in place first. With ImGui's default 20-byte vertex, first = 65536
    // gives base = 1310720.
    const GLsizei stride = sizeof(ImDrawVert);
    const std::size_t base = first * sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
    // GL_TRUE scales the four colour bytes from 0..255 to 0..1, which is the range the shader
    // multiplies with.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
}

}  // namespace

struct ImGuiGlRenderer::State {
    GlProgram program;
    GLint projection = -1, texture = -1, coverage = -1;
    GLuint vao = 0, vertices = 0, indices = 0;
    struct Coverage {
        GLuint name;
        std::size_t bytes;
    };
    std::vector<Coverage> coverage_;

    // A linear search is enough here: the list has one entry per live atlas, and render() asks
    // only when the texture changes.
    bool isCoverage(GLuint name) const {
        return std::any_of(coverage_.begin(), coverage_.end(),
                           [name](const Coverage& c) { return c.name == name; });
    }
};

ImGuiGlRenderer::ImGuiGlRenderer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    if (!s.program.build("ui", kVertex, kFragment)) {
        logError("The UI's GL program did not build; the UI is not drawn");
        return;
    }
    // Setting the sampler uniform needs the program in use, so the caller's program is remembered
    // and put back afterwards.
    GLint previousProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
    s.projection = s.program.uniform("uProjection");
    s.texture = s.program.uniform("uTexture");
    s.coverage = s.program.uniform("uCoverage");
    s.program.use();
    // Unit 0 is the one render() makes active before it binds textures.
    glUniform1i(s.texture, 0);
    glUseProgram(GLuint(previousProgram));
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vertices);
    glGenBuffers(1, &s.indices);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    // The vertex array remembers this index buffer binding and the attribute pointers, but not the
    // GL_ARRAY_BUFFER binding. That is why render() binds the vertex buffer again and not the
    // index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    pointAttributes(0);
    // Unbound so that a later index buffer binding elsewhere does not replace the one stored in
    // this vertex array.
    glBindVertexArray(0);
}

ImGuiGlRenderer::~ImGuiGlRenderer() {
    State& s = *state_;
    for (const State::Coverage& c : s.coverage_) glDeleteTextures(1, &c.name);
    // The names are still 0 when the program did not build, so there is nothing to delete then.
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.vertices) glDeleteBuffers(1, &s.vertices);
    if (s.indices) glDeleteBuffers(1, &s.indices);
}

bool ImGuiGlRenderer::ready() const {
    return state_->program.valid();
}

unsigned int ImGuiGlRenderer::uploadCoverage(const unsigned char* pixels, int width, int height) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (!pixels || width < 1 || height < 1 || width > maxSide || height > maxSide) {
        logError("UI font atlas of " + size + " is not drawn: the GL cannot hold it");
        return 0;
    }
    // Clears errors left by earlier GL calls; otherwise the check after the upload would blame
    // this texture for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint bound = 0, alignment = 4, rowLength = 0, unpackBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    // With an unpack buffer bound, GL would take the pixels pointer as an offset into that buffer
    // instead of a CPU address.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of odd widths are not padded
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Read before the state is restored, so the result covers the upload and not the restoring
    // calls.
    const GLenum error = glGetError();
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
    if (error != GL_NO_ERROR) {
        logError("UI font atlas of " + size + " could not be uploaded (GL error " +
                 std::to_string(error) + ")");
        glDeleteTextures(1, &name);
        return 0;
    }
    // The format is one byte a pixel, so a 512x256 atlas counts as 131072 bytes. Only successful
    // uploads are listed, which keeps coverageBytes() and isCoverage() in step with the live
    // textures.
    state_->coverage_.push_back({name, std::size_t(width) * std::size_t(height)});
    return name;
}

void ImGuiGlRenderer::deleteCoverage(unsigned int texture) {
    auto& list = state_->coverage_;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [texture](const State::Coverage& c) { return c.name == texture; });
    // A name that is not listed is ignored, including the 0 that a failed upload returned.
    if (it == list.end()) return;
    glDeleteTextures(1, &it->name);
    list.erase(it);
}

std::size_t ImGuiGlRenderer::coverageBytes() const {
    std::size_t bytes = 0;
    for (const State::Coverage& c : state_->coverage_) bytes += c.bytes;
    return bytes;
}

void ImGuiGlRenderer::render(const ImDrawData& data, int width, int height) {
    State& s = *state_;
    if (!ready() || width <= 0 || height <= 0 || data.CmdListsCount == 0) return;
    // For a display of 800x600 at the origin, the matrix below takes x = 0 to -1 and x = 800 to 1,
    // while y = 0 goes to 1 and y = 600 to -1, which turns ImGui's downward y into GL's upward
    // one.
    const float left = data.DisplayPos.x, right = data.DisplayPos.x + data.DisplaySize.x;
    const float top = data.DisplayPos.y, bottom = data.DisplayPos.y + data.DisplaySize.y;
    // Written as negated comparisons so that NaN is rejected along with empty sizes; either would
    // spoil the divisions below.
    if (!(right > left) || !(bottom > top)) return;
    // Pixels with y down onto clip space.
    const float projection[16] = {2 / (right - left),
                                  0,
                                  0,
                                  0,
                                  0,
                                  2 / (top - bottom),
                                  0,
                                  0,
                                  0,
                                  0,
                                  -1,
                                  0,
                                  (right + left) / (left - right),
                                  (top + bottom) / (bottom - top),
                                  0,
                                  1};
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor, ONE, so an opaque target stays opaque: alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    s.program.use();
    glUniformMatrix4fv(s.projection, 1, GL_FALSE, projection);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertices);

    // The index width is a build option of ImGui, so the GL type follows the size of ImDrawIdx.
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    const ImVec2 scale = data.FramebufferScale;
    GLuint boundTexture = 0;
    // Neither 0 nor 1, so the first texture bound in this call sets the uniform whatever value the
    // previous frame left in it.
    int coverageSet = -1;
    // Every list of the frame in one fresh buffer: the driver neither waits for the last
    // frame's draws nor keeps a copy per list.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::size_t(data.TotalVtxCount) * sizeof(ImDrawVert)),
                 nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 GLsizeiptr(std::size_t(data.TotalIdxCount) * sizeof(ImDrawIdx)), nullptr,
                 GL_STREAM_DRAW);
    // Where the current list starts in the shared buffers. After a first list of 100 vertices and
    // 150 indices, the second is written at vertex 100 and index 150, and its own indices still
    // count from 0.
    std::size_t listVertex = 0, listIndex = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(listVertex * sizeof(ImDrawVert)),
                        GLsizeiptr(std::size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert)),
                        list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(listIndex * sizeof(ImDrawIdx)),
                        GLsizeiptr(std::size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx)),
                        list.IdxBuffer.Data);
        std::size_t firstVertex = listVertex;
        pointAttributes(firstVertex);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a real function, so
                // calling it would crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            // Clip rectangles are in display coordinates; subtracting the display origin and
            // scaling gives framebuffer pixels.
            const float x0 = (cmd.ClipRect.x - left) * scale.x;
            const float y0 = (cmd.ClipRect.y - top) * scale.y;
            const float x1 = (cmd.ClipRect.z - left) * scale.x;
            const float y1 = (cmd.ClipRect.w - top) * scale.y;
            // Besides saving a draw, this keeps negative sizes away from glScissor, which rejects
            // them with an error.
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            // GL measures the scissor box from the bottom: with height 600, a clip from y0 = 100
            // to y1 = 200 starts at 400 and is 100 high.
            glScissor(int(x0), int(float(height) - y1), int(x1 - x0), int(y1 - y0));
            const auto texture = GLuint(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
            if (texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture);
                boundTexture = texture;
                const int cover = s.isCoverage(texture) ? 1 : 0;
                if (cover != coverageSet) glUniform1i(s.coverage, cover);
                coverageSet = cover;
            }
            // The pointers move only when a command's vertex offset differs from the last one
            // used, since most lists can draw with a single setting.
            if (listVertex + cmd.VtxOffset != firstVertex) {
                firstVertex = listVertex + cmd.VtxOffset;
                pointAttributes(firstVertex);
            }
            glDrawElements(
                GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                reinterpret_cast<const void*>((listIndex + cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
        // Advanced after the list's commands, which still need the old starts for their offsets.
        listVertex += std::size_t(list.VtxBuffer.Size);
        listIndex += std::size_t(list.IdxBuffer.Size);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
}

}  // namespace tl
