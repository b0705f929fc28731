// Named numbers on materials: the surface settings the lit shader reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

using namespace tl;

TEST(MaterialNumbers, SetReadAndOverwriteInTheOrderFirstSet) {
    World w(WorldOptions::quiet());
    Material m("gold");
    EXPECT_FALSE(m.hasFloat(Material::kSpecular));
    m.setFloat(Material::kSpecular, 1.5f);
    m.setFloat(Material::kGlossiness, 0.4f);
    m.setFloat(Material::kSpecular, 0.75f);
    EXPECT_TRUE(m.hasFloat(Material::kSpecular));
    EXPECT_FLOAT_EQ(m.getFloat(Material::kSpecular), 0.75f);
    // The fallback of 9 is ignored because the number is set.
    EXPECT_FLOAT_EQ(m.getFloatOr(Material::kGlossiness, 9), 0.4f);
    ASSERT_EQ(m.floatProperties().size(), 2u);
    // Overwriting keeps the entry's place: specular was set first, then glossiness, then specular
    // again, and it is still entry 0 of two.
    EXPECT_EQ(m.floatProperties()[0].first, Material::kSpecular);
    // Numbers and colours are apart: a number does not make a colour of the same name.
    EXPECT_FALSE(m.hasColor(Material::kSpecular));
}

TEST(MaterialNumbers, MissingReadsAsZeroWithAWarningUnlessAFallbackIsGiven) {
    World w(WorldOptions::quiet());
    Material m("plain");
    w.log().clearRecent();
    // The material was never handed the world, yet its warning shows up in w.log(), which is why
    // these tests create a world first.
    EXPECT_EQ(m.getFloat(Material::kEmission), 0.0f);
    ASSERT_EQ(w.log().recent().size(), 1u);
    EXPECT_EQ(w.log().recent()[0].level, LogLevel::Warning);
    w.log().clearRecent();
    EXPECT_EQ(m.getFloatOr(Material::kEmission, 0.25f), 0.25f);
    // Giving a fallback says that a missing number is expected, so nothing is logged.
    EXPECT_TRUE(w.log().recent().empty());
}

TEST(MaterialNumbers, NumbersThatAreNotFiniteAreRefused) {
    World w(WorldOptions::quiet());
    Material m("m");
    m.setFloat(Material::kGrain, 0.5f);
    w.log().clearRecent();
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        m.setFloat(Material::kGrain, bad);
        // Refusing a name that was never set must not leave an entry behind, which hasFloat checks
        // below.
        m.setFloat(Material::kSheen, bad);
    }
    // Three bad values, each tried on two names, give six lines: every refusal is logged, repeats
    // included.
    EXPECT_EQ(w.log().recent().size(), 6u);
    EXPECT_FLOAT_EQ(m.getFloat(Material::kGrain), 0.5f) << "the old value stays";
    EXPECT_FALSE(m.hasFloat(Material::kSheen));
}

TEST(MaterialNumbers, ARenderersOwnCopyCarriesThemAndLeavesTheSharedOneAlone) {
    World w(WorldOptions::quiet());
    auto shared = std::make_shared<Material>("gold");
    shared->setFloat(Material::kSpecular, 1);
    Renderer& r = w.create("coin").add<Renderer>(Mesh::box(), shared);
    // Asking for material() is what makes the copy, numbers included; sharedMaterial() would have
    // returned the shared one.
    std::shared_ptr<Material> own = r.material();
    ASSERT_NE(own, shared);
    EXPECT_FLOAT_EQ(own->getFloat(Material::kSpecular), 1);
    // Written to the copy only. Were the numbers shared between the two, every other user of the
    // material would change as well.
    own->setFloat(Material::kSpecular, 0);
    EXPECT_FLOAT_EQ(shared->getFloat(Material::kSpecular), 1);
}
