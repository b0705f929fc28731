#pragma once
// Triangle geometry shared between renderers (hold it by std::shared_ptr). Triangles wind
// counter-clockwise on screen when seen from their front side, the side the normals point to.
// Vertex colours are optional (none means white); combined meshes use them for part colours.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bounds.h"

namespace tl {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty: computed from the triangles
    std::vector<Vec2> uvs;      // empty: all zero
    std::vector<Color> colors;  // empty: all white
    std::vector<std::uint32_t> indices;
};

class Mesh {
  public:
    enum class Axis { X, Y, Z };
    // One piece of a combined mesh: a mesh placed by a transform and tinted by a colour.
    struct Part {
        std::shared_ptr<const Mesh> mesh;
        Mat4 transform{1.0f};
        Color color = Color::white();
    };

    explicit Mesh(std::string name = {}, MeshData data = {});

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Checked on the way in: bad indices drop their triangle, attribute arrays of the wrong
    // length are fixed up, each with an error or warning line.
    void setData(MeshData data);
    const std::vector<Vec3>& positions() const { return data_.positions; }
    const std::vector<Vec3>& normals() const { return data_.normals; }
    const std::vector<Vec2>& uvs() const { return data_.uvs; }
    const std::vector<Color>& colors() const { return data_.colors; }
    const std::vector<std::uint32_t>& indices() const { return data_.indices; }
    std::size_t vertexCount() const { return data_.positions.size(); }
    std::size_t triangleCount() const { return data_.indices.size() / 3; }
    bool hasColors() const { return !data_.colors.empty(); }

    // Local-space box around the vertices.
    const Bounds& bounds() const { return bounds_; }
    // Changes with every setData and differs between meshes, so caches of derived data
    // can tell when to rebuild.
    std::uint64_t version() const { return version_; }
    // How many times, in this process, a mesh that had data was given new data: caches that
    // keep boxes of many meshes look again when this changes.
    static std::uint64_t reshapes();

    // Factories, centred on the origin.
    static std::shared_ptr<Mesh> box(const Vec3& size = {1, 1, 1});
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f,
                                          Axis axis = Axis::Y, int segments = 16);
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 12);
    // Flat in the x-z plane, facing up.
    static std::shared_ptr<Mesh> plane(float width = 10, float depth = 10);
    // Flat in the x-y plane, facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> quad(float width = 1, float height = 1);
    // One mesh of several transformed, coloured parts (composite models from scene data).
    static std::shared_ptr<Mesh> combine(const std::string& name, const std::vector<Part>& parts);

  private:
    std::string name_;
    MeshData data_;
    Bounds bounds_;
    std::uint64_t version_ = 0;
};

// Whether the mesh is a closed surface facing outwards: every edge has a triangle on each
// side, both wound the same way round, and the triangles face away from what they enclose.
// Seen from outside, only front faces of such a mesh can show, so a renderer may skip back
// faces. Vertices meet where their positions are equal, so parts that copy a corner for its
// own normal still join; nearly equal is not equal, and such a mesh counts as open. Costs a
// sort of the mesh's edges: for caches, not for every frame.
bool isClosedSurface(const Mesh& mesh);

}  // namespace tl
