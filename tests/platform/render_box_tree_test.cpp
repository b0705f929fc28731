// The box tree finds exactly the items whose kept boxes a test reaches, stays shallow however
// its items come, and leaves itself alone for small moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "platform/render/box_tree.h"

using namespace tl;

namespace {

Bounds unitAt(const Vec3& at) {
    return Bounds::fromCenterSize(at, {1, 1, 1});
}

// The items whose kept box overlaps the probe, by a walk of the tree.
std::set<int> found(const BoxTree& tree, const Bounds& probe) {
    std::set<int> out;
    tree.query(
        [&](const Vec3& min, const Vec3& max) {
            return Bounds::fromMinMax(min, max).intersects(probe) ? BoxTree::Reach::Some
                                                                  : BoxTree::Reach::None;
        },
        [&](void* item, bool) { out.insert(int(reinterpret_cast<std::intptr_t>(item))); });
    return out;
}

void* tag(int i) {
    return reinterpret_cast<void*>(std::intptr_t(i));
}

}  // namespace

TEST(BoxTree, ALineGrownAtOneEndStaysShallowAndIsFoundPieceByPiece) {
    BoxTree tree;
    std::vector<int> leaves;
    for (int i = 0; i < 2000; ++i) leaves.push_back(tree.insert(unitAt({2.0f * i, 0, 0}), tag(i)));
    EXPECT_EQ(tree.size(), 2000);
    // Balanced by rotations: within twice the least height a binary tree of 2000 leaves has.
    EXPECT_LE(tree.height(), 2 * int(std::ceil(std::log2(2000.0))) + 1);
    for (int i : {0, 1, 999, 1999})
        EXPECT_EQ(found(tree, unitAt({2.0f * i, 0, 0})), std::set<int>{i});
    // The near end goes as the far end grows on.
    for (int i = 0; i < 1000; ++i) tree.remove(leaves[std::size_t(i)]);
    for (int i = 2000; i < 3000; ++i) tree.insert(unitAt({2.0f * i, 0, 0}), tag(i));
    EXPECT_EQ(tree.size(), 2000);
    EXPECT_LE(tree.height(), 2 * int(std::ceil(std::log2(2000.0))) + 1);
    EXPECT_TRUE(found(tree, unitAt({10, 0, 0})).empty());
    EXPECT_EQ(found(tree, unitAt({2.0f * 2500, 0, 0})), std::set<int>{2500});
}

TEST(BoxTree, QueriesMatchABruteForceLookAcrossRandomChanges) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-50, 50);
    BoxTree tree;
    std::vector<int> leaf(300, BoxTree::kNone);
    std::vector<Bounds> box(300);
    for (int step = 0; step < 3000; ++step) {
        const int i = int(random() % 300);
        const Bounds b = unitAt({place(random), place(random), place(random)});
        if (leaf[std::size_t(i)] == BoxTree::kNone) {
            leaf[std::size_t(i)] = tree.insert(b, tag(i));
        } else if (random() % 3 == 0) {
            tree.remove(leaf[std::size_t(i)]);
            leaf[std::size_t(i)] = BoxTree::kNone;
            continue;
        } else {
            tree.move(leaf[std::size_t(i)], b);
        }
        box[std::size_t(i)] = b;
    }
    for (int probe = 0; probe < 50; ++probe) {
        const Bounds p =
            Bounds::fromCenterSize({place(random), place(random), place(random)}, {20, 20, 20});
        const std::set<int> got = found(tree, p);
        // Every item whose own box meets the probe is found; what else is found is near it.
        for (int i = 0; i < 300; ++i) {
            if (leaf[std::size_t(i)] == BoxTree::kNone) {
                EXPECT_EQ(got.count(i), 0u);
                continue;
            }
            if (box[std::size_t(i)].intersects(p)) {
                EXPECT_EQ(got.count(i), 1u) << i;
            }
            if (got.count(i)) {
                EXPECT_TRUE(tree.boxOf(leaf[std::size_t(i)]).intersects(p)) << i;
            }
        }
    }
}

TEST(BoxTree, ASmallMoveKeepsTheTreeAndABigOneMovesTheLeaf) {
    BoxTree tree;
    const int a = tree.insert(unitAt({0, 0, 0}), tag(1));
    tree.insert(unitAt({10, 0, 0}), tag(2));
    EXPECT_FALSE(tree.move(a, unitAt({0, 0.05f, 0})));  // a bob inside the kept margin
    EXPECT_EQ(found(tree, unitAt({0, 0, 0})), std::set<int>{1});
    EXPECT_TRUE(tree.move(a, unitAt({0, 30, 0})));
    EXPECT_TRUE(found(tree, unitAt({0, 0, 0})).empty());
    EXPECT_EQ(found(tree, unitAt({0, 30, 0})), std::set<int>{1});
}

