// Meshes: factory shapes, their bounds and winding, combining parts, and bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {

// A rotation whose forward (+z) is `forward`.
Quat lookAlong(const Vec3& forward) {
    // Normalised first because the three axes below must have unit length to form a rotation.
    const Vec3 f = glm::normalize(forward);
    // A forward close to vertical is nearly parallel to +y, and the cross product below would
    // shrink towards zero and normalise to NaN. For forward (0, 1, 0) the helper axis is therefore
    // +x.
    const Vec3 up = std::abs(f.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 r = glm::normalize(glm::cross(up, f));
    const Vec3 u = glm::cross(f, r);
    // The columns are the images of x, y and z. For forward +z they come out as +x, +y, +z, the
    // identity. The order up × f, then f × r keeps the determinant at +1, which quat_cast needs,
    // since a mirrored matrix has no quaternion.
    return glm::quat_cast(glm::mat3(r, u, f));
}

// Looks at every triangle from the side its normals point to, through a real camera, and
// counts those that are not counter-clockwise on screen.
int trianglesFacingAway(World& w, const Mesh& mesh) {
    // The camera lives in the caller's world only for this call; destroyNow at the end keeps
    // repeated calls from piling up cameras.
    Object& eye = w.create("eye");
    Camera& cam = eye.add<Camera>();
    int bad = 0;
    const auto& p = mesh.positions();
    const auto& n = mesh.normals();
    const auto& idx = mesh.indices();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const Vec3 a = p[idx[t]], b = p[idx[t + 1]], c = p[idx[t + 2]];
        // The viewing side comes from the stored vertex normals, not from the index order. That
        // keeps the two independent: a triangle whose winding disagrees with its normals is seen
        // from behind and counted.
        const Vec3 normal = glm::normalize(n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]]);
        const Vec3 centre = (a + b + c) / 3.0f;
        // Three units out from the centroid, looking straight back at it, so the triangle is seen
        // face on and in front of the camera.
        eye.setPositionAndRotation(centre + normal * 3.0f, lookAlong(-normal));
        const Vec3 sa = cam.worldToScreen(a), sb = cam.worldToScreen(b), sc = cam.worldToScreen(c);
        // Twice the signed area on screen: corners (0,0), (1,0), (0,1) give 1·1 - 0·0 = 1, and
        // swapping two of them gives -1.
        const float area = (sb.x - sa.x) * (sc.y - sa.y) - (sb.y - sa.y) * (sc.x - sa.x);
        // Written as a negation so that a NaN area, for which every comparison is false, counts as
        // bad along with zero and negative ones.
        if (!(area > 0)) ++bad;
    }
    w.destroyNow(eye);
    return bad;
}

}  // namespace

