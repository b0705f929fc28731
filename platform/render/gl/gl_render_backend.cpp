/*
 * Draws frames with OpenGL. beginFrame aims at the window, drawScene runs each camera in turn,
 * drawUi paints over the result, and endFrame publishes the draw count and at times drops idle
 * mesh copies. One camera's view goes through clear, sky, batched meshes, shadows, particles and
 * debug lines, in that order. The instanced passes share one buffer, and all cameras share the
 * same scratch vectors, so a pass uploads and draws before the next one begins. The GL context
 * must be current throughout, for construction and destruction too.
 */
#include "platform/render/gl/gl_render_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_shader_sources.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_painter.h"

namespace tl {

namespace {

// A mesh not drawn for this many frames loses its GPU copy.
constexpr long long kMeshIdleFrames = 300;
constexpr float kShadowDarkness = 0.35f;
// Also keeps the disc of an object floating over nothing from cutting through its underside.
constexpr float kShadowDrop = 0.02f;      // below the object's lowest point, with no floor found
constexpr float kShadowLift = 0.005f;     // above the floor it lies on
constexpr int kMeshVertexFloats = 10;     // position 3, normal 3, colour 4
// The sum 16 + 9 + 4 + 6. It has to match what drawBatches pushes for an instance and the offsets
// it gives the attributes.
constexpr int kMeshInstanceFloats = 35;   // model 16, normal matrix 9, colour 4, surface 6
constexpr int kShadowInstanceFloats = 4;  // centre 3, radius 1
// Centre 3, size 1, colour 4.
constexpr int kParticleInstanceFloats = 8;

// The GL copy of one mesh, current while its version equals the mesh's. The names are plain
// numbers without a destructor: whoever erases an entry must delete the three GL objects first.
struct GpuMesh {
    std::uint64_t version = 0;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
    long long lastUsed = 0;
    bool closed = false;  // only front faces can show: back faces are skipped
};

// What instances must have in common to go in one draw call. Colour and surface numbers travel
// with each instance, so objects with different materials can still share a batch.
struct BatchKey {
    const Mesh* mesh;
    bool lit;
    bool blended;
    bool mirrored;  // placed by a mirroring transform: its front faces wind the other way
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        // Multiplying by 8 leaves the low three bits for the three flags.
        return std::hash<const void*>()(k.mesh) * 8 + (k.mirrored ? 4 : 0) + (k.lit ? 2 : 0) +
               (k.blended ? 1 : 0);
    }
};
// The instances of one key, 35 floats each, packed one after the other. Its features are the union
// of what they need: one shiny instance puts the whole batch on the shiny variant, where the
// others carry zeros.
struct Batch {
    std::vector<float> instances;
    std::size_t order = 0;  // first seen, so draws keep a stable order
    unsigned features = 0;  // the mesh shader's extras its instances need
};

// Extras of the mesh shader, compiled in only where needed: each costs every pixel it covers
// even when an instance leaves it at zero.
constexpr unsigned kShine = 1, kGrain = 2, kSheen = 4;
// One variant for every combination of the three bits, 0 to 7.
constexpr unsigned kMeshVariants = 8;

// Features 5 (1 + 4) gives the SHINE and SHEEN lines.
std::string definesFor(unsigned features) {
    std::string out;
    if (features & kShine) out += "#define SHINE\n";
    if (features & kGrain) out += "#define GRAIN\n";
    if (features & kSheen) out += "#define SHEEN\n";
    return out;
}

// Column by column, the order in which GLSL reads a mat4 from four attributes.
void pushMat4(std::vector<float>& out, const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.push_back(m[c][r]);
}

void pushColor(std::vector<float>& out, const Color& c) {
    out.insert(out.end(), {c.r, c.g, c.b, c.a});
}

// The material's numbers for the lit shader, in the order of its per-instance attributes;
// all zero (matte, plain) unless the material sets them. Returns the extras they need.
unsigned pushSurface(std::vector<float>& out, const Material* m) {
    // Six zeros still go in, since every instance must fill its 35 floats.
    if (!m || m->floatProperties().empty()) {
        out.insert(out.end(), {0, 0, 0, 0, 0, 0});
        return 0;
    }
    const float specular = m->getFloatOr(Material::kSpecular, 0);
    const float metallic = m->getFloatOr(Material::kMetallic, 0);
    const float grain = m->getFloatOr(Material::kGrain, 0);
    const float sheen = m->getFloatOr(Material::kSheen, 0);
    out.insert(out.end(), {specular, m->getFloatOr(Material::kGlossiness, 0.5f), metallic,
                           m->getFloatOr(Material::kEmission, 0), grain, sheen});
    // Glossiness and emission ask for no extra of their own. A specular of 0.4 with a sheen of 0.2
    // gives 1 | 4 = 5; a glossiness alone gives 0.
    return (specular > 0 || metallic > 0 ? kShine : 0) | (grain > 0 ? kGrain : 0) |
           (sheen > 0 ? kSheen : 0);
}

// The sky's two colours, which metal mirrors; a view without a sky mirrors its background.
struct SkyColours {
    Color high, low;
};

// A colour the material does not set falls back to its main colour, so a sky with neither is one
// flat colour.
SkyColours skyColoursOf(const Material& sky) {
    return {sky.hasColor("_ColorHigh") ? sky.getColor("_ColorHigh") : sky.color(),
            sky.hasColor("_ColorLow") ? sky.getColor("_ColorLow") : sky.color()};
}

// Attribute `location` reads `size` floats per instance at `offset` floats into a record of
// `stride` floats.
void instanceAttribute(GLuint location, int size, int stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, GLsizei(stride * sizeof(float)),
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    // Step once per instance, not once per vertex.
    glVertexAttribDivisor(location, 1);
}

// A program compiled at its first use; one that does not build is reported once and its
// pass is skipped from then on.
class LazyProgram {
  public:
    // Keeps the pointers without copying the text, so the strings must live as long as this
    // object.
    LazyProgram(const char* name, const char* vertex, const char* fragment)
        : name_(name), vertex_(vertex), fragment_(fragment) {}
    const GlProgram* get() {
        if (!tried_) {
            // Set before building, so a failure is not tried again, and logged again, every frame.
            tried_ = true;
            if (!program_.build(name_, vertex_, fragment_))
                logError(std::string("GL renderer: the ") + name_ +
                         " shader did not build; that pass is not drawn");
        }
        return program_.valid() ? &program_ : nullptr;
    }

