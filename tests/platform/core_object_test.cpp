// Scene objects: hierarchy, transforms, tags, handles, spawn and destruction.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "tests/support/vec_near.h"

using namespace tl;
using tl::test::near;

namespace {

// Builds small object trees in a fresh World and checks placement, lookup, handle and copy rules
// on them. This component holds an object reference, a component reference, a list of references
// and a plain value, so a spawned copy shows how each kind is carried over. Handles are asked
// again after destruction, slot reuse and a change of world, where they must read as empty.
// Placements are compared with a tolerance, since they pass through rotations.
struct Holder : ComponentOf<Holder> {
    Ref<Object> target;
    Ref<Holder> peer;
    std::vector<Ref<Object>> list;
    int value = 0;
};

}  // namespace

TEST(Objects, ReparentKeepsWorldPlacementUnlessAskedNotTo) {
    World w;
    Object& parent = w.create("parent");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    Object& child = w.create("child");
    child.setPosition({1, 2, 3});

    child.setParent(&parent);
    EXPECT_TRUE(near(child.position(), {1, 2, 3}));
    EXPECT_EQ(child.parent(), &parent);
    // The parent's scale is 2, so keeping the child's world size means its local scale becomes
    // 0.5.
    EXPECT_TRUE(near(child.lossyScale(), {1, 1, 1}));

    // Turning the parent carries the child around it.
    parent.setEulerAngles({0, 180, 0});
    // The child sits at (-9, 2, 3) from the parent; undoing the 90 degree turn gives (-3, 2, -9),
    // and halving for the scale gives this. At 180 degrees the scaled offset becomes (3, 2, 9),
    // which added to (10, 0, 0) is (13, 2, 9).
    EXPECT_TRUE(near(child.localPosition(), {-1.5f, 1, -4.5f}));
    EXPECT_TRUE(near(child.position(), {13, 2, 9}));

    Object& other = w.create("other");
    other.setPosition({5, 5, 5});
    const Vec3 local = child.localPosition();
    // With false the local numbers stay and the world placement changes, the reverse of the
    // default.
    child.setParent(&other, false);
    EXPECT_TRUE(near(child.localPosition(), local));
    EXPECT_TRUE(near(child.position(), other.transformPoint(local)));

    child.setParent(nullptr);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(near(child.localPosition(), child.position()));
}

TEST(Objects, ChildOrderAndFirstChildInsertion) {
    World w;
    Object& p = w.create("p");
    Object& a = w.create("a", &p);
    Object& b = w.create("b", &p);
    Object& c = w.create("c", &p);
    // The others keep their order and move back one place, giving c, a, b.
    c.setAsFirstSibling();
    ASSERT_EQ(p.childCount(), 3u);
    EXPECT_EQ(p.child(0), &c);
    EXPECT_EQ(p.child(1), &a);
    EXPECT_EQ(p.child(2), &b);
    EXPECT_EQ(b.siblingIndex(), 2u);
    // An index past the end gives null.
    EXPECT_EQ(p.child(3), nullptr);
    // A cycle is refused.
    p.setParent(&a);
    EXPECT_EQ(p.parent(), nullptr);
}

TEST(Objects, EulerHelpersRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},  {0, 90, 0},  {30, 45, 60},
                          {90, 0, 0}, {0, 0, 270}, {10, 200, 350}};
    for (const Vec3& e : cases) {
        const Quat q = quatFromEuler(e);
        const Quat back = quatFromEuler(eulerFromQuat(q));
        // q and -q are the same rotation, so the dot product may be 1 or -1. Comparing the angles
        // themselves would fail at 90 degrees about x, where several triples describe one turn.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // A quarter turn about x takes +z to -y.
    EXPECT_TRUE(near(quatFromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0}));
}

TEST(Objects, LookRotationPointsForwardWithUpKeptUp) {
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, -0.3f, 2}, {0, 1, 0}};
    for (const Vec3& d : dirs) {
        const Quat q = quatLookRotation(d);
        EXPECT_TRUE(near(q * Vec3(0, 0, 1), glm::normalize(d)));
        // Straight up is the edge case: the object's own up axis then lies level, so its y is 0
        // and not positive, and rounding may take it slightly below.
        EXPECT_GE((q * Vec3(0, 1, 0)).y, -1e-4f);
    }
    EXPECT_TRUE(near(quatLookRotation({1, 0, 0}) * Vec3(0, 1, 0), {0, 1, 0}));
}

TEST(Objects, ActiveInHierarchyFollowsAncestors) {
    World w;
    Object& root = w.create("root");
    Object& mid = w.create("mid", &root);
    Object& leaf = w.create("leaf", &mid);
    leaf.setTag("T");
    EXPECT_TRUE(leaf.activeInHierarchy());
    root.setActive(false);
    // Switching off an ancestor leaves the object's own flag alone, which is why turning the root
    // on again is enough to bring the leaf back.
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    EXPECT_EQ(w.findWithTag("T"), nullptr);
    root.setActive(true);
    EXPECT_EQ(w.findWithTag("T"), &leaf);
    // Moving under an inactive parent deactivates.
    Object& off = w.create("off");
    off.setActive(false);
    leaf.setParent(&off);
    EXPECT_FALSE(leaf.activeInHierarchy());
}

