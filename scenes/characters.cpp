#include "scenes/characters.h"

#include <cmath>

#include "frontend/character.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "scenes/model_builder.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec3;

struct AnimalLook {
    const char* name;
    CharacterAnimal animal;
    float blockingDistance;  // look-ahead: bigger animals stop further from a branch
    float scale;
};

// A leg hangs from its hip and swings about it while the animal runs.
struct Leg {
    Vec3 hip;
    Vec3 size;
    Color color;
};

// Four legs, a body and a head: the shared build of the four-legged animals.
void quadruped(ModelBuilder& m, std::vector<Leg>& legs, const Vec3& body, float legHeight,
               const Color& coat, const Color& legColor, const Vec3& head, const Vec3& headAt,
               const Color& headColor) {
    const float lx = body.x * 0.35f, lz = body.z * 0.35f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            legs.push_back({{sx * lx, legHeight, sz * lz}, {0.08f, legHeight, 0.08f}, legColor});
    m.box(body, {0, legHeight + body.y * 0.5f, 0}, coat);
    m.box(head, headAt, headColor);
}

// Two legs, a round body and a head: the birds.
void bird(ModelBuilder& m, std::vector<Leg>& legs, float size, const Color& feathers,
          const Color& beak) {
    for (float sx : {-0.06f, 0.06f})
        legs.push_back({{sx, 0.14f, 0}, {0.04f, 0.14f, 0.04f}, {0.95f, 0.65f, 0.2f}});
    m.sphere(size * 0.5f, {0, 0.14f + size * 0.45f, 0}, feathers, {0.9f, 0.85f, 1.1f});
    m.sphere(size * 0.28f, {0, 0.14f + size * 0.95f, size * 0.3f}, feathers);
    m.box({0.08f, 0.05f, 0.12f}, {0, 0.14f + size * 0.92f, size * 0.55f}, beak);
    m.box({0.03f, 0.03f, 0.02f}, {0.07f, 0.14f + size * 1.0f, size * 0.45f}, Color::black());
    m.box({0.03f, 0.03f, 0.02f}, {-0.07f, 0.14f + size * 1.0f, size * 0.45f}, Color::black());
}

