#include "scenes/runner_templates.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "runner/branch_controller.h"
#include "runner/coin_controller.h"
#include "runner/hurdle_scale_controller.h"
#include "scenes/model_builder.h"
#include "scenes/palette.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec3;

const Color kLeaf{0.36f, 0.66f, 0.30f};
const Color kLeafDark{0.24f, 0.50f, 0.22f};
const Color kLeafLight{0.52f, 0.78f, 0.36f};
const Color kGold{1.0f, 0.80f, 0.20f};
// The coin's material colour; its parts are pale tints of it, so the product stays gold
// instead of turning orange.
const Color kCoinGold{1.0f, 0.82f, 0.3f};

// A segment: one unit of trunk along x, with a ring groove at each end.
std::shared_ptr<tl::Mesh> trunkMesh() {
    ModelBuilder m;
    m.cylinder(0.5f, 0.96f, {0, 0, 0}, Color::white(), {0, 0, 90});
    m.cylinder(0.47f, 0.05f, {0.49f, 0, 0}, {0.85f, 0.72f, 0.55f}, {0, 0, 90});
    m.cylinder(0.47f, 0.05f, {-0.49f, 0, 0}, {0.85f, 0.72f, 0.55f}, {0, 0, 90});
    return m.build("trunk segment");
}

// A branch pointing along +z from the trunk's surface; it wears the line's bark.
std::shared_ptr<tl::Mesh> branchMesh() {
    ModelBuilder m;
    m.cylinder(0.07f, kBranchLength, {0, 0, kBranchLength * 0.5f}, Color::white(), {90, 0, 0});
    return m.build("branch");
}

// The tuft of leaves at a branch's tip, in a material of its own so the bark's tone does not
// darken it. Two clumps stand out on either side across the line, so that on a branch behind
// the trunk one of them always rises past the trunk's outline, whichever side it grew on.
std::shared_ptr<tl::Mesh> leavesMesh() {
    ModelBuilder m;
    m.sphere(0.14f, {0, 0, kBranchLength}, kLeaf);
    m.sphere(0.1f, {0.08f, 0.05f, kBranchLength * 0.8f}, kLeafDark);
    m.sphere(0.08f, {-0.07f, 0.08f, kBranchLength * 0.9f}, kLeafLight);
    m.sphere(0.1f, {0.02f, 0.14f, kBranchLength * 0.95f}, kLeafLight);
    m.sphere(0.1f, {-0.02f, -0.14f, kBranchLength * 0.95f}, kLeaf);
    return m.build("leaves");
}

// A short thick stump: the "log" hurdle's deadly part, full size at scale 1.
std::shared_ptr<tl::Mesh> stumpMesh() {
    ModelBuilder m;
    m.cylinder(0.22f, 0.9f, {0, 0, 0.45f}, {0.45f, 0.30f, 0.20f}, {90, 0, 0});
    m.cylinder(0.2f, 0.04f, {0, 0, 0.9f}, {0.85f, 0.72f, 0.55f}, {90, 0, 0});
    m.sphere(0.12f, {0.12f, 0.1f, 0.6f}, kLeaf);
    return m.build("stump");
}

// A bramble stem: one arm of the "thorns" hurdle, pointing along +z, with pale thorns
// sticking out all round it so it reads as dangerous from every side.
std::shared_ptr<tl::Mesh> thornMesh() {
    const Color stem{0.3f, 0.42f, 0.18f}, thorn{0.93f, 0.88f, 0.72f}, berry{0.55f, 0.08f, 0.2f};
    ModelBuilder m;
    m.cylinder(0.065f, 0.8f, {0, 0, 0.4f}, stem, {90, 0, 0});
    for (int i = 0; i < 6; ++i) {
        const float z = 0.12f + i * 0.12f;
        const float turn = glm::radians(60.0f * float(i) + 20.0f);
        const Vec3 out{std::cos(turn), std::sin(turn), 0};
        // Each thorn leans towards the stem's tip.
        m.bar(out * 0.05f + Vec3(0, 0, z), out * 0.17f + Vec3(0, 0, z + 0.05f), 0.03f, thorn);
        m.bar(-out * 0.05f + Vec3(0, 0, z + 0.06f), -out * 0.15f + Vec3(0, 0, z + 0.1f), 0.025f,
              thorn);
    }
    m.sphere(0.045f, {0.06f, 0.05f, 0.78f}, berry);
    m.sphere(0.04f, {-0.05f, 0.02f, 0.7f}, berry);
    return m.build("thorn arm");
}