  private:
    const char* name_;
    const char* vertex_;
    const char* fragment_;
    GlProgram program_;
    bool tried_ = false;
};

}  // namespace

// All that the backend keeps between calls: GL names, cached meshes, and vectors that are emptied
// and refilled for each view so that their memory is reused. The GL names outside GlProgram are
// deleted by the backend's destructor.
struct GlRenderBackend::State {
    // Index: the extras compiled in. The plain one is built up front, the others when first
    // needed; one that does not build falls back to the plain one.
    std::array<GlProgram, kMeshVariants> meshPrograms;
    // Tells a variant that failed from one not yet tried; both have an invalid program.
    std::array<bool, kMeshVariants> meshProgramTried{};
    // Built when first drawn: a scene without particles (or debug lines) never pays for them.
    LazyProgram skyProgram{"sky", glsl::kSkyVertex, glsl::kSkyFragment};
    LazyProgram shadowProgram{"shadow", glsl::kShadowVertex, glsl::kShadowFragment};
    LazyProgram particleProgram{"particle", glsl::kParticleVertex, glsl::kParticleFragment};
    LazyProgram lineProgram{"line", glsl::kLineVertex, glsl::kLineFragment};
    // Debug lines have their own buffer and vertex array, apart from the shared instance buffer.
    GLuint lineVao = 0, lineBuffer = 0;
    bool ready = false;
    GLuint emptyVao = 0;   // for the sky: vertices come from gl_VertexID
    GLuint cornerVao = 0;  // a unit square of 2D corners, for shadows and particles
    GLuint cornerBuffer = 0;
    GLuint instanceBuffer = 0;
    std::size_t instanceCapacity = 0;  // bytes
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<BatchKey, Batch, BatchKeyHash> batches;
    // Points into batches. Entries of an unordered_map stay put when it grows, so the pointers
    // hold until batches is cleared at the start of a later view.
    std::vector<std::pair<BatchKey, Batch*>> drawOrder;
    std::vector<float> shadows, particles, upload;
    std::vector<const Renderer*> casters;
    std::vector<Renderer*> seen;  // scratch of drawCamera
    std::unique_ptr<UiPainter> painter;
    long long frame = 0;
    // Counts up during the frame; endFrame copies it to lastDrawCalls, so a reader in mid-frame
    // sees the whole of the last frame.
    int drawCalls = 0;
    int lastDrawCalls = 0;
    int width = 1, height = 1;