std::shared_ptr<tl::Mesh> modelOf(CharacterAnimal animal, std::vector<Leg>& legs) {
    ModelBuilder m;
    const Color eye = Color::black();
    switch (animal) {
        case CharacterAnimal::Stag: {
            const Color coat{0.62f, 0.40f, 0.22f}, antler{0.93f, 0.87f, 0.72f};
            quadruped(m, legs, {0.3f, 0.3f, 0.7f}, 0.4f, coat, {0.45f, 0.28f, 0.15f},
                      {0.2f, 0.22f, 0.28f}, {0, 0.95f, 0.42f}, coat);
            m.box({0.2f, 0.3f, 0.14f}, {0, 0.8f, 0.32f}, coat);  // neck
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.04f, 0.3f, 0.04f}, {s * 0.08f, 1.2f, 0.38f}, antler, {0, 0, s * -25});
                m.box({0.04f, 0.16f, 0.04f}, {s * 0.18f, 1.3f, 0.38f}, antler, {30, 0, s * -60});
                m.box({0.04f, 0.14f, 0.04f}, {s * 0.14f, 1.36f, 0.45f}, antler, {-20, 0, s * -10});
                m.box({0.03f, 0.03f, 0.02f}, {s * 0.07f, 1.0f, 0.56f}, eye);
            }
            m.box({0.08f, 0.08f, 0.06f}, {0, 0.9f, 0.57f}, {0.2f, 0.12f, 0.1f});
            break;
        }
        case CharacterAnimal::Bear: {
            const Color coat{0.40f, 0.26f, 0.16f};
            quadruped(m, legs, {0.5f, 0.42f, 0.75f}, 0.28f, coat, coat, {0.34f, 0.3f, 0.3f},
                      {0, 0.62f, 0.48f}, coat);
            m.box({0.16f, 0.12f, 0.12f}, {0, 0.56f, 0.66f}, {0.62f, 0.45f, 0.3f});  // muzzle
            m.box({0.06f, 0.05f, 0.04f}, {0, 0.6f, 0.73f}, eye);
            for (float s : {-1.0f, 1.0f}) {
                m.sphere(0.06f, {s * 0.14f, 0.8f, 0.42f}, coat);
                m.box({0.04f, 0.04f, 0.02f}, {s * 0.08f, 0.68f, 0.63f}, eye);
            }
            break;
        }
        case CharacterAnimal::Fox: {
            const Color coat{0.93f, 0.45f, 0.15f}, white{0.98f, 0.96f, 0.92f};
            quadruped(m, legs, {0.24f, 0.22f, 0.55f}, 0.22f, coat, {0.2f, 0.12f, 0.1f},
                      {0.22f, 0.2f, 0.22f}, {0, 0.48f, 0.34f}, coat);
            m.box({0.12f, 0.1f, 0.16f}, {0, 0.43f, 0.5f}, white);  // muzzle
            m.box({0.05f, 0.05f, 0.04f}, {0, 0.45f, 0.59f}, eye);
            m.box({0.12f, 0.12f, 0.4f}, {0, 0.42f, -0.45f}, coat, {-25, 0, 0});  // tail
            m.box({0.1f, 0.1f, 0.1f}, {0, 0.5f, -0.64f}, white);
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.07f, 0.14f, 0.04f}, {s * 0.08f, 0.64f, 0.32f}, coat, {0, 0, s * -12});
                m.box({0.03f, 0.03f, 0.02f}, {s * 0.06f, 0.52f, 0.45f}, eye);
            }
            break;
        }
        case CharacterAnimal::Rabbit: {
            const Color fur{0.85f, 0.82f, 0.78f}, pink{0.96f, 0.68f, 0.72f};
            m.sphere(0.18f, {0, 0.2f, -0.02f}, fur, {1, 0.9f, 1.25f});
            m.sphere(0.12f, {0, 0.38f, 0.14f}, fur);
            m.sphere(0.06f, {0, 0.22f, -0.22f}, Color::white());  // tail
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.06f, 0.26f, 0.03f}, {s * 0.05f, 0.6f, 0.1f}, fur, {-10, 0, s * -8});
                m.box({0.03f, 0.18f, 0.01f}, {s * 0.05f, 0.6f, 0.115f}, pink, {-10, 0, s * -8});
                m.box({0.03f, 0.03f, 0.02f}, {s * 0.06f, 0.42f, 0.24f}, eye);
                m.box({0.07f, 0.05f, 0.14f}, {s * 0.08f, 0.03f, 0.02f}, fur);
            }
            m.box({0.04f, 0.03f, 0.02f}, {0, 0.36f, 0.26f}, pink);
            break;
        }
        case CharacterAnimal::Duck: {
            bird(m, legs, 0.34f, {0.97f, 0.97f, 0.95f}, {0.98f, 0.62f, 0.1f});
            m.box({0.02f, 0.12f, 0.2f}, {0.17f, 0.3f, -0.02f}, {0.9f, 0.9f, 0.88f});
            m.box({0.02f, 0.12f, 0.2f}, {-0.17f, 0.3f, -0.02f}, {0.9f, 0.9f, 0.88f});
            break;
        }
        case CharacterAnimal::Chicken: {
            bird(m, legs, 0.32f, {0.98f, 0.92f, 0.70f}, {0.98f, 0.72f, 0.15f});
            m.box({0.03f, 0.06f, 0.08f}, {0, 0.5f, 0.1f}, {0.9f, 0.15f, 0.15f});
            break;
        }
        case CharacterAnimal::Rooster: {
            bird(m, legs, 0.38f, {0.78f, 0.32f, 0.14f}, {0.98f, 0.72f, 0.15f});
            m.box({0.04f, 0.12f, 0.14f}, {0, 0.6f, 0.1f}, {0.9f, 0.1f, 0.1f});   // comb
            m.box({0.04f, 0.07f, 0.03f}, {0, 0.4f, 0.26f}, {0.9f, 0.1f, 0.1f});  // wattle
            m.box({0.05f, 0.3f, 0.16f}, {0, 0.45f, -0.22f}, {0.1f, 0.35f, 0.25f}, {-30, 0, 0});
            break;
        }
        case CharacterAnimal::Pig: {
            const Color skin{0.96f, 0.68f, 0.70f}, snout{0.92f, 0.52f, 0.58f};
            quadruped(m, legs, {0.34f, 0.3f, 0.55f}, 0.16f, skin, skin, {0.26f, 0.24f, 0.2f},
                      {0, 0.36f, 0.34f}, skin);
            m.box({0.14f, 0.1f, 0.06f}, {0, 0.33f, 0.46f}, snout);
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.08f, 0.08f, 0.03f}, {s * 0.09f, 0.5f, 0.32f}, snout, {20, 0, s * -20});
                m.box({0.03f, 0.03f, 0.02f}, {s * 0.07f, 0.41f, 0.445f}, eye);
                m.box({0.02f, 0.03f, 0.01f}, {s * 0.03f, 0.33f, 0.49f}, {0.5f, 0.25f, 0.3f});
            }
            break;
        }
        case CharacterAnimal::Sheep: {
            const Color wool{0.97f, 0.97f, 0.95f}, face{0.2f, 0.18f, 0.18f};
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    legs.push_back({{sx * 0.12f, 0.22f, sz * 0.16f}, {0.07f, 0.22f, 0.07f}, face});
            m.sphere(0.24f, {0, 0.38f, 0}, wool, {1.0f, 0.85f, 1.3f});
            m.sphere(0.1f, {0.1f, 0.52f, 0.1f}, wool);
            m.sphere(0.1f, {-0.1f, 0.52f, -0.1f}, wool);
            m.box({0.16f, 0.18f, 0.16f}, {0, 0.45f, 0.34f}, face);
            m.sphere(0.08f, {0, 0.57f, 0.3f}, wool);
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.1f, 0.04f, 0.05f}, {s * 0.12f, 0.5f, 0.32f}, face, {0, 0, s * 20});
                m.box({0.03f, 0.03f, 0.02f}, {s * 0.05f, 0.49f, 0.425f}, Color::white());
            }
            break;
        }
    }
    return m.build("animal");
}

