#pragma once
// Where the enabled renderers are, for finding the few a camera may see among many. Each
// top-level object has a tree of its renderers' boxes in its own space, so a hierarchy that
// moves or turns as a whole (the trunk line) changes nothing in its tree; only renderers
// that move inside their hierarchy, join, leave or change mesh touch a tree, and the index
// hears of those moves from the World rather than by looking at every renderer.
#include <array>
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
            const LocalPlanes planes = planesInRootSpace(frustum, *tree);
            tree->boxes.queryNarrowing(
                LocalPlanes::kEvery,
                [&](const Vec3& min, const Vec3& max, unsigned open) {
                    return planes.narrow(min, max, open);
                },
                [&](void* item, bool inside) { visit(*static_cast<Renderer*>(item), inside); });
        }
    }

    std::size_t treeCount() const { return trees_.size(); }
    // The height of the tree of a top-level object's renderers; 0 without one.
    int heightUnder(const Object& root) const;

  private:
    // The view's planes carried into a top-level object's space so that a box there is judged
    // as its world box (the box around it once placed) would be, without placing it: a plane
    // (n, d) meets the placed box's centre M c at n.(M c) + d and reaches |n|.(|M| e) beyond
    // it, which is (M^T n).c + (n.t + d) and (|M|^T |n|).e.
    struct LocalPlanes {
        std::array<Vec3, 6> normal;
        std::array<float, 6> offset;
        std::array<Vec3, 6> spread;  // |M|^T |n|, what the half extents reach along n
        static constexpr unsigned kEvery = 0x3f;
        // Of the planes in `open` (a bit each), those the box straddles; a box wholly inside
        // a plane leaves everything under it inside that plane too. kReachesNothing when the
        // box is wholly outside one.
        unsigned narrow(const Vec3& min, const Vec3& max, unsigned open) const {
            const Vec3 centre = (min + max) * 0.5f;
            const Vec3 half = (max - min) * 0.5f;
            unsigned straddled = 0;
            for (std::size_t i = 0; i < 6; ++i) {
                const unsigned bit = 1u << i;
                if (!(open & bit)) continue;
                const float at = glm::dot(normal[i], centre) + offset[i];
                const float reachOut = glm::dot(spread[i], half);
                // Written so that a non-finite placement culls nothing and holds nothing whole.
                if (at + reachOut < 0) return BoxTree::kReachesNothing;
                if (!(at - reachOut >= 0)) straddled |= bit;
            }
            return straddled;
        }
    };
    struct RootTree {
        const Object* root = nullptr;
        BoxTree boxes;
    };

    static LocalPlanes planesInRootSpace(const Frustum& frustum, const RootTree& tree);
    // Puts the renderer in its top-level object's tree, or moves it there or within it.
    void place(Renderer& r);
    void takeOut(Renderer& r);
    Bounds boxInRootSpace(const Renderer& r, const Object& root);
    RootTree& treeFor(const Object& root);

    World& world_;
    std::vector<std::unique_ptr<RootTree>> trees_;
    std::unordered_map<const Object*, RootTree*> treeOf_;
    std::vector<Renderer*> indexed_;
    std::uint64_t reshapesSeen_ = 0;
    // Inverse placements of the top-level objects last asked about, while they stay where
    // they are: the moved renderers of a frame take turns between a few of them (the runner
    // and the line), and each inverse is worked out once a frame, not once a renderer.
    struct RootInverse {
        Handle root;
        std::uint64_t version = 0;
        bool usable = false;
        Mat4 inverse{1.0f};
    };
    const RootInverse& inverseOf(const Object& root);
    std::array<RootInverse, 4> inverses_{};
    std::size_t nextInverse_ = 0;
};

}  // namespace tl