    GpuMesh* meshFor(const Mesh& mesh);
    const GlProgram& meshProgram(unsigned features);
    void dropIdleMeshes();
    void uploadInstances(const std::vector<float>& data);
    void drawCamera(const Camera& camera, const Graphics& graphics, int width, int height);
    void drawSky(const Material& sky);
    void drawBatches(const Camera& camera, const std::vector<Renderer*>& seen,
                     const Mat4& viewProjection, const Lighting& light, const SkyColours& sky);
    void drawShadows(const Mat4& viewProjection);
    void drawParticles(const Camera& camera, const Graphics& graphics, const Mat4& viewProjection);
    void drawLines(const std::vector<DebugLine>& lines, const Mat4& viewProjection);
};

// Finds or makes the GL copy of a mesh and marks it as used in this frame; null when there is
// nothing to draw. The pointer stays valid while other meshes are added. An upload leaves the
// array buffer binding on this mesh's vertices, so callers bind their own buffer again.
GpuMesh* GlRenderBackend::State::meshFor(const Mesh& mesh) {
    if (mesh.indices().empty() || mesh.positions().empty()) return nullptr;
    GpuMesh& gpu = meshes[&mesh];
    gpu.lastUsed = frame;
    // The usual way out: the mesh has not changed since its last upload.
    if (gpu.vao && gpu.version == mesh.version()) return &gpu;
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    gpu.version = mesh.version();
    gpu.closed = isClosedSurface(mesh);
    const auto& p = mesh.positions();
    const auto& n = mesh.normals();
    const auto& c = mesh.colors();
    std::vector<float> data;
    data.reserve(p.size() * kMeshVertexFloats);
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Normals and colours may be missing or fewer than the positions; the rest get an upward
        // normal and white.
        const Vec3 normal = i < n.size() ? n[i] : Vec3(0, 1, 0);
        const Color color = i < c.size() ? c[i] : Color::white();
        data.insert(data.end(), {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z, color.r,
                                 color.g, color.b, color.a});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // 40 bytes a vertex: position at 0, normal at 12, colour at 24.
    const GLsizei stride = kMeshVertexFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // The index buffer binding is part of the vertex array, so it must be made while that is
    // bound; drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    gpu.indexCount = GLsizei(mesh.indices().size());
    glBindVertexArray(0);
    return &gpu;
}

const GlProgram& GlRenderBackend::State::meshProgram(unsigned features) {
    // Keeps the index inside the two arrays of eight.
    features %= kMeshVariants;
    if (!meshProgramTried[features]) {
        meshProgramTried[features] = true;
        if (!meshPrograms[features].build("mesh " + std::to_string(features), glsl::kMeshVertex,
                                          glsl::kMeshFragment, definesFor(features)))
            logError("GL renderer: the mesh shader with extras " + std::to_string(features) +
                     " did not build; those surfaces are drawn plain");
    }
    // The plain program is known to be valid by then, because drawCamera stops after the clear
    // when it did not build.
    return meshPrograms[features].valid() ? meshPrograms[features] : meshPrograms[0];
}

// endFrame calls this every 60th frame, so a copy goes between 301 and 360 frames after its last
// use. A mesh that shows up again is simply uploaded anew by meshFor.
void GlRenderBackend::State::dropIdleMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > kMeshIdleFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertices);
            glDeleteBuffers(1, &it->second.indices);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Replaces the whole content of the shared instance buffer and leaves it bound. Attribute pointers
