// Materials: named colours, shaders, and a renderer's own copy versus the shared one.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"

using namespace tl;

TEST(Materials, NamedColoursAndTheBaseColourAlias) {
    World w;
    Material m("sky", Color::white(), Material::kSky);
    EXPECT_FALSE(m.hasColor("_ColorHigh"));
    m.setColor("_ColorHigh", {0.1f, 0.2f, 0.9f});
    m.setColor("_ColorLow", Color::grey());
    // A second value for the same name replaces the first in place, so there are two entries and
    // "_ColorHigh" stays in front.
    m.setColor("_ColorHigh", {0.2f, 0.3f, 1});
    EXPECT_TRUE(m.hasColor("_ColorHigh"));
    EXPECT_EQ(m.getColor("_ColorHigh"), Color(0.2f, 0.3f, 1));
    ASSERT_EQ(m.colorProperties().size(), 2u);
    EXPECT_EQ(m.colorProperties()[0].first, "_ColorHigh");

    // "_Color" is another name for the base colour, so setting it changes what color() returns.
    m.setColor("_Color", Color::black());
    EXPECT_EQ(m.color(), Color::black());
    EXPECT_TRUE(m.hasColor("_Color"));

    w.log().clearRecent();
    // A missing colour reads as black with a warning, so a misspelt name shows up in the log.
    EXPECT_EQ(m.getColor("_Missing"), Color::black());
    ASSERT_EQ(w.log().recent().size(), 1u);
    EXPECT_EQ(w.log().recent()[0].level, LogLevel::Warning);
}

TEST(Materials, UnknownShaderIsRefused) {
    World w;
    w.log().clearRecent();
    Material m("m", Color::white(), Material::kUnlit);
    EXPECT_EQ(m.shader(), "unlit");
    m.setShader("toon");
    // A refused change keeps the shader it had. The constructor below has no earlier one to keep
    // and falls back to "lit"; each refusal logs a line.
    EXPECT_EQ(m.shader(), "unlit");
    Material bad("bad", Color::white(), "nonsense");
    EXPECT_EQ(bad.shader(), "lit");
    EXPECT_EQ(w.log().recent().size(), 2u);
}

TEST(RendererMaterials, OwnCopyIsMadeOnFirstUseAndLeavesTheSharedOneAlone) {
    World w;
    auto shared = std::make_shared<Material>("Bark", Color(0.4f, 0.3f, 0.2f));
    auto mesh = Mesh::box();
    Renderer& a = w.create("a").add<Renderer>(mesh, shared);
    Renderer& b = w.create("b").add<Renderer>(mesh, shared);
    EXPECT_EQ(a.sharedMaterial(), shared);
    EXPECT_FALSE(a.hasOwnMaterial());

    std::shared_ptr<Material> own = a.material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->color(), shared->color());
    EXPECT_EQ(own->name(), "Bark (Instance)");
    // From here on sharedMaterial() returns the copy as well. Calling material() just to read
    // therefore cuts the renderer off from later changes to the shared one.
    EXPECT_EQ(a.sharedMaterial(), own);
    EXPECT_EQ(a.material(), own) << "one copy, kept";
    own->setColor(Color::white());
    EXPECT_EQ(shared->color(), Color(0.4f, 0.3f, 0.2f));
    EXPECT_EQ(b.sharedMaterial(), shared);

    // Changing the shared material reaches every renderer that still shares it.
    shared->setColor("_Tint", Color::black());
    EXPECT_TRUE(b.sharedMaterial()->hasColor("_Tint"));
    // The copy was taken before "_Tint" was set and doesn't follow its source afterwards.
    EXPECT_FALSE(a.sharedMaterial()->hasColor("_Tint"));

    // Assigning a shared material drops the own copy, so the next material() call makes a new one.
    a.setSharedMaterial(shared);
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_NE(a.material(), shared);
}

TEST(RendererMaterials, RendererWithoutMaterialGetsADefaultOwnOne) {
    World w;
    Renderer& r = w.create("r").add<Renderer>();
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    // With nothing to copy, material() makes a fresh one instead of returning null, so callers can
    // set colours on it at once.
    std::shared_ptr<Material> m = r.material();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(r.hasOwnMaterial());
    EXPECT_EQ(m->shader(), "lit");
}

TEST(RendererMaterials, SpawnedCopiesShareTheTemplatesMaterialAndMesh) {
    World w;
    w.create("camera").add<Camera>();
    auto shared = std::make_shared<Material>("Leaf", Color(0, 0.8f, 0));
    auto mesh = Mesh::sphere();
    Object& tmpl = w.makeTemplate("Leaf", [&](Object& root) {
        Object& child = w.create("ball", &root);
        Renderer& r = child.add<Renderer>(mesh, shared);
        r.setCastsShadow(true);
    });
    // Both copies have the identity rotation (w comes first). The camera at the origin looks along
    // +z, so this one is in view and the one at z = -10 is behind it.
    Object& one = w.spawn(tmpl, {0, 0, 10}, Quat(1, 0, 0, 0));
    Object& two = w.spawn(tmpl, {0, 0, -10}, Quat(1, 0, 0, 0));
    Renderer* r1 = one.getInChildren<Renderer>();
    Renderer* r2 = two.getInChildren<Renderer>();
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->sharedMaterial(), shared);
    EXPECT_EQ(r2->sharedMaterial(), shared);
    EXPECT_EQ(r1->mesh(), mesh);
    EXPECT_TRUE(r1->castsShadow());
    EXPECT_FALSE(r1->hasOwnMaterial());
    // The template itself is not live: only the copies are drawn.
    EXPECT_EQ(w.graphics().renderers().size(), 2u);

    // Visibility is worked out during a frame, so isVisible() tells nothing about the new copies
    // before this call.
    w.frame();
    EXPECT_TRUE(r1->isVisible());
    EXPECT_FALSE(r2->isVisible());

    // A copy of a renderer that had its own material shares that one until it asks for its
    // own in turn.
    std::shared_ptr<Material> own = r1->material();
    // Spawned from a live object rather than the template, after r1 has got its own material, so
    // the copy starts from r1's present state.
    Object& three = w.spawn(one);
    Renderer* r3 = three.getInChildren<Renderer>();
    EXPECT_EQ(r3->sharedMaterial(), own);
    EXPECT_FALSE(r3->hasOwnMaterial());
    EXPECT_FALSE(r3->isVisible()) << "a copy starts unseen until the next visibility pass";
    // Asking makes a copy of the copy: r3 now parts from r1 just as r1 parted from the template's
    // material.
    EXPECT_NE(r3->material(), own);
}
