/*
 * Boxes are kept in a binary tree whose nodes live in one vector and refer to each other by index,
 * so a leaf's number stays good while the vector grows. Adding a leaf looks for the cheapest
 * sibling and puts a new branch over the two; taking one out lets its sibling step into the
 * parent's place. Both then walk up to the root, rotating and refitting the branches on the way.
 * Released nodes form a free list that is used up before the vector grows. Every branch has
 * exactly two children.
 */
#include "platform/render/box_tree.h"

#include <algorithm>

namespace tl {

namespace {
// The margin a leaf's box is kept larger by, on each side: a little, and a share of its size.
constexpr float kFixedMargin = 0.2f;
// The two margins add up: a box 4 wide gets 0.2 + 4 * 0.25 = 1.2 on each side, so the tree keeps
// it 6.4 wide.
constexpr float kSizeMargin = 0.25f;

float surface(const Vec3& min, const Vec3& max) {
    const Vec3 d = max - min;
    return 2 * (d.x * d.y + d.y * d.z + d.z * d.x);
}

bool holds(const Vec3& outerMin, const Vec3& outerMax, const Bounds& box) {
    return glm::all(glm::lessThanEqual(outerMin, box.min())) &&
           glm::all(glm::lessThanEqual(box.max(), outerMax));
}
}  // namespace

Bounds BoxTree::boxOf(int node) const {
    const Node& n = nodes_[std::size_t(node)];
    return Bounds::fromMinMax(n.min, n.max);
}

// May grow the vector, which leaves any Node reference taken earlier dangling. Callers fetch nodes
// by index again afterwards.
int BoxTree::allocate() {
    if (free_ == kNone) {
        nodes_.emplace_back();
        return int(nodes_.size()) - 1;
    }
    const int node = free_;
    free_ = nodes_[std::size_t(node)].parent;
    nodes_[std::size_t(node)] = Node{};
    return node;
}

// Wipes the node and puts it at the head of the free list, with parent as the link, so the node
// released last is reused first.
void BoxTree::release(int node) {
    nodes_[std::size_t(node)] = Node{};
    nodes_[std::size_t(node)].parent = free_;
    free_ = node;
}

int BoxTree::insert(const Bounds& box, void* item) {
    const int leaf = allocate();
    Node& n = nodes_[std::size_t(leaf)];
    const Vec3 margin = Vec3(kFixedMargin) + box.size() * kSizeMargin;
    n.min = box.min() - margin;
    n.max = box.max() + margin;
    n.item = item;
    insertLeaf(leaf);
    ++leaves_;
    return leaf;
}

void BoxTree::remove(int leaf) {
    removeLeaf(leaf);
    release(leaf);
    --leaves_;
}

// The leaf keeps its number in either case, so the caller's handle stays good. A leaf that is not
// the root frees its parent branch on the way out, and insertLeaf takes that same node back, so a
// move does not grow the vector.
bool BoxTree::move(int leaf, const Bounds& box) {
    Node& n = nodes_[std::size_t(leaf)];
    if (holds(n.min, n.max, box)) return false;
    removeLeaf(leaf);
    const Vec3 margin = Vec3(kFixedMargin) + box.size() * kSizeMargin;
    Node& again = nodes_[std::size_t(leaf)];
    again.min = box.min() - margin;
    again.max = box.max() + margin;
    insertLeaf(leaf);
    return true;
}

void BoxTree::insertLeaf(int leaf) {
    if (root_ == kNone) {
        root_ = leaf;
        nodes_[std::size_t(leaf)].parent = kNone;
        return;
    }
    // Copies, not references: allocate further down may move the nodes.
    const Vec3 lmin = nodes_[std::size_t(leaf)].min, lmax = nodes_[std::size_t(leaf)].max;
    // Down to the sibling that costs least: a new branch adds its surface here and grows
    // every branch above.
    int index = root_;
    while (nodes_[std::size_t(index)].left != kNone) {
        const Node& n = nodes_[std::size_t(index)];
        const float area = surface(n.min, n.max);
        const float combined = surface(glm::min(n.min, lmin), glm::max(n.max, lmax));
        // The price of stopping here is a new branch around both boxes. Going further down instead
        // makes this node grow, and that growth is charged to whichever child is chosen.
        const float here = 2 * combined;
        const float inherited = 2 * (combined - area);
        auto below = [&](int c) {
            const Node& ch = nodes_[std::size_t(c)];
            const float joined = surface(glm::min(ch.min, lmin), glm::max(ch.max, lmax));
            // A leaf child would need a new branch of the joined size, while a branch child
            // already exists and pays just for its growth.
            return ch.left == kNone ? joined + inherited
                                    : joined - surface(ch.min, ch.max) + inherited;
        };
        const float left = below(n.left), right = below(n.right);
        if (here < left && here < right) break;
        index = left < right ? n.left : n.right;
    }
    const int sibling = index;
    const int oldParent = nodes_[std::size_t(sibling)].parent;
    const int branch = allocate();
    Node& b = nodes_[std::size_t(branch)];
    b.parent = oldParent;
    b.left = sibling;
    b.right = leaf;
    // Needs just the two children's boxes and heights, so it can run before their parent links are
    // set.
    refit(b);
    nodes_[std::size_t(sibling)].parent = branch;
    nodes_[std::size_t(leaf)].parent = branch;
    if (oldParent == kNone) {
        root_ = branch;
    } else {
        Node& p = nodes_[std::size_t(oldParent)];
        (p.left == sibling ? p.left : p.right) = branch;
    }
    // With the old root as sibling, oldParent is kNone and the walk ends at once.
    refitUpFrom(oldParent);
}

// Unlinks the leaf but does not release it, which lets move put the same node back. Its parent
// branch is released, since one child is not enough for a branch.
void BoxTree::removeLeaf(int leaf) {
    if (leaf == root_) {
        root_ = kNone;
        return;
    }
    const int parent = nodes_[std::size_t(leaf)].parent;
    const int grand = nodes_[std::size_t(parent)].parent;
    const Node& p = nodes_[std::size_t(parent)];
    // Has to be read before release(parent) wipes the links.
    const int sibling = p.left == leaf ? p.right : p.left;
    nodes_[std::size_t(sibling)].parent = grand;
    if (grand == kNone) {
        root_ = sibling;
    } else {
        Node& g = nodes_[std::size_t(grand)];
        (g.left == parent ? g.left : g.right) = sibling;
    }
    release(parent);
    nodes_[std::size_t(leaf)].parent = kNone;
    refitUpFrom(grand);
}

void BoxTree::refit(Node& n) {
    const Node& l = nodes_[std::size_t(n.left)];
    const Node& r = nodes_[std::size_t(n.right)];
    n.min = glm::min(l.min, r.min);
    n.max = glm::max(l.max, r.max);
    n.height = 1 + std::max(l.height, r.height);
}

void BoxTree::refitUpFrom(int node) {
    while (node != kNone) {
        // Rotating comes before refitting, and the node returned may be another one that now
        // stands in this place; the walk goes on from its parent.
        node = balance(node);
        Node& n = nodes_[std::size_t(node)];
        refit(n);
        node = n.parent;
    }
}

// A rotation lifts the taller grandchild side when the two sides of a branch differ in
// height by more than one. Returns the branch now in the node's place.
int BoxTree::balance(int a) {
    Node& A = nodes_[std::size_t(a)];
    // The height is still the one from before this walk. A branch of height 1 had two leaves, and
    // one insertion makes its sides differ by one at most, so there is nothing to rotate.
    if (A.left == kNone || A.height < 2) return a;
    const int b = A.left, c = A.right;
    Node& B = nodes_[std::size_t(b)];
    Node& C = nodes_[std::size_t(c)];
    const int lean = C.height - B.height;
    if (lean > 1) {  // C goes up, A becomes its left child
        // A lean above one means C has a height of at least 2, so both its children exist.
        const int f = C.left, g = C.right;
        C.left = a;
        C.parent = A.parent;
        A.parent = c;
        if (C.parent == kNone) {
            root_ = c;
        } else {
            Node& p = nodes_[std::size_t(C.parent)];
            (p.left == a ? p.left : p.right) = c;
        }
        Node& F = nodes_[std::size_t(f)];
        Node& G = nodes_[std::size_t(g)];
        // C keeps its taller child and A takes the shorter. With B at 0, C at 2, F at 1 and G at
        // 0, A ends at height 1 and C at 2, where the whole stood at 3.
        if (F.height > G.height) {
            C.right = f;
            A.right = g;
            G.parent = a;
        } else {
            C.right = g;
            A.right = f;
            F.parent = a;
        }
        // A first: it is now C's child, and C's box and height are made from it.
        refit(A);
        refit(C);
        return c;
    }
    if (lean < -1) {  // B goes up, A becomes its right child
        const int d = B.left, e = B.right;
        B.right = a;
        B.parent = A.parent;
        A.parent = b;
        if (B.parent == kNone) {
            root_ = b;
        } else {
            Node& p = nodes_[std::size_t(B.parent)];
            (p.left == a ? p.left : p.right) = b;
        }
        Node& D = nodes_[std::size_t(d)];
        Node& E = nodes_[std::size_t(e)];
        // The mirror of the case above: B keeps its taller child and A takes the other on its
        // left.
        if (D.height > E.height) {
            B.left = d;
            A.left = e;
            E.parent = a;
        } else {
            B.left = e;
            A.left = d;
            D.parent = a;
        }
        refit(A);
        refit(B);
        return b;
    }
    return a;
}

}  // namespace tl