TEST(BoxTree, ABranchReachedWholeIsVisitedWithoutMoreTests) {
    BoxTree tree;
    for (int i = 0; i < 64; ++i) tree.insert(unitAt({float(i), 0, 0}), tag(i));
    int tests = 0, visits = 0;
    tree.query(
        [&](const Vec3&, const Vec3&) {
            ++tests;
            return BoxTree::Reach::All;
        },
        [&](void*, bool all) {
            EXPECT_TRUE(all);
            ++visits;
        });
    EXPECT_EQ(tests, 1);
    EXPECT_EQ(visits, 64);
}

// A test of separate conditions (here three half-spaces, as a view's planes) is asked below
// a branch only about those the branch did not settle, and finds what testing every kept box
// against all of them finds.
TEST(BoxTree, ANarrowingQueryAsksOnlyWhatIsLeftAndFindsWhatAFullTestFinds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-40, 40);
    BoxTree tree;
    std::vector<int> leaves;
    for (int i = 0; i < 500; ++i)
        leaves.push_back(
            tree.insert(unitAt({place(random), place(random), place(random)}), tag(i)));
    // x > -10, y < 20, x + z < 30: bit i for condition i.
    const auto side = [](int i, const Vec3& p) {
        return i == 0 ? p.x + 10 : i == 1 ? 20 - p.y : 30 - p.x - p.z;
    };
    const auto judge = [&](const Vec3& min, const Vec3& max, int i) {
        float lo = 1e30f, hi = -1e30f;  // the condition's value over the box's corners
        for (int c = 0; c < 8; ++c) {
            const Vec3 p((c & 1) ? max.x : min.x, (c & 2) ? max.y : min.y, (c & 4) ? max.z : min.z);
            lo = std::min(lo, side(i, p));
            hi = std::max(hi, side(i, p));
        }
        return std::pair(lo, hi);
    };
    std::set<int> whole, partly;
    int asked = 0, askedOfSettled = 0;
    tree.queryNarrowing(
        0b111,
        [&](const Vec3& min, const Vec3& max, unsigned open) {
            unsigned left = 0;
            for (int i = 0; i < 3; ++i) {
                const auto [lo, hi] = judge(min, max, i);
                if (!(open & (1u << i))) {
                    // Settled above: the box is wholly on the good side of it.
                    if (lo < 0) ++askedOfSettled;
                    continue;
                }
                ++asked;
                if (hi < 0) return BoxTree::kReachesNothing;
                if (lo < 0) left |= 1u << i;
            }
            return left;
        },
        [&](void* item, bool all) {
            (all ? whole : partly).insert(int(reinterpret_cast<std::intptr_t>(item)));
        });
    std::set<int> expectWhole, expectPartly;
    for (int i = 0; i < 500; ++i) {
        const Bounds kept = tree.boxOf(leaves[std::size_t(i)]);
        bool out = false, in = true;
        for (int c = 0; c < 3; ++c) {
            const auto [lo, hi] = judge(kept.min(), kept.max(), c);
            out = out || hi < 0;
            in = in && lo >= 0;
        }
        if (out) continue;
        // Inside as a whole only if a branch above (or the leaf) settled every condition,
        // so a leaf reported whole must be wholly inside; one reported in part may be too.
        if (in) expectWhole.insert(i);
        expectPartly.insert(i);
    }
    std::set<int> all = whole;
    all.insert(partly.begin(), partly.end());
    EXPECT_EQ(all, expectPartly);
    for (int i : whole) EXPECT_TRUE(expectWhole.count(i)) << i;
    EXPECT_FALSE(whole.empty());
    EXPECT_FALSE(partly.empty());
    EXPECT_EQ(askedOfSettled, 0);
    // The same walk asking every box about all three conditions asks more.
    int askedInFull = 0;
    tree.query(
        [&](const Vec3& min, const Vec3& max) {
            bool whole = true;
            for (int i = 0; i < 3; ++i) {
                const auto [lo, hi] = judge(min, max, i);
                ++askedInFull;
                if (hi < 0) return BoxTree::Reach::None;
                whole = whole && lo >= 0;
            }
            return whole ? BoxTree::Reach::All : BoxTree::Reach::Some;
        },
        [](void*, bool) {});
    EXPECT_LT(asked, askedInFull);
}