// Runs: a bob of the whole model; death: it keels over onto its side.
void pose(tl::Animator& animator, tl::Object& root) {
    tl::Object* model = root.child(0);
    if (!model) return;
    const std::string& state = animator.currentStateName();
    const float t = animator.normalizedTime();
    const float phase = t * 2 * 3.14159265f;
    // Diagonal legs move together (a trot); they hang straight when not running.
    for (std::size_t i = 0; i < model->childCount(); ++i) {
        tl::Object* leg = model->child(i);
        const float side = (i % 2 == (i / 2) % 2) ? 1.0f : -1.0f;
        leg->setLocalEulerAngles({state == "Run" ? side * 35 * std::sin(phase * 2) : 0, 0, 0});
    }
    if (state == "Run") {
        model->setLocalPosition({0, std::abs(std::sin(phase * 2)) * 0.06f, 0});
        model->setLocalEulerAngles({std::sin(phase * 2) * 4, 0, 0});
    } else if (state == "Die") {
        const float k = std::min(1.0f, t);
        model->setLocalPosition({0, 0, 0});
        model->setLocalEulerAngles({0, 0, 90 * k});
    } else {
        model->setLocalPosition({0, 0, 0});
        model->setLocalEulerAngles({0, 0, 0});
    }
}

constexpr float kStandingHeight = 0.5f;

const AnimalLook kAnimals[] = {
    {"Stag", CharacterAnimal::Stag, 1.6f, 1.0f},
    {"Bear", CharacterAnimal::Bear, 1.7f, 1.0f},
    {"Fox", CharacterAnimal::Fox, 1.3f, 1.0f},
    {"Rabbit", CharacterAnimal::Rabbit, 1.1f, 1.0f},
    {"Duck", CharacterAnimal::Duck, 1.1f, 1.0f},
    {"Chicken", CharacterAnimal::Chicken, 1.1f, 1.0f},
    {"Rooster", CharacterAnimal::Rooster, 1.2f, 1.0f},
    {"Pig", CharacterAnimal::Pig, 1.4f, 1.0f},
    {"Sheep", CharacterAnimal::Sheep, 1.4f, 1.0f},
};

}  // namespace

std::shared_ptr<const tl::AnimatorController> animalController() {
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        auto c = std::make_shared<tl::AnimatorController>();
        c->addBool("Run");
        c->addTrigger("Die");
        c->addState("Idle", 1.0f, true);
        c->addState("Run", 0.5f, true);
        c->addState("Die", kDeathClipLength, false);
        c->addTransition("Idle", "Run", {tl::AnimatorCondition::isTrue("Run")});
        c->addTransition("Run", "Idle", {tl::AnimatorCondition::isFalse("Run")});
        c->addAnyStateTransition("Die", {tl::AnimatorCondition::triggered("Die")});
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

std::vector<tl::Ref<tl::Object>> characterTemplates(tl::World& world) {
    std::vector<tl::Ref<tl::Object>> out;
    for (const AnimalLook& look : kAnimals) {
        tl::Object& t = world.makeTemplate(look.name, [&](tl::Object& root) {
            // A copy keeps its height when the player takes it, so the template stands where
            // the player stands: on top of the trunk, half a unit above its axis.
            root.setLocalPosition({0, kStandingHeight, 0});
            Character& c = root.add<Character>();
            c.characterAnimal = look.animal;
            c.characterSequenceNumber = int(look.animal);
            c.obstacleBlockingDistance = look.blockingDistance;
            tl::Animator& animator = root.add<tl::Animator>(animalController());
            animator.pose = pose;
            tl::Object& model = world.create("Model", &root);
            model.setLocalScale({look.scale, look.scale, look.scale});
            auto material = std::make_shared<tl::Material>(std::string(look.name) + " coat");
            std::vector<Leg> legs;
            model.add<tl::Renderer>(modelOf(look.animal, legs), material);
            for (const Leg& leg : legs) {
                tl::Object& part = world.create("Leg", &model);
                part.setLocalPosition(leg.hip);
                ModelBuilder legModel;
                legModel.box(leg.size, {0, -leg.size.y * 0.5f, 0}, leg.color);
                part.add<tl::Renderer>(legModel.build("leg"), material);
            }
        });
        out.emplace_back(t);
    }
    return out;
}

}  // namespace scenes
