#include "platform/render/visibility_index.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace tl {

// The renderer's mesh box in the space of its top-level object; empty without a mesh. Deep
// in a hierarchy (an animal's legs) the object's own world placement, which drawing needs
// anyway, is taken back by the top-level object's inverse, kept while that object is where
// it was; the product of the placements on the way up serves when there is no inverse.
Bounds VisibilityIndex::boxInRootSpace(const Renderer& r, const Object& root) {
    if (!r.mesh()) return {};
    const Object& o = r.object();
    if (o.parent() == nullptr || o.parent() == &root)
        return r.mesh()->bounds().transformed(o.relativeToRoot());
    const RootInverse& inverse = inverseOf(root);
    if (!inverse.usable) return r.mesh()->bounds().transformed(o.relativeToRoot());
    return r.mesh()->bounds().transformed(inverse.inverse * o.localToWorld());
}

const VisibilityIndex::RootInverse& VisibilityIndex::inverseOf(const Object& root) {
    const Handle handle = root.handle();
    const std::uint64_t version = root.transformVersion();
    for (const RootInverse& known : inverses_)
        if (known.root == handle && known.version == version) return known;
    RootInverse& made = inverses_[nextInverse_];
    nextInverse_ = (nextInverse_ + 1) % inverses_.size();
    made.root = handle;
    made.version = version;
    const Mat4& m = root.localToWorld();
    const float det = glm::determinant(glm::mat3(m));
    made.usable = std::isfinite(det) && std::fabs(det) > 1e-12f;
    if (made.usable) made.inverse = glm::inverse(m);
    return made;
}

VisibilityIndex::VisibilityIndex(World& world) : world_(world), reshapesSeen_(Mesh::reshapes()) {}

VisibilityIndex::~VisibilityIndex() = default;

VisibilityIndex::LocalPlanes VisibilityIndex::planesInRootSpace(const Frustum& frustum,
                                                                const RootTree& tree) {
    const Mat4& m = tree.root->localToWorld();
    LocalPlanes out;
    for (std::size_t i = 0; i < 6; ++i) {
        const Vec4& p = frustum.planes()[i];
        const Vec3 n(p);
        for (int col = 0; col < 3; ++col) {
            const Vec3 axis(m[col]);  // where the local axis goes
            out.normal[i][col] = glm::dot(axis, n);
            out.spread[i][col] = glm::dot(glm::abs(axis), glm::abs(n));
        }
        out.offset[i] = glm::dot(Vec3(m[3]), n) + p.w;
    }
    return out;
}

int VisibilityIndex::heightUnder(const Object& root) const {
    const auto it = treeOf_.find(&root);
    return it == treeOf_.end() ? 0 : it->second->boxes.height();
}

VisibilityIndex::RootTree& VisibilityIndex::treeFor(const Object& root) {
    RootTree*& slot = treeOf_[&root];
    if (!slot) {
        trees_.push_back(std::make_unique<RootTree>());
        slot = trees_.back().get();
        slot->root = &root;
    }
    return *slot;
}

void VisibilityIndex::add(Renderer& r) {
    if (r.indexSlot_ != SIZE_MAX) return;
    r.indexSlot_ = indexed_.size();
    indexed_.push_back(&r);
    // Moves inside the hierarchy are told; the top-level object's own are read when queried.
    r.object().addRelativeTransformWatcher(MoveWatch::Graphics);
    place(r);
}

void VisibilityIndex::remove(Renderer& r) {
    if (r.indexSlot_ == SIZE_MAX) return;
    takeOut(r);
    Renderer* last = indexed_.back();
    indexed_[r.indexSlot_] = last;
    last->indexSlot_ = r.indexSlot_;
    indexed_.pop_back();
    r.indexSlot_ = SIZE_MAX;
    r.object().removeRelativeTransformWatcher(MoveWatch::Graphics);
}

void VisibilityIndex::refresh(Renderer& r) {
    if (r.indexSlot_ != SIZE_MAX) place(r);
}

void VisibilityIndex::takeOut(Renderer& r) {
    if (!r.indexTree_) return;
    auto* tree = static_cast<RootTree*>(r.indexTree_);
    tree->boxes.remove(r.indexLeaf_);
    r.indexTree_ = nullptr;
    r.indexLeaf_ = BoxTree::kNone;
    if (!tree->boxes.empty()) return;
    // The last renderer under that top-level object went: so does its tree.
    treeOf_.erase(tree->root);
    std::erase_if(trees_, [&](const std::unique_ptr<RootTree>& t) { return t.get() == tree; });
}

void VisibilityIndex::place(Renderer& r) {
    const Object& root = r.object().root();
    const Bounds box = boxInRootSpace(r, root);
    auto* tree = static_cast<RootTree*>(r.indexTree_);
    if (tree && (tree->root != &root || box.empty())) {
        takeOut(r);
        tree = nullptr;
    }
    if (box.empty()) return;  // nothing to see until it has a mesh with vertices
    if (tree) {
        tree->boxes.move(r.indexLeaf_, box);
        return;
    }
    RootTree& home = treeFor(root);
    r.indexTree_ = &home;
    r.indexLeaf_ = home.boxes.insert(box, &r);
}

void VisibilityIndex::update() {
    const std::vector<Handle>& moved = world_.takeMovedObjects(MoveWatch::Graphics);
    if (const std::uint64_t reshapes = Mesh::reshapes(); reshapes != reshapesSeen_) {
        // Some mesh got new data in place: any renderer may draw it.
        reshapesSeen_ = reshapes;
        for (Renderer* r : indexed_) place(*r);
        return;
    }
    for (const Handle& h : moved) {
        auto* o = static_cast<Object*>(world_.handles().resolve(h));
        if (!o) continue;
        for (const auto& c : o->components()) {
            // Renderer is final: its type is found without a cast's walk of the class tree.
            Component& component = *c;
            if (typeid(component) != typeid(Renderer)) continue;
            auto& r = static_cast<Renderer&>(component);
            if (r.indexSlot_ != SIZE_MAX) place(r);
        }
    }
}

}  // namespace tl