// A coin facing along z: a rim, faces domed a little so the sun always finds a spot to glint
// on, and a four-pointed star on both faces that shows the coin's spin.
std::shared_ptr<tl::Mesh> coinMesh() {
    const Color rim{0.95f, 0.9f, 0.8f}, face{1.0f, 0.98f, 0.93f}, star{1.0f, 1.0f, 1.0f};
    ModelBuilder m;
    m.cylinder(0.27f, 0.05f, {0, 0, 0}, rim, {90, 0, 0});
    m.sphere(0.25f, {0, 0, 0}, face, {1, 1, 0.32f});
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * 0.072f;
        m.box({0.05f, 0.28f, 0.02f}, {0, 0, z}, star, {0, 0, 0});
        m.box({0.05f, 0.28f, 0.02f}, {0, 0, z}, star, {0, 0, 90});
        m.box({0.09f, 0.09f, 0.02f}, {0, 0, z}, star, {0, 0, 45});
    }
    return m.build("coin");
}

// Polished gold: a bright highlight, the sky mirrored in it, a faint glow of its own and a
// glint that sweeps across it now and then.
std::shared_ptr<tl::Material> goldMaterial() {
    auto gold = std::make_shared<tl::Material>("gold", kCoinGold);
    gold->setFloat(tl::Material::kSpecular, 1.5f);
    gold->setFloat(tl::Material::kGlossiness, 0.4f);
    gold->setFloat(tl::Material::kMetallic, 0.8f);
    gold->setFloat(tl::Material::kEmission, 0.15f);
    gold->setFloat(tl::Material::kSheen, 0.9f);
    return gold;
}

std::shared_ptr<tl::Material> lit(const std::string& name, const Color& c) {
    return std::make_shared<tl::Material>(name, c);
}

std::shared_ptr<tl::Material> leafMaterial() {
    static const std::shared_ptr<tl::Material> leaves = lit("leaves", Color::white());
    return leaves;
}

// One deadly part of a hurdle: a rendered, tagged trigger that grows from flat to full size.
void deadlyPart(tl::World& world, tl::Object& parent, const std::string& name,
                const std::shared_ptr<tl::Mesh>& mesh, const Vec3& colliderSize,
                const Vec3& colliderCentre, const Vec3& eulerDegrees) {
    tl::Object& part = world.create(name, &parent);
    part.setTag("Branch");
    part.setLocalEulerAngles(eulerDegrees);
    part.add<tl::Renderer>(mesh, lit(name, Color::white()));
    part.add<tl::BoxCollider>(colliderSize, colliderCentre).isTrigger = true;
    HurdleScaleController& grow = part.add<HurdleScaleController>();
    grow.parentObject = tl::Ref<tl::Object>(part);
}

// The four options of a one-sided hurdle: the plain branch's sides and rotations.
void sideOptions(Hurdles& h) {
    h.left = {{0, 0, 0.5f}, {0, 0, 0}};
    h.right = {{0, 0, -0.5f}, {180, 0, 0}};
    h.upward = {{0, 0.5f, 0}, {270, 0, 0}};
    h.downward = {{0, -0.5f, 0}, {90, 0, 0}};
}

}  // namespace

std::vector<std::shared_ptr<tl::Material>> barkMaterials() {
    static const std::vector<std::shared_ptr<tl::Material>> materials = [] {
        std::vector<std::shared_ptr<tl::Material>> out;
        int i = 0;
        for (const Color& c : barkColours()) {
            auto bark = lit("bark " + std::to_string(i++), c);
            bark->setFloat(tl::Material::kGrain, 0.7f);  // the segments' axis is their x
            out.push_back(bark);
        }
        return out;
    }();
    return materials;
}

