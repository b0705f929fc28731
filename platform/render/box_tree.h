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
        if (root_ == kNone) return;
        std::vector<int>& stack = stack_;  // node * 2, plus 1 when the test reached all of it
        stack.clear();
        stack.push_back(root_ * 2);
        while (!stack.empty()) {
            const int entry = stack.back();
            stack.pop_back();
            const Node& n = nodes_[std::size_t(entry / 2)];
            int all = entry & 1;
            if (!all) {
                const Reach reach = test(n.min, n.max);
                if (reach == Reach::None) continue;
                all = reach == Reach::All;
            }
            if (n.left == kNone) {
                visit(n.item, all != 0);
            } else {
                stack.push_back(n.right * 2 + all);
                stack.push_back(n.left * 2 + all);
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
    mutable std::vector<int> stack_;  // scratch of query, kept so that a query allocates nothing
};

}  // namespace tl
