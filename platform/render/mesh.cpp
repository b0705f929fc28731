/*
 * Builds triangle meshes and makes their data consistent. The shape factories fill a Builder,
 * which winds each triangle to face a given direction, and pass the result through the Mesh
 * constructor to setData(). There bad positions and indices are repaired before normals are
 * computed from them, and the mesh gets its bounds and a new version number. combine() and
 * isClosedSurface() read finished meshes without checking them again, as they rely on setData()
 * having left parallel arrays, valid indices and finite positions.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numeric>
#include <tuple>

#include "platform/core/log.h"

namespace tl {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Starts at 1 because setData() takes a version of 0 to mean that the mesh has had no data yet.
// Atomic, so meshes built on different threads still draw different numbers.
std::atomic<std::uint64_t> g_nextMeshVersion{1};
std::atomic<std::uint64_t> g_meshReshapes{0};

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The facing normal of a triangle under our winding (counter-clockwise on screen from the
// front). In this left-handed space that is the reverse of cross(b - a, c - a).
Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Not normalised: its length is twice the triangle's area. Builder::triangle() uses that to
    // spot degenerate triangles, and setData() to weight normals by area.
    return glm::cross(c - a, b - a);
}

// The angle of step `i` of `steps` round a circle; the last step is the first again exactly,
// so the seam's two columns of vertices sit at the same positions.
float seamAngle(int i, int steps) {
    // With 4 steps, step 1 gives a quarter turn and step 4 gives 0 rather than a full turn, whose
    // sine in floats is not exactly 0. isClosedSurface() joins vertices only at equal positions,
    // so a rounding gap here would leave the seam open.
    return i == steps ? 0.0f : float(i) / float(steps) * kTwoPi;
}

// Collects vertices and triangles for the factories.
class Builder {
  public:
    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        data.positions.push_back(p);
        data.normals.push_back(n);
        data.uvs.push_back(uv);
        return std::uint32_t(data.positions.size() - 1);
    }
    // Adds the triangle wound to face `outward`; degenerate ones are left out.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
        const auto& p = data.positions;
        const Vec3 n = faceNormal(p[a], p[b], p[c]);
        // The squared length of the cross product is compared, so this leaves out triangles with
        // an area below about 5e-7.
        if (glm::dot(n, n) < 1e-12f) return;
        // Swapping two corners reverses the winding, so callers may pass corners in either order
        // as long as `outward` points to the front side.
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        data.indices.insert(data.indices.end(), {a, b, c});
    }
    // A rectangle facing `normal`, with `up` along its height.
    void face(const Vec3& center, const Vec3& normal, const Vec3& up, float halfWidth,
              float halfHeight) {
        // `normal` and `up` must be perpendicular unit vectors, or the half sizes would be scaled.
        // For a normal of (0, 0, -1) and up (0, 1, 0) this gives (1, 0, 0), so u grows along +x.
        const Vec3 right = glm::cross(normal, up);
        const std::uint32_t i0 =
            vertex(center - right * halfWidth - up * halfHeight, normal, {0, 0});
        const std::uint32_t i1 =
            vertex(center + right * halfWidth - up * halfHeight, normal, {1, 0});
        const std::uint32_t i2 =
            vertex(center + right * halfWidth + up * halfHeight, normal, {1, 1});
        const std::uint32_t i3 =
            vertex(center - right * halfWidth + up * halfHeight, normal, {0, 1});
        // Both triangles share the diagonal from i0 to i2. The four vertices belong to this face
        // alone, which keeps edges between faces sharp.
        triangle(i0, i1, i2, normal);
        triangle(i0, i2, i3, normal);
    }
    MeshData data;
};

// Zero, negative, infinite and NaN sizes all take the fallback, with a warning, so a factory still
// returns a usable shape.
float positiveOr(float v, float fallback, const char* what) {
    if (std::isfinite(v) && v > 0) return v;
    logWarning(std::string("Mesh ") + what + " must be positive; using " +
               std::to_string(fallback));
    return fallback;
}

}  // namespace

Mesh::Mesh(std::string name, MeshData data) : name_(std::move(name)) {
    setData(std::move(data));
}

// The order of the steps matters: positions are made finite and indices valid first, because
// computing normals looks up positions by index without further checks.
void Mesh::setData(MeshData data) {
    const std::size_t n = data.positions.size();
    std::size_t badPositions = 0;
    for (Vec3& p : data.positions) {
        if (!finite(p)) {
            // Moved rather than erased, since erasing a vertex would shift all later ones and make
            // the indices point at the wrong places.
            p = Vec3(0);
            ++badPositions;
        }
    }
    if (badPositions > 0)
        logError("Mesh '" + name_ + "': " + std::to_string(badPositions) +
                 " vertex positions are not finite numbers; set to the origin");

    if (data.indices.size() % 3 != 0) {
        logError("Mesh '" + name_ + "': index count " + std::to_string(data.indices.size()) +
                 " is not a multiple of 3; the last partial triangle is dropped");
        // Integer division rounds down: 8 indices become 8 / 3 * 3 = 6. The loops below read three
        // indices at a time and count on this.
        data.indices.resize(data.indices.size() / 3 * 3);
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(data.indices.size());
    std::size_t dropped = 0;
    for (std::size_t t = 0; t < data.indices.size(); t += 3) {
        const std::uint32_t a = data.indices[t], b = data.indices[t + 1], c = data.indices[t + 2];
        // Indices are unsigned, so only the upper end needs a test: with 4 vertices, index 4 is
        // the first one refused. One bad corner drops the whole triangle.
        if (a >= n || b >= n || c >= n) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (dropped > 0)
        logError("Mesh '" + name_ + "': " + std::to_string(dropped) +
                 " triangles refer to vertices that do not exist; dropped");
    data.indices = std::move(kept);

    // A wrong count discards all the given normals, as there is no telling which vertex each
    // belongs to. Normals with the right count are kept as they are, neither checked nor
    // normalised.
    if (data.normals.size() != n) {
        if (!data.normals.empty())
            logWarning("Mesh '" + name_ + "': " + std::to_string(data.normals.size()) +
                       " normals for " + std::to_string(n) + " vertices; recomputed");
        data.normals.assign(n, Vec3(0));
        for (std::size_t t = 0; t < data.indices.size(); t += 3) {
            const std::uint32_t a = data.indices[t], b = data.indices[t + 1],
                                c = data.indices[t + 2];
            const Vec3 f = faceNormal(data.positions[a], data.positions[b], data.positions[c]);
            // Each vertex sums the normals of its triangles, so large triangles pull harder and a
            // vertex shared between faces is shaded smoothly.
            data.normals[a] += f;
            data.normals[b] += f;
            data.normals[c] += f;
        }
        for (Vec3& v : data.normals) {
            const float len = glm::length(v);
            // The sum is zero for a vertex that no triangle uses or whose faces cancel out; it
            // then points up instead of dividing by zero.
            v = len > 0 ? v / len : Vec3(0, 1, 0);
        }
    }
    if (data.uvs.size() != n) {
        if (!data.uvs.empty())
            logWarning("Mesh '" + name_ + "': " + std::to_string(data.uvs.size()) +
                       " texture coordinates for " + std::to_string(n) + " vertices; padded");
        // Keeps the coordinates that are there and fills up with (0, 0); a list that is too long
        // is cut to n.
        data.uvs.resize(n, Vec2(0));
    }
    // No colours at all is a valid state and stays empty, unlike normals and texture coordinates,
    // which are always filled in.
    if (!data.colors.empty() && data.colors.size() != n) {
        logWarning("Mesh '" + name_ + "': " + std::to_string(data.colors.size()) + " colours for " +
                   std::to_string(n) + " vertices; padded with white");
        data.colors.resize(n, Color::white());
    }

    // Builders grow these by doubling; a mesh keeps its data for its whole life, so only
    // what it holds.
    data.positions.shrink_to_fit();
    data.normals.shrink_to_fit();
    data.uvs.shrink_to_fit();
    data.colors.shrink_to_fit();

    // Started afresh so that earlier data leaves no trace. Every position counts, including
    // vertices that no triangle uses and those moved to the origin above.
    bounds_ = Bounds();
    for (const Vec3& p : data.positions) bounds_.encapsulate(p);
    data_ = std::move(data);
    // The first call comes from the constructor with version 0 and is not counted; only later
    // replacements are.
    if (version_ != 0) ++g_meshReshapes;
    // Drawn from one counter for all meshes, so a version identifies one setData() call, not just
    // a change within this mesh.
    version_ = g_nextMeshVersion++;
}

std::uint64_t Mesh::reshapes() {
    return g_meshReshapes.load();
}

std::shared_ptr<Mesh> Mesh::box(const Vec3& sizeIn) {
    const Vec3 size(positiveOr(sizeIn.x, 1, "box width"), positiveOr(sizeIn.y, 1, "box height"),
                    positiveOr(sizeIn.z, 1, "box depth"));
    // For a size of (2, 4, 6), h is (1, 2, 3). The faces along x then get half width h.z = 3 and
    // half height h.y = 2, because face() lays their width along z.
    const Vec3 h = size * 0.5f;
    Builder b;
    b.face({h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y);
    b.face({-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y);
    b.face({0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z);
    b.face({0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z);
    b.face({0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y);
    b.face({0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y);
    return std::make_shared<Mesh>("Box", std::move(b.data));
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, Axis axis, int segments) {
    radius = positiveOr(radius, 0.5f, "cylinder radius");
    height = positiveOr(height, 1, "cylinder height");
    if (segments < 3) {
        logWarning("Mesh cylinder needs at least 3 segments; using 3");
        segments = 3;
    }
    segments = std::min(segments, 1024);
    const float hh = height * 0.5f;
    Builder b;
    // Built along y, then turned onto the requested axis.
    for (int i = 0; i <= segments; ++i) {
        // The loop runs to `segments` inclusive: the last column repeats the first one's positions
        // but has t = 1, so a texture wraps once round without running backwards in the last
        // panel.
        const float t = float(i) / float(segments);
        const float a = seamAngle(i, segments);
        const Vec3 n(std::cos(a), 0, std::sin(a));
        b.vertex(n * radius + Vec3(0, -hh, 0), n, {t, 0});
        b.vertex(n * radius + Vec3(0, hh, 0), n, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        // Column i holds vertices 2i (bottom) and 2i + 1 (top). With 8 segments the last panel
        // uses 14 to 17, ending in the seam column.
        const std::uint32_t lo0 = 2 * i, hi0 = 2 * i + 1, lo1 = 2 * i + 2, hi1 = 2 * i + 3;
        // The direction through the middle of the flat panel. It is worked out from i, not from
        // the two seam angles, since the last of those is 0 and their average would point to the
        // wrong side.
        const float a = (float(i) + 0.5f) / float(segments) * kTwoPi;
        const Vec3 out(std::cos(a), 0, std::sin(a));
        b.triangle(lo0, lo1, hi1, out);
        b.triangle(lo0, hi1, hi0, out);
    }
    // The caps get vertices of their own with normals along the axis, so the rim stays a hard edge
    // in the shading.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n(0, side, 0);
        const std::uint32_t center = b.vertex({0, side * hh, 0}, n, {0.5f, 0.5f});
        const std::uint32_t first = std::uint32_t(b.data.positions.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = seamAngle(i, segments);
            const float c = std::cos(a), s = std::sin(a);
            // The same products as for the side wall, so rim and wall positions are equal and the
            // cylinder counts as closed.
            b.vertex({c * radius, side * hh, s * radius}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        for (int i = 0; i < segments; ++i) b.triangle(center, first + i, first + i + 1, n);
    }
    if (axis != Axis::Y) {
        // Takes +y to +x or to +z. These are pure rotations, so winding and normal lengths survive
        // the turn.
        const Mat4 turn = axis == Axis::X ? glm::rotate(Mat4(1.0f), -kTwoPi / 4, Vec3(0, 0, 1))
                                          : glm::rotate(Mat4(1.0f), kTwoPi / 4, Vec3(1, 0, 0));
        for (Vec3& p : b.data.positions) p = Vec3(turn * Vec4(p, 1));
        for (Vec3& n : b.data.normals) n = Vec3(turn * Vec4(n, 0));
    }
    return std::make_shared<Mesh>("Cylinder", std::move(b.data));
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    radius = positiveOr(radius, 0.5f, "sphere radius");
    if (segments < 3 || rings < 2) {
        logWarning("Mesh sphere needs at least 3 segments and 2 rings");
        segments = std::max(segments, 3);
        rings = std::max(rings, 2);
    }
    segments = std::min(segments, 1024);
    rings = std::min(rings, 1024);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / float(rings);
        // Runs from 0 at the top pole to half a turn at the bottom one; with 2 rings, the middle
        // row lies on the equator.
        const float polar = v * kTwoPi / 2;
        // The poles exactly on the axis, so every triangle round one meets at one point.
        const float across = r == 0 || r == rings ? 0.0f : std::sin(polar);
        const float along = r == 0 ? 1.0f : r == rings ? -1.0f : std::cos(polar);
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float a = seamAngle(s, segments);
            const Vec3 n(across * std::cos(a), along, across * std::sin(a));
            b.vertex(n * radius, n, {u, 1 - v});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // With 8 segments a row has 9 vertices, so r = 1, s = 2 gives corners 11 and 12, and
            // 20 and 21 in the row below.
            const std::uint32_t i0 = r * row + s, i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            const Vec3 out = glm::normalize(b.data.normals[i0] + b.data.normals[i1] +
                                            b.data.normals[i2] + b.data.normals[i3]);
            // At the top pole i0 and i1 coincide, at the bottom one i2 and i3 do, so one triangle
            // of each pair there has no area and triangle() leaves it out.
            b.triangle(i0, i1, i3, out);
            b.triangle(i0, i3, i2, out);
        }
    }
    return std::make_shared<Mesh>("Sphere", std::move(b.data));
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth) {
    width = positiveOr(width, 10, "plane width");
    depth = positiveOr(depth, 10, "plane depth");
    Builder b;
    // One-sided, facing +y, with its width along x and its depth along z.
    b.face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, width * 0.5f, depth * 0.5f);
    return std::make_shared<Mesh>("Plane", std::move(b.data));
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
    width = positiveOr(width, 1, "quad width");
    height = positiveOr(height, 1, "quad height");
    Builder b;
    // One-sided, facing -z, with u growing along +x.
    b.face({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, width * 0.5f, height * 0.5f);
    return std::make_shared<Mesh>("Quad", std::move(b.data));
}

std::shared_ptr<Mesh> Mesh::combine(const std::string& name, const std::vector<Part>& parts) {
    MeshData out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        if (!part.mesh) {
            logWarning("Mesh '" + name + "': part " + std::to_string(i) + " has no mesh; skipped");
            continue;
        }
        const Mesh& m = *part.mesh;
        // Taken before this part's vertices are appended. After a first part with 24 vertices,
        // index 0 of the second becomes 24.
        const auto base = std::uint32_t(out.positions.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2,
        // 1, 1) turns (1, 1, 0) into (0.5, 1, 0), normalised below.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (std::size_t v = 0; v < m.vertexCount(); ++v) {
            out.positions.push_back(Vec3(part.transform * Vec4(m.positions()[v], 1)));
            const Vec3 n = normalMatrix * m.normals()[v];
            const float len = glm::length(n);
            out.normals.push_back(len > 0 ? n / len : Vec3(0, 1, 0));
            out.uvs.push_back(m.uvs()[v]);
            // The result always carries colours, with white standing in for a part without any, so
            // that its tint alone shows.
            const Color c = m.hasColors() ? m.colors()[v] : Color::white();
            out.colors.push_back(
                {c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
        }
        // A mirroring transform turns the winding inside out; swap it back.
        const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        for (std::size_t t = 0; t < m.indices().size(); t += 3) {
            const std::uint32_t a = m.indices()[t], b = m.indices()[t + 1], c = m.indices()[t + 2];
            if (mirrored) {
                out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
            } else {
                out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
            }
        }
    }
    return std::make_shared<Mesh>(name, std::move(out));
}

// Gives vertices at equal positions one id, then checks that the directed edges pair up and that
// the signed volume is positive. Seams and hard edges, where vertices are doubled, therefore do
// not count as holes.
bool isClosedSurface(const Mesh& mesh) {
    const std::vector<Vec3>& p = mesh.positions();
    const std::vector<std::uint32_t>& indices = mesh.indices();
    if (indices.empty()) return false;
    // One id per distinct position (floats compare by value, so -0 and +0 are one place).
    std::vector<std::uint32_t> byPlace(p.size());
    std::iota(byPlace.begin(), byPlace.end(), 0u);
    const auto place = [&](std::uint32_t i) { return std::tie(p[i].x, p[i].y, p[i].z); };
    std::sort(byPlace.begin(), byPlace.end(),
              [&](std::uint32_t a, std::uint32_t b) { return place(a) < place(b); });
    std::vector<std::uint32_t> id(p.size());
    std::uint32_t next = 0;
    for (std::size_t k = 0; k < byPlace.size(); ++k) {
        // Equal positions are neighbours after the sort, so sorted places A, A, B get ids 0, 0, 1.
        // There is no tolerance: the smallest gap makes two places.
        if (k > 0 && place(byPlace[k]) != place(byPlace[k - 1])) ++next;
        id[byPlace[k]] = next;
    }
    // Each edge as it runs in its triangle, split by which way round it goes: the surface is
    // closed and consistently wound when every edge run one way is run the other way once by
    // a neighbour.
    std::vector<std::uint64_t> upward, downward;
    upward.reserve(indices.size());
    downward.reserve(indices.size());
    double volume = 0;  // six times the enclosed volume, positive when the faces look out
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const std::uint32_t corner[3] = {id[indices[t]], id[indices[t + 1]], id[indices[t + 2]]};
        for (int e = 0; e < 3; ++e) {
            const std::uint64_t from = corner[e], to = corner[(e + 1) % 3];
            // Both lists put the smaller id in the high half, so 3 to 7 in one triangle and 7 to 3
            // in its neighbour give the same key. An edge whose ends share an id enters neither
            // list.
            if (from < to) upward.push_back(from << 32 | to);
            if (from > to) downward.push_back(to << 32 | from);
        }
        const glm::dvec3 a(p[indices[t]]), b(p[indices[t + 1]]), c(p[indices[t + 2]]);
        // Signed volume of the tetrahedron from the origin to this triangle, times six. For a
        // closed surface the sum does not depend on where the origin lies.
        volume += glm::dot(a, glm::cross(c, b));
    }
    // A cheap way out before sorting, as unequal counts cannot pair up.
    if (upward.size() != downward.size()) return false;
    std::sort(upward.begin(), upward.end());
    std::sort(downward.begin(), downward.end());
    // A box passes with 18 edges in each list. The volume test turns away surfaces wound inside
    // out and flat two-sided sheets, whose edges pair up as well.
    return upward == downward && volume > 0;
}

}  // namespace tl