TEST(MeshFactories, BoundsOfEveryShape) {
    World w;
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        Vec3 min, max;
    };
    // Sizes are full extents about the origin, so a box of {2, 4, 6} reaches 1, 2 and 3 each way.
    // Cylinders take the radius, then the length along their axis: radius 1 and length 4 along x
    // reach 2 in x and 1 in y and z.
    const Case cases[] = {
        {"box", Mesh::box({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
        {"unit box", Mesh::box(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"cylinder y", Mesh::cylinder(0.5f, 2, Mesh::Axis::Y), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cylinder x", Mesh::cylinder(1, 4, Mesh::Axis::X, 8), {-2, -1, -1}, {2, 1, 1}},
        {"cylinder z",
         Mesh::cylinder(0.25f, 1, Mesh::Axis::Z, 32),
         {-0.25f, -0.25f, -0.5f},
         {0.25f, 0.25f, 0.5f}},
        {"sphere", Mesh::sphere(2), {-2, -2, -2}, {2, 2, 2}},
        {"plane", Mesh::plane(10, 4), {-5, 0, -2}, {5, 0, 2}},
        {"quad", Mesh::quad(2, 1), {-1, -0.5f, 0}, {1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        // Asserted, since the checks that follow dereference the mesh.
        ASSERT_TRUE(c.mesh) << c.what;
        EXPECT_TRUE(near(c.mesh->bounds().min(), c.min, 1e-3f)) << c.what;
        EXPECT_TRUE(near(c.mesh->bounds().max(), c.max, 1e-3f)) << c.what;
        EXPECT_GT(c.mesh->triangleCount(), 0u) << c.what;
        EXPECT_EQ(c.mesh->normals().size(), c.mesh->vertexCount()) << c.what;
        EXPECT_EQ(c.mesh->uvs().size(), c.mesh->vertexCount()) << c.what;
    }
    EXPECT_EQ(Mesh::box()->triangleCount(), 12u);
    EXPECT_EQ(Mesh::quad()->triangleCount(), 2u);
    // Segments set the roundness: the side plus two caps.
    EXPECT_EQ(Mesh::cylinder(0.5f, 1, Mesh::Axis::Y, 8)->triangleCount(), 8u * 2 + 8u * 2);
}

TEST(MeshFactories, EveryTriangleIsCounterClockwiseSeenFromItsFront) {
    World w;
    // Each cylinder axis is its own case: swapping coordinates to turn a shape can mirror it,
    // which flips the winding.
    const std::shared_ptr<Mesh> meshes[] = {
        Mesh::box({1, 2, 3}),
        Mesh::cylinder(0.5f, 2, Mesh::Axis::Y, 12),
        Mesh::cylinder(0.5f, 2, Mesh::Axis::X, 12),
        Mesh::cylinder(0.5f, 2, Mesh::Axis::Z, 12),
        Mesh::sphere(1, 12, 6),
        Mesh::plane(),
        Mesh::quad(),
    };
    for (const auto& m : meshes) EXPECT_EQ(trianglesFacingAway(w, *m), 0) << m->name();
}

TEST(MeshFactories, NonsenseSizesFallBackWithAWarning) {
    World w;
    // Leaves only the lines logged by the calls below to be counted.
    w.log().clearRecent();
    auto box = Mesh::box({-1, 0, 2});
    // Only the bad components are replaced: -1 and 0 become 1, while the valid 2 stays.
    EXPECT_TRUE(near(box->bounds().size(), {1, 1, 2}));
    auto cyl = Mesh::cylinder(0.5f, 1, Mesh::Axis::Y, 1);
    // One segment is raised to three, the fewest that enclose a volume: 3·2 for the side and 3·2
    // for the caps make 12.
    EXPECT_EQ(cyl->triangleCount(), 3u * 4);
    int warnings = 0;
    for (const LogLine& l : w.log().recent()) warnings += l.level == LogLevel::Warning;
    // Three bad values went in, two box sizes and one segment count, and three warnings come out.
    EXPECT_EQ(warnings, 3);
}

TEST(MeshCombine, PartsArePlacedTintedAndKeepTheirWinding) {
    World w;
    auto box = Mesh::box();
    const Mat4 up = glm::translate(Mat4(1.0f), Vec3(0, 2, 0));
    // A mirrored part must not come out inside out.
    const Mat4 mirrored = glm::scale(glm::translate(Mat4(1.0f), Vec3(3, 0, 0)), Vec3(-1, 2, 1));
    auto combined = Mesh::combine("Tree", {{box, Mat4(1.0f), Color(1, 0, 0)},
                                           {box, up, Color(0, 1, 0)},
                                           {box, mirrored, Color(0, 0, 1)}});
    EXPECT_EQ(combined->name(), "Tree");
    EXPECT_EQ(combined->vertexCount(), 3 * box->vertexCount());
    EXPECT_EQ(combined->triangleCount(), 3 * box->triangleCount());
    // The mirrored part spans x 2.5 to 3.5 and y -1 to 1, and the raised one y 1.5 to 2.5. So the
    // lowest y and the greatest x come from the mirrored part, and the greatest y from the raised
    // one.
    EXPECT_TRUE(near(combined->bounds().min(), {-0.5f, -1, -0.5f}));
    EXPECT_TRUE(near(combined->bounds().max(), {3.5f, 2.5f, 0.5f}));
    ASSERT_TRUE(combined->hasColors());
    // Parts are appended in order with their vertices unmerged, so part k starts at vertex k·n.
    const std::size_t n = box->vertexCount();
    EXPECT_EQ(combined->colors()[0], Color(1, 0, 0));
    EXPECT_EQ(combined->colors()[n], Color(0, 1, 0));
    EXPECT_EQ(combined->colors()[2 * n], Color(0, 0, 1));
    EXPECT_NEAR(combined->positions()[n].y - combined->positions()[0].y, 2, 1e-5f);
    // The scale of -1 in x has a negative determinant and reverses the winding on screen, so
    // combining has to turn that part's triangles round again.
    EXPECT_EQ(trianglesFacingAway(w, *combined), 0);

    // Colours of a combined mesh multiply through a second combine.
    auto twice = Mesh::combine("Forest", {{combined, Mat4(1.0f), Color(0.5f, 0.5f, 0.5f)}});
    EXPECT_EQ(twice->colors()[n], Color(0, 0.5f, 0, 1));
}

TEST(MeshCombine, MissingPartIsSkippedWithAWarning) {
    World w;
    w.log().clearRecent();
    // The quad gives no placement or tint and so relies on the defaults of a part.
    auto m = Mesh::combine("Odd", {{nullptr, Mat4(1.0f), Color::white()}, {Mesh::quad()}});
    EXPECT_EQ(m->triangleCount(), 2u);
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(w.log().recent().empty());
    EXPECT_EQ(w.log().recent().back().level, LogLevel::Warning);
}

TEST(MeshData, BadTrianglesAreDroppedAndMissingAttributesFilled) {
    World w;
    w.log().clearRecent();
    MeshData d;
    d.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Read in threes: (0,1,2) and (0,2,3) are kept, (0,2,7) goes because there are only four
    // vertices, and the trailing 1 completes no triangle.
    d.indices = {0, 1, 2, 0, 2, 7, 0, 2, 3, 1};  // one index out of range, one left over
    d.colors = {Color::black()};                 // too few
    Mesh m("Bad", d);
    EXPECT_EQ(m.indices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(m.colors().size(), 4u);
    EXPECT_EQ(m.colors()[3], Color::white());
    // Normals from the triangles: this square faces -z.
    ASSERT_EQ(m.normals().size(), 4u);
    // The product (b - a) × (c - a) is +z here, so the front is the opposite side. A camera at
    // negative z looking along +z, with +x to its right, sees these corners counter-clockwise.
    EXPECT_TRUE(near(m.normals()[0], {0, 0, -1}));
    EXPECT_EQ(m.uvs().size(), 4u);
    int errors = 0;
    for (const LogLine& l : w.log().recent()) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 2);

    const std::uint64_t before = m.version();
    // The new vertex has index 4 and no triangle uses it, yet its NaN must not reach the bounds.
    // It is stored as the origin, which lies inside the old bounds and leaves their maximum
    // unchanged.
    d.positions.push_back({std::nanf(""), 0, 0});
    m.setData(d);
    EXPECT_NE(m.version(), before);
    EXPECT_TRUE(near(m.positions()[4], {0, 0, 0}));
    EXPECT_TRUE(near(m.bounds().max(), {1, 1, 0}));
}

namespace {

// The mesh with its triangles changed by `edit`.
std::shared_ptr<Mesh> edited(const Mesh& m, void (*edit)(std::vector<std::uint32_t>&)) {
    // Aggregate initialisation goes by position, so this list must follow the order of the fields
    // in MeshData.
    MeshData d{m.positions(), m.normals(), m.uvs(), m.colors(), m.indices()};
    // A plain function pointer, so the lambdas passed in cannot capture anything.
    edit(d.indices);
    return std::make_shared<Mesh>(m.name() + " edited", d);
}

}  // namespace

// Renderers skip the back faces of closed meshes, so a mesh that is called closed and is not
// shows holes; one that is closed and is not called so only costs time.
TEST(MeshClosedSurface, TheSolidFactoriesAndWhatIsCombinedOfThemAreClosedAndNothingElse) {
    const auto box = Mesh::box({1, 2, 3});
    const Mat4 mirrored = glm::scale(glm::translate(Mat4(1.0f), Vec3(3, 0, 0)), Vec3(-1, 2, 1));
    const auto tree = Mesh::combine(
        "Tree", {{Mesh::cylinder(0.3f, 3, Mesh::Axis::Y, 12)},
                 {Mesh::sphere(1.5f, 12, 8), glm::translate(Mat4(1.0f), Vec3(0, 3, 0))},
                 {box, mirrored}});
    // One open part is enough to make the whole combination open, even beside a closed box.
    const auto boxAndQuad = Mesh::combine("Sign", {{box}, {Mesh::quad(), mirrored}});
    const struct {
        std::shared_ptr<Mesh> mesh;
        bool closed;
    } cases[] = {
        {box, true},
        {Mesh::sphere(1, 12, 8), true},
        {Mesh::sphere(0.5f, 24, 12), true},
        {Mesh::sphere(2, 3, 2), true},
        {Mesh::cylinder(0.5f, 2, Mesh::Axis::Y, 12), true},
        {Mesh::cylinder(0.5f, 2, Mesh::Axis::X, 7), true},
        {Mesh::cylinder(0.25f, 1, Mesh::Axis::Z, 16), true},
        {tree, true},
        {Mesh::plane(), false},
        {Mesh::quad(), false},
        {boxAndQuad, false},
        {std::make_shared<Mesh>("Empty"), false},
        // Inside out: a room to be seen from within.
        {edited(*box, [](auto& i) { std::reverse(i.begin(), i.end()); }), false},
        // A hole where a triangle is missing.
        {edited(*box, [](auto& i) { i.resize(i.size() - 3); }), false},
        // One triangle wound against its neighbours.
        {edited(*box, [](auto& i) { std::swap(i[0], i[1]); }), false},
    };
    // Reversing the whole index list turns every triangle of the box over. Each edge still meets
    // its opposite, so pairing edges alone would accept it; the answer must also depend on which
    // way the surface faces.
    for (const auto& c : cases) EXPECT_EQ(isClosedSurface(*c.mesh), c.closed) << c.mesh->name();
}

TEST(MeshClosedSurface, CornersMeetByPositionNotByVertex) {
    // A tetrahedron whose faces each have their own three vertices, as flat-shaded parts do.
    const Vec3 corner[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int faces[4][3] = {{0, 3, 1}, {0, 1, 2}, {0, 2, 3}, {1, 3, 2}};
    MeshData d;
    for (const auto& f : faces) {
        for (int k : f) d.positions.push_back(corner[k]);
        // Taken after the three corners are pushed, so the faces start at 0, 3, 6 and 9 and share
        // no vertex.
        const auto base = std::uint32_t(d.positions.size() - 3);
        d.indices.insert(d.indices.end(), {base, base + 1, base + 2});
    }
    Mesh split("Split", d);
    World w;
    ASSERT_EQ(trianglesFacingAway(w, split), 0) << "the faces should look outwards";
    EXPECT_TRUE(isClosedSurface(split));

    // A corner a hair's breadth away is a gap.
    d.positions[0].x += 1e-6f;
    // Only the first face's copy of the corner moved, while the other faces keep theirs at 0.
    // Positions must therefore match exactly; welding within a tolerance would call this mesh
    // closed.
    EXPECT_FALSE(isClosedSurface(Mesh("Nearly", d)));
}