RunnerTemplates runnerTemplates(tl::World& world) {
    RunnerTemplates t;
    const auto bark = barkMaterials().front();

    t.trunk = tl::Ref<tl::Object>(world.makeTemplate("Trunk", [&](tl::Object& root) {
        root.setTag("Trunk");
        root.add<tl::Renderer>(trunkMesh(), bark);
        root.add<tl::BoxCollider>(Vec3(1, 1, 1));
    }));

    // The root points along +z at the identity rotation and carries the tag and the trigger;
    // the rendered child grows it (BranchController scales its parent).
    t.branch = tl::Ref<tl::Object>(world.makeTemplate("Branch", [&](tl::Object& root) {
        root.setTag("Branch");
        root.add<tl::BoxCollider>(Vec3(0.16f, 0.16f, kBranchLength),
                                  Vec3(0, 0, kBranchLength * 0.5f))
            .isTrigger = true;
        tl::Object& wood = world.create("Wood", &root);
        wood.add<tl::Renderer>(branchMesh(), bark);
        wood.add<BranchController>();
        world.create("Leaves", &wood).add<tl::Renderer>(leavesMesh(), leafMaterial());
    }));

    t.coinBurst = tl::Ref<tl::Object>(world.makeTemplate("Coin Burst", [&](tl::Object& root) {
        tl::ParticleEffect& fx = root.add<tl::ParticleEffect>();
        auto& s = fx.settings();
        s.emissionRate = 0;
        s.burstCount = 18;
        s.lifetime = 0.45f;
        s.startSpeed = 3.5f;
        s.spread = 180;
        s.startSize = 0.09f;
        s.startColor = kGold;
        s.endColor = {1, 0.95f, 0.6f, 0};
        s.looping = false;
        s.duration = 0.5f;
        s.playOnStart = false;
    }));

    t.coin = tl::Ref<tl::Object>(world.makeTemplate("Gold", [&](tl::Object& root) {
        root.setTag("Gold");
        root.add<tl::Renderer>(coinMesh(), goldMaterial()).setCastsShadow(true);
        // The coin's +z points at the trunk's axis on every side it is placed on, and the
        // pickup reaches from the coin that way: an animal passing under a coin on top takes
        // it at any height of its bob, while coins on the other sides stay out of reach.
        root.add<tl::SphereCollider>(0.45f, Vec3(0, 0, 0.45f)).isTrigger = true;
        root.add<CoinController>();
    }));

    // A stump on one side: one thick deadly part.
    Hurdles stump;
    stump.frequency = 0.6f;
    stump.hurdleObject = tl::Ref<tl::Object>(world.makeTemplate("Stump", [&](tl::Object& root) {
        deadlyPart(world, root, "Stump Part", stumpMesh(), {0.44f, 0.44f, 0.9f}, {0, 0, 0.45f},
                   {0, 0, 0});
    }));
    sideOptions(stump);
    t.hurdles.push_back(stump);

    // Thorns through the trunk: two arms on opposite sides, so only the two other sides are
    // free. The options differ slightly along x to keep three distinct positions.
    Hurdles thorns;
    thorns.frequency = 0.5f;
    thorns.hurdleObject = tl::Ref<tl::Object>(world.makeTemplate("Thorns", [&](tl::Object& root) {
        for (float side : {0.0f, 180.0f}) {
            tl::Object& arm = world.create(side == 0 ? "Thorn Front" : "Thorn Back", &root);
            arm.setLocalEulerAngles({side, 0, 0});
            arm.setLocalPosition(arm.localRotation() * Vec3(0, 0, 0.5f));
            deadlyPart(world, arm, "Thorn", thornMesh(), {0.14f, 0.14f, 0.8f}, {0, 0, 0.4f},
                       {0, 0, 0});
        }
    }));
    thorns.left = {{-0.05f, 0, 0}, {0, 0, 0}};
    thorns.right = {{0.05f, 0, 0}, {0, 0, 0}};
    thorns.upward = {{0, 0, 0}, {90, 0, 0}};
    thorns.downward = {{0, 0, 0.0f}, {270, 0, 0}};
    t.hurdles.push_back(thorns);
    return t;
}

}  // namespace scenes