// set for an earlier upload then read the new data, so every pass sets its pointers after
// uploading.
void GlRenderBackend::State::uploadInstances(const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t bytes = data.size() * sizeof(float);
    if (bytes > instanceCapacity) {
        // Growing at least twofold keeps reallocations rare: with 1000 bytes in place, a need of
        // 1200 makes it 2000.
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
}

// Three vertices without any attributes; the vertex shader places them by number. Depth testing
// and depth writes are still off on return, and the passes that follow set what they need.
void GlRenderBackend::State::drawSky(const Material& sky) {
    const GlProgram* program = skyProgram.get();
    if (!program) return;
    program->use();
    const auto [high, low] = skyColoursOf(sky);
    glUniform4f(program->uniform("uColorHigh"), high.r, high.g, high.b, high.a);
    glUniform4f(program->uniform("uColorLow"), low.r, low.g, low.b, low.a);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

// Draws the seen meshes in few calls. It groups them by key into per-instance records, works out
// where the shadow discs lie, sorts the batches, uploads all records at once, and then issues one
// instanced draw per batch. The shadows are left in the shadows vector for drawShadows, which must
// therefore run after this for the same view.
void GlRenderBackend::State::drawBatches(const Camera& camera, const std::vector<Renderer*>& seen,
                                         const Mat4& viewProjection, const Lighting& light,
                                         const SkyColours& sky) {
    // Keys of meshes long gone pile up otherwise.
    if (batches.size() > 1024) batches.clear();
    // The vectors are emptied but keep their memory, so a steady scene stops allocating. Batches
    // of earlier views stay in the map, empty.
    for (auto& [key, batch] : batches) batch.instances.clear();
    drawOrder.clear();
    shadows.clear();
    casters.clear();
    std::size_t order = 0;
    for (Renderer* r : seen) {
        const Mesh* mesh = r->mesh().get();
        if (!mesh) continue;
        const Material* material = r->sharedMaterial().get();
        // Without a material a mesh is lit and white. The const reference keeps the temporary
        // string alive to the end of the loop body.
        const std::string& shader = material ? material->shader() : std::string(Material::kLit);
        if (shader == Material::kSky) continue;  // drawn as the backdrop
        const Color color = material ? material->color() : Color::white();
        const Mat4 model = r->object().localToWorld();
        const glm::mat3 turn(model);
        // An alpha of 0.999 or more counts as opaque. The determinant is negative when an odd
        // number of axes is flipped: a scale of (-1, 1, 1) mirrors, (-1, -1, 1) is merely a half
        // turn.
        const BatchKey key{mesh, shader != Material::kUnlit, color.a < 0.999f,
                           glm::determinant(turn) < 0};
        Batch& batch = batches[key];
        // Empty means first met in this view: the batch takes the next place in the order and
        // drops the features left from an earlier view.
        if (batch.instances.empty()) {
            batch.order = order++;
            batch.features = 0;
        }
        pushMat4(batch.instances, model);
        // The inverse transpose keeps normals at right angles to a surface under uneven scale:
        // stretched by 2 along x, a normal's x part is halved. The shader has to normalize the
        // result.
        const glm::mat3 normal = glm::transpose(glm::inverse(turn));
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) batch.instances.push_back(normal[c][k]);
        pushColor(batch.instances, color);
        batch.features |= pushSurface(batch.instances, material);
        // Gathered now and handled after the loop; a renderer without a mesh or with the sky
        // shader has been skipped by then.
        if (r->castsShadow()) casters.push_back(r);
    }
    // A shadow is a flat disc on the highest box under the object's centre. The floor is sought
    // among the renderers this camera sees, by their bounding boxes and not their triangles, and
    // each caster is compared with all of them.
    for (const Renderer* caster : casters) {
        const Bounds box = caster->worldBounds();
        const Vec3 lo = box.min(), hi = box.max();
        const Vec3 centre = box.center();
        // Straight down onto the highest thing under the centre; with nothing there, just
        // below the object.
        float top = 0;
        bool found = false;
        for (const Renderer* other : seen) {
            if (other == caster || !other->mesh()) continue;
            const Bounds b = other->worldBounds();
            // A box whose top is above the caster's lowest point is no floor. The 0.001 of slack
            // lets an object that rests exactly on its floor still find it despite rounding.
            if (b.max().y > lo.y + 1e-3f || centre.x < b.min().x || centre.x > b.max().x ||
                centre.z < b.min().z || centre.z > b.max().z)
                continue;
            if (!found || b.max().y > top) top = b.max().y;
            found = true;
        }
        // A floor with its top at 0 puts the disc at 0.005; an object whose lowest point is at 3
        // with nothing under it gets one at 2.98.
        const float floor = found ? top + kShadowLift : lo.y - kShadowDrop;
        // Half the wider horizontal side: a box of 2 by 4 gets a radius of 2. The floor of 0.05
        // below keeps a very thin object's shadow from vanishing.
        const float radius = 0.5f * std::max(hi.x - lo.x, hi.z - lo.z);
        shadows.insert(shadows.end(), {centre.x, floor, centre.z, std::max(radius, 0.05f)});
    }
    for (auto& [key, batch] : batches)
        if (!batch.instances.empty()) drawOrder.emplace_back(key, &batch);
    // Opaque first, then see-through; each group in the order first seen.
    std::sort(drawOrder.begin(), drawOrder.end(), [](const auto& a, const auto& b) {
        // The map's own order is arbitrary and may change as it grows; the first-seen number makes
        // the draw order repeatable.
        if (a.first.blended != b.first.blended) return !a.first.blended;
        return a.second->order < b.second->order;
    });
    upload.clear();
    std::vector<std::size_t> offsets;
    offsets.reserve(drawOrder.size());
    for (const auto& [key, batch] : drawOrder) {
        // Offsets are counted in floats into the one shared upload: after a first batch of two
        // instances the next starts at 70.
        offsets.push_back(upload.size());
        upload.insert(upload.end(), batch->instances.begin(), batch->instances.end());
    }
    // Leaves before any GL state is touched; with no meshes there are no shadows either.
    if (drawOrder.empty()) return;
    uploadInstances(upload);

    // What every variant of the mesh shader reads, set again whenever the variant changes.
    const float len = glm::length(light.sunDirection);
    // The light's direction is the way it travels, so the shader gets its opposite at unit length.
    // A direction of nearly zero length stands for a sun straight overhead.
    const Vec3 toSun = len > 1e-6f ? -light.sunDirection / len : Vec3(0, 1, 0);
    const float k = light.sunIntensity;
    const Vec3 eye = camera.object().position();
    // Wrapped before it becomes a float, so a long session keeps its glints smooth.
    const float now = float(std::fmod(camera.world().clock().realTime(), 3600.0));
    const GlProgram* program = nullptr;
    // Uniform values belong to a program, so a change of variant has to set them all again.
    // Neighbouring batches with the same variant skip that.
    auto useProgram = [&](const GlProgram& next) {
        if (program == &next) return;
        program = &next;
        next.use();
        glUniformMatrix4fv(next.uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        glUniform3f(next.uniform("uToSun"), toSun.x, toSun.y, toSun.z);
        glUniform3f(next.uniform("uSunColor"), light.sunColor.r * k, light.sunColor.g * k,
                    light.sunColor.b * k);
        glUniform3f(next.uniform("uAmbient"), light.ambientColor.r, light.ambientColor.g,
                    light.ambientColor.b);
        glUniform3f(next.uniform("uEye"), eye.x, eye.y, eye.z);
        glUniform3f(next.uniform("uSkyHigh"), sky.high.r, sky.high.g, sky.high.b);
        glUniform3f(next.uniform("uSkyLow"), sky.low.r, sky.low.g, sky.low.b);
        glUniform1f(next.uniform("uTime"), now);
    };
    glEnable(GL_DEPTH_TEST);
    // A closed opaque mesh hides its own back faces, so they are not drawn: on a software
    // rasteriser that halves the triangles it bins. Open meshes and see-through ones, whose
    // insides show, keep both sides. (Views are never mirrored: a camera has no scale.)
    // Culling is off and the winding counter-clockwise between passes (set up front and
    // restored at the end of this one).
    enum class Faces { Both, CounterClockwise, Clockwise } faces = Faces::Both;
    for (std::size_t i = 0; i < drawOrder.size(); ++i) {
        const BatchKey& key = drawOrder[i].first;
        // Comes before the vertex array is bound for drawing, because an upload in here ends with
        // none bound.
        GpuMesh* gpu = meshFor(*key.mesh);
        if (!gpu) continue;
        // A mirrored mesh shows its front faces clockwise, so the winding is swapped for it;
        // otherwise culling would remove the visible side.
        const Faces wanted = key.blended || !gpu->closed ? Faces::Both
                             : key.mirrored              ? Faces::Clockwise
                                                         : Faces::CounterClockwise;
        if (wanted != faces) {
            if (wanted == Faces::Both) {
                glDisable(GL_CULL_FACE);
            } else {
                // Between the two windings culling is already on, and just the front face changes.
                if (faces == Faces::Both) glEnable(GL_CULL_FACE);
                glFrontFace(wanted == Faces::Clockwise ? GL_CW : GL_CCW);
            }
            faces = wanted;
        }
        if (key.blended) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // See-through surfaces are tested against depth but do not write it, so one does not
            // hide another drawn later behind it.
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        // Must come before the uniforms below, which go to the program in use.
        useProgram(meshProgram(drawOrder[i].second->features));
        glUniform1i(program->uniform("uLit"), key.lit ? 1 : 0);
        const Bounds& box = key.mesh->bounds();
        glUniform3f(program->uniform("uMeshCentre"), box.center().x, box.center().y,
                    box.center().z);
        const Vec3 half = (box.max() - box.min()) * 0.5f;
        // With the centre, these tell the shader the mesh's own box, before any instance
        // transform.
        glUniform3f(program->uniform("uMeshHalfSize"), half.x, half.y, half.z);
        glBindVertexArray(gpu->vao);
        // Bound again because meshFor may have left the mesh's vertex buffer there, and the
        // pointers below record whichever is bound.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t base = offsets[i];
        // Locations 0 to 2 are the mesh's own vertices; 3 to 6 take the model matrix, 7 to 9 the
        // normal matrix, 10 the colour, 11 and 12 the six surface numbers. An attribute holds at
        // most four floats, so the matrices go in by column. The pointers are set for every draw,
        // since each batch begins elsewhere in the buffer.
        for (int c = 0; c < 4; ++c)
            instanceAttribute(GLuint(3 + c), 4, kMeshInstanceFloats, base + std::size_t(c) * 4);
        for (int c = 0; c < 3; ++c)
            instanceAttribute(GLuint(7 + c), 3, kMeshInstanceFloats,
                              base + 16 + std::size_t(c) * 3);
        instanceAttribute(10, 4, kMeshInstanceFloats, base + 25);
        instanceAttribute(11, 4, kMeshInstanceFloats, base + 29);
        instanceAttribute(12, 2, kMeshInstanceFloats, base + 33);
        const GLsizei count = GLsizei(drawOrder[i].second->instances.size() / kMeshInstanceFloats);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++drawCalls;
    }
    // Back to the state the other passes count on: no vertex array, depth writes on, no blending,
    // no culling.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Draws the discs that drawBatches left for this view, all in one call.
void GlRenderBackend::State::drawShadows(const Mat4& viewProjection) {
    if (shadows.empty()) return;
    const GlProgram* program = shadowProgram.get();
    if (!program) return;
    uploadInstances(shadows);
    program->use();
    glUniformMatrix4fv(program->uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1f(program->uniform("uDarkness"), kShadowDarkness);
    glBindVertexArray(cornerVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    instanceAttribute(3, 4, kShadowInstanceFloats, 0);
    glDisableVertexAttribArray(4);  // the particles' colour: shadows have none
    glEnable(GL_DEPTH_TEST);
    // Discs are hidden by what stands before them but write no depth, so overlapping ones do not
    // cut each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the discs slightly towards the viewer in depth, so that they win over the floor where
    // the small lift is lost in depth precision.
    glPolygonOffset(-1, -1);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(shadows.size() / kShadowInstanceFloats));
    ++drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Gathers the particles of all effects on layers the camera sees and draws them as squares in one
// call. They come after the solid meshes, whose depth hides the ones behind.
void GlRenderBackend::State::drawParticles(const Camera& camera, const Graphics& graphics,
                                           const Mat4& viewProjection) {
    particles.clear();
    for (const ParticleEffect* fx : graphics.particleEffects()) {
        if (!camera.seesLayerOf(fx->object())) continue;
        // Multiplied into every particle, alpha included: 0.5 on a particle of 0.5 leaves 0.25.
        const Color tint = fx->material() ? fx->material()->color() : Color::white();
        for (const ParticleEffect::Particle& p : fx->particles()) {
            particles.insert(particles.end(),
                             {p.position.x, p.position.y, p.position.z, p.size, p.color.r * tint.r,
                              p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a});
        }
    }
    if (particles.empty()) return;
    const GlProgram* program = particleProgram.get();
    if (!program) return;
    uploadInstances(particles);
    program->use();
    glUniformMatrix4fv(program->uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    const Quat turn = camera.object().rotation();
    // The squares are spread along the camera's own right and up axes, so they face it however it
    // is turned.
    const Vec3 right = turn * Vec3(1, 0, 0), up = turn * Vec3(0, 1, 0);
    glUniform3f(program->uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(program->uniform("uUp"), up.x, up.y, up.z);
    glBindVertexArray(cornerVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Centre and size in one attribute, colour in the next. The corner array is shared with the
    // shadows, which have to switch location 4 off again.
    instanceAttribute(3, 4, kParticleInstanceFloats, 0);
    instanceAttribute(4, 4, kParticleInstanceFloats, 4);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4,
                          GLsizei(particles.size() / kParticleInstanceFloats));
    ++drawCalls;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws one view into whatever framebuffer and viewport are bound, w by h pixels; both the
// window's frames and capture come through here.
void GlRenderBackend::State::drawCamera(const Camera& camera, const Graphics& graphics, int w,
                                        int h) {
    const Color bg = camera.backgroundColor();
    // Clearing obeys the depth mask, and an earlier sky pass may have left it off; the old depths
    // would then survive the clear.
    glDepthMask(GL_TRUE);
    // Leaves the colours of the cameras drawn before, so this view lies over theirs.
    if (camera.clearMode() == Camera::ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // After the clear, so that without shaders the window still shows the background.
    if (!ready) return;
    // The projection follows the target's shape, which is the screen's for normal frames.
    const Mat4 projection =
        glm::perspective(glm::radians(camera.fieldOfView()), float(w) / float(h), camera.nearClip(),
                         camera.farClip());
    const Mat4 viewProjection = projection * camera.viewMatrix();
    graphics.collectRenderersSeenBy(camera, seen);
    // The colours are settled before the meshes are drawn, since metal mirrors them.
    SkyColours sky{bg, bg};
    for (const Renderer* r : seen) {
        const Material* m = r->sharedMaterial().get();
        if (m && m->shader() == Material::kSky) {
            drawSky(*m);
            sky = skyColoursOf(*m);
            break;  // one backdrop is all a view can show
        }
    }
    drawBatches(camera, seen, viewProjection, graphics.lighting(), sky);
    drawShadows(viewProjection);
    drawParticles(camera, graphics, viewProjection);
    // Other cameras and captures through them show no debug lines.
    if (&camera == graphics.mainCamera()) drawLines(graphics.debugLines(), viewProjection);
}

void GlRenderBackend::State::drawLines(const std::vector<DebugLine>& lines,
                                       const Mat4& viewProjection) {
    if (lines.empty()) return;
    std::vector<float> vertices;
    // Two ends of seven floats each: position 3, colour 4.
    vertices.reserve(lines.size() * 14);
    for (const DebugLine& l : lines)
        for (const Vec3& p : {l.from, l.to})
            vertices.insert(vertices.end(),
                            {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    const GlProgram* program = lineProgram.get();
    if (!program) return;
    program->use();
    glUniformMatrix4fv(program->uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // 28 bytes a vertex, with the colour starting at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glDisable(GL_DEPTH_TEST);  // a probe line shows through what it passes
    glDrawArrays(GL_LINES, 0, GLsizei(lines.size() * 2));
    ++drawCalls;
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Builds the plain mesh program, on which ready depends, and makes the small fixed GL objects.
// Those are made even when the shader fails, so the destructor can delete them without asking.
GlRenderBackend::GlRenderBackend() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.meshProgramTried[0] = true;
    s.ready = s.meshPrograms[0].build("mesh", glsl::kMeshVertex, glsl::kMeshFragment);
    glGenVertexArrays(1, &s.lineVao);
    glGenBuffers(1, &s.lineBuffer);
    glGenVertexArrays(1, &s.emptyVao);
    glGenBuffers(1, &s.instanceBuffer);
    glGenVertexArrays(1, &s.cornerVao);
    glGenBuffers(1, &s.cornerBuffer);
    glBindVertexArray(s.cornerVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.cornerBuffer);
    // Left to right, bottom then top: the order in which a four-vertex strip covers the square.
    // The sides are 1 long and centred on zero.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);  // the mesh pass culls closed meshes itself; the rest is flat
    // A surface at the same depth as one already drawn passes, so the later draw shows.
    glDepthFunc(GL_LEQUAL);
    if (!s.ready) logError("GL renderer: shaders failed to build; frames will only be cleared");
}

// Deletes the raw GL names; the programs delete themselves when state_ goes, after this body has
// run.
GlRenderBackend::~GlRenderBackend() {
    State& s = *state_;
    s.painter.reset();  // it may own GL objects of its own
    for (auto& [mesh, gpu] : s.meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteVertexArrays(1, &s.lineVao);
    glDeleteBuffers(1, &s.lineBuffer);
    glDeleteVertexArrays(1, &s.cornerVao);
    glDeleteBuffers(1, &s.cornerBuffer);
    glDeleteBuffers(1, &s.instanceBuffer);
}

bool GlRenderBackend::ready() const {
    return state_->ready;
}

void GlRenderBackend::beginFrame(const Graphics& graphics) {
    State& s = *state_;
    ++s.frame;
    s.drawCalls = 0;
    // At least 1 by 1, so a window without any area does not make the aspect ratio divide by zero.
    s.width = std::max(1, graphics.screenWidth());
    s.height = std::max(1, graphics.screenHeight());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, s.width, s.height);
}

// Each camera covers the full window, in the order the graphics give. Without cameras the window
// is cleared to black, since no drawCamera runs to clear it.
void GlRenderBackend::drawScene(const Graphics& graphics) {
    State& s = *state_;
    const std::vector<Camera*> cameras = graphics.camerasInDrawOrder();
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* c : cameras) s.drawCamera(*c, graphics, s.width, s.height);
}

void GlRenderBackend::prepareUi(const UiSystem& ui) {
    if (state_->painter) state_->painter->prepare(ui);
}

void GlRenderBackend::drawUi(const UiSystem& ui) {
    // Uses the size taken in beginFrame, so the interface matches the scene beneath it.
    State& s = *state_;
    if (!s.painter) return;
    glDisable(GL_DEPTH_TEST);
    s.painter->paint(ui, s.width, s.height);
}

void GlRenderBackend::endFrame() {
    State& s = *state_;
    s.lastDrawCalls = s.drawCalls;
    if (s.frame % 60 == 0) s.dropIdleMeshes();
}

// Renders one camera into an off-screen target and reads it back. It shares the scratch vectors
// with normal frames, so it must not be called while a view is being drawn. The result is empty
// when the size is refused or the driver cannot use the target.
std::optional<Picture> GlRenderBackend::capture(const Camera& camera, int width, int height) {
    State& s = *state_;
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        logError("GL capture: size " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused");
        return std::nullopt;
    }
    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    // The binding and viewport are kept so that a capture between beginFrame and endFrame leaves
    // the frame's target as it was.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);

    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    std::optional<Picture> out;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logError("GL capture: the off-screen target of " + std::to_string(width) + "x" +
                 std::to_string(height) + " is not usable");
    } else {
        glViewport(0, 0, width, height);
        const int callsBefore = s.drawCalls;
        // The width and height given here also set the aspect ratio, so a square capture is not
        // squeezed by a wide window.
        s.drawCamera(camera, camera.world().graphics(), width, height);
        s.drawCalls = callsBefore;  // the count is of the window's frames
        Picture picture(width, height);
        // Rows follow each other without padding. The picture must hold four bytes a pixel, and
        // OpenGL delivers the bottom row first.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels().data());
        out = std::move(picture);
    }
    // Both outcomes pass here: the earlier target is bound again before the temporary one is
    // deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

int GlRenderBackend::drawCalls() const {
    return state_->lastDrawCalls;
}

// Takes ownership and destroys any earlier painter at once. Null is allowed and turns interface
// drawing off.
void GlRenderBackend::setUiPainter(std::unique_ptr<UiPainter> painter) {
    state_->painter = std::move(painter);
}

UiPainter* GlRenderBackend::uiPainter() const {
    return state_->painter.get();
}

// Includes meshes not drawn lately that dropIdleMeshes has not yet removed.
int GlRenderBackend::cachedMeshCount() const {
    return int(state_->meshes.size());
}

}  // namespace tl
