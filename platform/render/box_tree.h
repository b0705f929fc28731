#pragma once
// A balanced tree of boxes, for finding the few items near a volume among many. Each item's
// box is kept a margin larger than asked, so an item that moves a little (a coin bobbing)
// leaves the tree as it is; a query may so return an item whose own box misses, and the
// caller tests the item itself. Insertions pick the cheapest place by surface area and
// rotations keep the tree's height near the logarithm of its size, in whatever order items
// come (a line growing at one end included).
#include <cstdint>
#include <vector>

#include "platform/render/bounds.h"

namespace tl {

class BoxTree {
  public:
    static constexpr int kNone = -1;

    // The leaf holding the item; the box must not be empty.
    int insert(const Bounds& box, void* item);
    void remove(int leaf);
    // The item's box is now this: true when the tree had to change for it.
    bool move(int leaf, const Bounds& box);

    void* item(int leaf) const { return nodes_[std::size_t(leaf)].item; }
    // The box the tree keeps for a leaf or a branch (the margin included).
    Bounds boxOf(int node) const;
    int size() const { return leaves_; }
    bool empty() const { return leaves_ == 0; }
    // 0 for an empty tree, 1 for a single leaf.
    int height() const { return root_ == kNone ? 0 : nodes_[std::size_t(root_)].height + 1; }

    // What a query's test says of a kept box: nothing under it counts, some may, or all do.
    enum class Reach { None, Some, All };

    // Calls visit(item, all) for every leaf whose kept box the test reaches (all: the test
    // reached all of it); a branch the test does not reach is skipped whole, and every leaf
    // under one it reaches all of is visited without more tests. visit must not change the
    // tree.
    template <class Test, class Visit>
    void query(Test&& test, Visit&& visit) const {
        queryNarrowing(
            1u,
            [&](const Vec3& min, const Vec3& max, unsigned) {
                const Reach reach = test(min, max);
                return reach == Reach::None ? kReachesNothing : reach == Reach::All ? 0u : 1u;
            },
            visit);
    }

    // The same for a test made of separate conditions (a view's planes, one bit each), all of
    // which a box must meet: test(min, max, open) looks only at the conditions in `open`,
    // those the branches above did not settle, and returns the ones a box under this one
    // could still fail (0: every leaf under it counts), or kReachesNothing.
    static constexpr unsigned kReachesNothing = ~0u;
    template <class Test, class Visit>
    void queryNarrowing(unsigned open, Test&& test, Visit&& visit) const {
        if (root_ == kNone) return;
        std::vector<Pending>& stack = stack_;
        stack.clear();
        // About one branch per level waits here: a tree's first query makes room for deep
        // trees, so that a later one that goes deeper does not grow it mid-frame.
        if (stack.capacity() < kStackRoom) stack.reserve(kStackRoom);
        stack.push_back({root_, open});
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            const Node& n = nodes_[std::size_t(p.node)];
            unsigned left = p.open;
            if (left != 0) {
                left = test(n.min, n.max, left);
                if (left == kReachesNothing) continue;
            }
            if (n.left == kNone) {
                visit(n.item, left == 0);
            } else {
                stack.push_back({n.right, left});
                stack.push_back({n.left, left});
            }
        }
    }

  private:
    struct Node {
        Vec3 min{0}, max{0};
        int parent = kNone;
        int left = kNone, right = kNone;  // both kNone on a leaf
        int height = 0;                   // 0 on a leaf; also links free nodes (parent)
        void* item = nullptr;
    };

    int allocate();
    void release(int node);
    void insertLeaf(int leaf);
    void removeLeaf(int leaf);
    // Walks up from a node, refitting boxes and heights and rotating where unbalanced.
    void refitUpFrom(int node);
    int balance(int node);
    void refit(Node& n);

    std::vector<Node> nodes_;
    int root_ = kNone;
    int free_ = kNone;
    int leaves_ = 0;
    struct Pending {
        int node;
        unsigned open;  // the conditions still to test under it
    };
    // Scratch of query, kept so that a query allocates nothing.
    mutable std::vector<Pending> stack_;
    static constexpr std::size_t kStackRoom = 32;
};

}  // namespace tl
