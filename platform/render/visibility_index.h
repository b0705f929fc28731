#pragma once
// Where the enabled renderers are, for finding the few a camera may see among many. Each
// top-level object has a tree of its renderers' boxes in its own space, so a hierarchy that
// moves or turns as a whole (the trunk line) changes nothing in its tree; only renderers
// that move inside their hierarchy, join, leave or change mesh touch a tree, and the index
// hears of those moves from the World rather than by looking at every renderer.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/render/box_tree.h"
#include "platform/render/frustum.h"

namespace tl {

class World;
class Object;
class Renderer;

class VisibilityIndex {
  public:
    explicit VisibilityIndex(World& world);
    ~VisibilityIndex();
    VisibilityIndex(const VisibilityIndex&) = delete;
    VisibilityIndex& operator=(const VisibilityIndex&) = delete;

    void add(Renderer& r);
    void remove(Renderer& r);
    // The renderer's mesh was replaced.
    void refresh(Renderer& r);
    // Takes in the moves reported since the last call (and meshes given new data).
    void update();

    // Calls visit(Renderer&, bool inside) for every indexed renderer whose box may touch the
    // frustum: all of those whose world bounds do, and a few more near them. inside: its world
    // bounds are certainly inside the frustum, no need to test them.
    template <class Visit>
    void query(const Frustum& frustum, Visit&& visit) const {
        for (const auto& tree : trees_) {
            const Mat4& placement = rootPlacement(*tree);
            tree->boxes.query(
                [&](const Vec3& min, const Vec3& max) {
                    const Bounds box = Bounds::fromMinMax(min, max).transformed(placement);
                    if (!frustum.intersects(box)) return BoxTree::Reach::None;
                    return frustum.holds(box) ? BoxTree::Reach::All : BoxTree::Reach::Some;
                },
                [&](void* item, bool inside) { visit(*static_cast<Renderer*>(item), inside); });
        }
    }

    std::size_t treeCount() const { return trees_.size(); }
    // The height of the tree of a top-level object's renderers; 0 without one.
    int heightUnder(const Object& root) const;

  private:
    struct RootTree {
        const Object* root = nullptr;
        BoxTree boxes;
    };

    static const Mat4& rootPlacement(const RootTree& tree);
    // Puts the renderer in its top-level object's tree, or moves it there or within it.
    void place(Renderer& r);
    void takeOut(Renderer& r);
    RootTree& treeFor(const Object& root);

    World& world_;
    std::vector<std::unique_ptr<RootTree>> trees_;
    std::unordered_map<const Object*, RootTree*> treeOf_;
    std::vector<Handle> moved_;  // scratch of update
    std::vector<Renderer*> indexed_;
    std::uint64_t reshapesSeen_ = 0;
};

}  // namespace tl
