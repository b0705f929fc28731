/*
 * Builds a tree and a bush from a few overlapping coloured shapes, each merged into one mesh by
 * ModelBuilder.
 */
#include "scenes/meadow.h"

#include "scenes/model_builder.h"
#include "scenes/palette.h"

namespace scenes {

std::shared_ptr<tl::Mesh> meadowTreeMesh() {
    ModelBuilder tree;
    // Centred at 1.5 with a height of 3, the trunk stands on y = 0.
    tree.cylinder(0.35f, 3.0f, {0, 1.5f, 0}, barkColours()[0]);
    tree.sphere(1.5f, {0, 3.6f, 0}, kLeaves);
    tree.sphere(1.1f, {0.9f, 3.0f, -0.3f}, kLightLeaves);
    tree.sphere(1.0f, {-0.9f, 3.1f, 0.2f}, kLeaves);
    return tree.build("tree");
}

std::shared_ptr<tl::Mesh> meadowBushMesh() {
    ModelBuilder bush;
    bush.sphere(0.7f, {0, 0.35f, 0}, kDarkGrass, {1.4f, 0.8f, 1});
    bush.sphere(0.5f, {0.7f, 0.3f, 0.1f}, kLightLeaves, {1.2f, 0.8f, 1});
    return bush.build("bush");
}

}  // namespace scenes