TEST(Objects, FindAllWithTagSeesOnlyActiveLiveObjects) {
    World w;
    for (int i = 0; i < 5; ++i)
        w.create(std::string("t").append(std::to_string(i))).setTag("Trunk");
    w.create("x").setTag("Branch");
    auto all = w.findAllWithTag("Trunk");
    ASSERT_EQ(all.size(), 5u);
    all[1]->setActive(false);
    // The list is a snapshot taken before these changes. Five less one inactive and one destroyed
    // leaves three, and the entry destroyed here must not be used again.
    w.destroyNow(*all[2]);
    EXPECT_EQ(w.findAllWithTag("Trunk").size(), 3u);
    EXPECT_EQ(w.findAllWithTag("Nothing").size(), 0u);
}

TEST(Handles, GoEmptyOnDestroyAndStayEmptyWhenTheSlotIsReused) {
    World w;
    Object& a = w.create("a");
    Holder& h = a.add<Holder>();
    Ref<Object> ra(a);
    Ref<Holder> rh(h);
    EXPECT_TRUE(ra && rh);
    w.destroy(a);
    EXPECT_TRUE(ra) << "deferred destruction keeps the object for the rest of the frame";
    w.frame();
    EXPECT_FALSE(ra);
    // Destroying the object takes its components along, so the component's handle empties too.
    EXPECT_FALSE(rh);
    EXPECT_EQ(ra.get(), nullptr);
    // New objects may take the freed slot; the old handle must not see them.
    for (int i = 0; i < 10; ++i) w.create(std::string("n").append(std::to_string(i))).add<Holder>();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rh);
    // An empty Ref equals a dead one.
    EXPECT_TRUE(ra == Ref<Object>());
}

TEST(Handles, DestroyNowIsImmediateAndTakesTheSubtree) {
    World w;
    Object& a = w.create("a");
    Object& b = w.create("b", &a);
    Ref<Object> rb(b);
    w.destroyNow(a);
    EXPECT_FALSE(rb);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Handles, DoNotResolveInAnotherWorld) {
    Ref<Object> r;
    {
        World w1;
        r = Ref<Object>(w1.create("a"));
        EXPECT_TRUE(r);
    }
    World w2;
    // Gives the second world a live object of its own, which a handle matched by slot alone could
    // mistake for the one from the first world.
    w2.create("b");
    EXPECT_FALSE(r);
}

TEST(Spawn, DeepCopiesAndWiresReferencesIntoTheCopy) {
    World w;
    Object& outside = w.create("outside");
    Object& t = w.makeTemplate("Thing", [&](Object& root) {
        root.setTag("Thing");
        Object& part = w.create("part", &root);
        part.setLocalPosition({0, 1, 0});
        Holder& rootHolder = root.add<Holder>();
        Holder& partHolder = part.add<Holder>();
        rootHolder.target = Ref<Object>(part);
        rootHolder.peer = Ref<Holder>(partHolder);
        // The three entries cover a child inside the template, an object outside it and the
        // template's root itself.
        rootHolder.list = {Ref<Object>(part), Ref<Object>(outside), Ref<Object>(root)};
        rootHolder.value = 7;
    });
    EXPECT_TRUE(t.isTemplate());
    EXPECT_EQ(w.findWithTag("Thing"), nullptr) << "templates are not live";

    Object& copy = w.spawn(t, {5, 0, 0}, quatFromEuler({0, 90, 0}));
    Holder* h = copy.get<Holder>();
    ASSERT_NE(h, nullptr);
    Object* part = copy.child(0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(h->value, 7);
    EXPECT_EQ(h->target.get(), part);
    EXPECT_EQ(h->peer.get(), part->get<Holder>());
    ASSERT_EQ(h->list.size(), 3u);
    EXPECT_EQ(h->list[0].get(), part);
    EXPECT_EQ(h->list[1].get(), &outside) << "references out of the template stay as they are";
    EXPECT_EQ(h->list[2].get(), &copy);
    // Only the root of the copy gets the suffix; children keep their names.
    EXPECT_EQ(copy.name(), "Thing(Clone)");
    EXPECT_EQ(part->name(), "part");
    EXPECT_TRUE(near(copy.position(), {5, 0, 0}));
    // The part lies 1 above the root on the axis of the turn, so the 90 degree rotation does not
    // move it sideways.
    EXPECT_TRUE(near(part->position(), {5, 1, 0}));
    EXPECT_EQ(w.findWithTag("Thing"), &copy);

    // The template itself is untouched, and a second spawn is independent.
    Object& copy2 = w.spawn(t, {0, 0, 0}, Quat(1, 0, 0, 0));
    // Each copy's references lead to its own part, never to that of an earlier copy.
    EXPECT_NE(copy2.get<Holder>()->target.get(), part);
    EXPECT_EQ(t.get<Holder>()->target.get(), t.child(0));
    // The same template name builds once.
    int builds = 0;
    w.makeTemplate("Thing", [&](Object&) { ++builds; });
    // The name is already known, so the builder passed with it is not called.
    EXPECT_EQ(builds, 0);
}

TEST(Spawn, UnderAParentKeepsTheGivenWorldPlacement) {
    World w;
    Object& t = w.makeTemplate("T", [](Object&) {});
    Object& parent = w.create("parent");
    parent.setPosition({1, 1, 1});
    parent.setEulerAngles({0, 45, 0});
    Object& copy = w.spawn(t, {3, 0, 0}, Quat(1, 0, 0, 0), &parent);
    EXPECT_EQ(copy.parent(), &parent);
    // Taken as a local position under the turned parent, (3, 0, 0) would land near (3.12, 1,
    // -1.12), so this shows the given position is a world one.
    EXPECT_TRUE(near(copy.position(), {3, 0, 0}));
}
