/*
 * Builds the nine playable animals in code, together with the one animation state machine they
 * share. For each row of kAnimals, characterTemplates() has modelOf() make a body mesh and a list
 * of legs, then turns these into a "Model" object with a child per leg. poseAnimal() later moves
 * those parts according to the machine's current state, so it depends on this exact tree: the
 * model is the root's first child and has nothing but legs under it. While an animal stands,
 * RandomBehavior draws a number that decides which idle state follows.
 */
#include "scenes/characters.h"

#include "frontend/character.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "runner/random_behavior.h"
#include "scenes/animal_pose.h"
#include "scenes/model_builder.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec3;

// One row of the cast: the model to build and the tuning that goes with it. The name also becomes
// the template's name and the start of its material's name.
struct AnimalLook {
    const char* name;
    CharacterAnimal animal;
    float blockingDistance;  // look-ahead: bigger animals stop further from a branch
    // Applied equally on all three axes. poseAnimal() reads only the x scale when it works out
    // where the feet are, so an uneven scale would put them wrong.
    float scale;
};

// A leg hangs from its hip and swings about it while the animal runs.
struct Leg {
    // In the model's unscaled units, with the ground at y = 0, so hip.y is also the leg's length.
    Vec3 hip;
    // size.y must equal hip.y: the foot then rests on the ground, and the stretch that
    // poseAnimal() computes as length / hip.y is 1 for a leg standing straight.
    Vec3 size;
    Color color;
};

// The models face +z with y up; the game camera sees their +x side, so eyes and other marks
// sit on the sides of the head, not only on its front.

// Four legs and a box body standing on them: the shared build of the four-legged animals.
// Returns the height of the body's top.
float quadruped(ModelBuilder& m, std::vector<Leg>& legs, const Vec3& body, float legHeight,
                float legThickness, const Color& coat, const Color& legColor) {
    // Hips lie inside the body's outline: the stag's 0.28 by 0.7 body gives about 0.09 and 0.24,
    // against half sizes of 0.14 and 0.35. The order of the pushes matters too, rear then front at
    // -x, then the same at +x: the trot swings legs 0 and 3 against 1 and 2, which makes diagonal
    // pairs only in this order.
    const float lx = body.x * 0.32f, lz = body.z * 0.34f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            legs.push_back(
                {{sx * lx, legHeight, sz * lz}, {legThickness, legHeight, legThickness}, legColor});
    m.box(body, {0, legHeight + body.y * 0.5f, 0}, coat);
    return legHeight + body.y;
}

// A pair of eyes on the sides of a head whose half width is `halfWidth`.
void eyes(ModelBuilder& m, float halfWidth, float y, float z, float size,
          const Color& color = Color::black()) {
    // Each eye is a plate 0.02 thick centred 0.005 outside the head, so 0.015 of it stands out and
    // the rest is sunk in. Placed flush, it would flicker against the head's surface or vanish.
    for (float s : {-1.0f, 1.0f})
        m.box({0.02f, size, size}, {s * (halfWidth + 0.005f), y, z}, color);
}

// Two legs, a round body, a head and a wing on each side: the birds (beaks, combs and tails
// are their own). `length` stretches the body along z (ducks are long, hens round). Returns
// the head's centre.
Vec3 bird(ModelBuilder& m, std::vector<Leg>& legs, float size, float length, const Color& feathers,
          const Color& wing, const Color& feet) {
    // Both hips are at z = 0, so a standing bird has no span between rear and front legs and
    // deepestDip() gives it the full dip angle.
    const float legHeight = 0.14f;
    for (float sx : {-0.06f, 0.06f})
        legs.push_back({{sx, legHeight, 0}, {0.04f, legHeight, 0.04f}, feet});
    // For the duck, size 0.36 and length 1.45: bodyY is 0.14 + 0.151 = 0.291, and the head's
    // centre is 0.198 above that and 0.198 forward. A longer body carries the head forward with it
    // but not higher.
    const float bodyY = legHeight + size * 0.42f;
    m.sphere(size * 0.5f, {0, bodyY, 0}, feathers, {0.9f, 0.85f, length});
    for (float s : {-1.0f, 1.0f})
        m.sphere(size * 0.3f, {s * size * 0.4f, bodyY + size * 0.02f, -size * 0.06f}, wing,
                 {0.3f, 0.7f, 1.3f * length}, {-12, 0, 0});
    const Vec3 head{0, bodyY + size * 0.55f, size * 0.38f * length};
    m.sphere(size * 0.27f, head, feathers);
    // The half width is 0.22 of the size although the head sphere uses 0.27, because the eyes sit
    // above and ahead of its centre, where the sphere is narrower.
    eyes(m, size * 0.22f, head.y + size * 0.05f, head.z + size * 0.1f, 0.035f);
    return head;
}

// Branching antlers: a beam rising and sweeping back, with tines pointing forward and up.
void antlers(ModelBuilder& m, const Vec3& root, const Color& color) {
    // Only root.x is mirrored, so the pair is symmetric about the model's middle plane and root
    // must be given for the +x side.
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 base{s * root.x, root.y, root.z};
        // Each point builds on the one before, so moving a lower joint carries everything above it
        // along, tines included.
        const Vec3 low = base + Vec3(s * 0.08f, 0.18f, -0.04f);
        const Vec3 mid = low + Vec3(s * 0.06f, 0.2f, -0.08f);
        const Vec3 top = mid + Vec3(s * 0.02f, 0.18f, -0.1f);
        m.bar(base, low, 0.05f, color).bar(low, mid, 0.045f, color).bar(mid, top, 0.04f, color);
        m.bar(low, low + Vec3(s * 0.02f, 0.1f, 0.14f), 0.035f, color);   // brow tine
        m.bar(mid, mid + Vec3(s * 0.04f, 0.16f, 0.12f), 0.035f, color);  // middle tine
        m.bar(top, top + Vec3(s * 0.04f, 0.12f, 0.08f), 0.03f, color);   // the crown's fork
        m.bar(top, top + Vec3(s * -0.02f, 0.1f, -0.1f), 0.03f, color);
    }
}

// Fixed parts are merged into one mesh, while swinging legs are only appended to `legs`, which
// should come in empty, for the caller to build as separate objects. Sizes are unscaled, with the
// ground at y = 0. A new animal needs a case here as well as a row in kAnimals.
std::shared_ptr<tl::Mesh> modelOf(CharacterAnimal animal, std::vector<Leg>& legs) {
    ModelBuilder m;
    const Color eye = Color::black();
    switch (animal) {
        case CharacterAnimal::Stag: {
            const Color coat{0.64f, 0.42f, 0.24f}, dark{0.42f, 0.26f, 0.14f};
            const Color pale{0.93f, 0.86f, 0.74f}, antler{0.86f, 0.76f, 0.58f};
            const float top = quadruped(m, legs, {0.28f, 0.3f, 0.7f}, 0.42f, 0.07f, coat, dark);
            // The stag's body spans y 0.42 to 0.72. This box is centred at 0.45 and 0.08 high, so
            // it reaches down to 0.41 and shows 0.01 below the coat.
            m.box({0.26f, 0.08f, 0.5f}, {0, top - 0.27f, 0.02f}, pale);  // belly
            m.box({0.2f, 0.16f, 0.05f}, {0, top - 0.1f, -0.35f}, pale);  // rump
            m.box({0.08f, 0.12f, 0.06f}, {0, top - 0.02f, -0.38f}, pale, {-30, 0, 0});
            m.box({0.16f, 0.36f, 0.16f}, {0, top + 0.1f, 0.3f}, coat, {25, 0, 0});  // neck
            const Vec3 head{0, top + 0.3f, 0.42f};
            m.box({0.18f, 0.18f, 0.24f}, head, coat);
            m.box({0.12f, 0.11f, 0.12f}, head + Vec3(0, -0.03f, 0.16f), coat);  // muzzle
            m.box({0.07f, 0.06f, 0.03f}, head + Vec3(0, -0.01f, 0.23f), Color::black());
            eyes(m, 0.09f, head.y + 0.03f, head.z + 0.04f, 0.035f);
            for (float s : {-1.0f, 1.0f})
                m.box({0.04f, 0.14f, 0.08f}, head + Vec3(s * 0.13f, 0.08f, -0.06f), coat,
                      {0, 0, s * -55});
            antlers(m, head + Vec3(0.05f, 0.08f, -0.04f), antler);
            break;
        }
        case CharacterAnimal::Bear: {
            const Color coat{0.42f, 0.27f, 0.16f}, muzzle{0.72f, 0.55f, 0.38f};
            const float top = quadruped(m, legs, {0.5f, 0.4f, 0.76f}, 0.24f, 0.15f, coat, coat);
            m.sphere(0.22f, {0, top - 0.05f, 0.14f}, coat, {1.1f, 0.8f, 1.3f});  // shoulders
            m.sphere(0.06f, {0, top - 0.12f, -0.39f}, coat);                     // tail
            const Vec3 head{0, top - 0.04f, 0.5f};
            m.box({0.34f, 0.3f, 0.28f}, head, coat);
            m.box({0.18f, 0.14f, 0.14f}, head + Vec3(0, -0.06f, 0.18f), muzzle);
            m.box({0.09f, 0.06f, 0.04f}, head + Vec3(0, -0.02f, 0.26f), eye);  // nose
            eyes(m, 0.17f, head.y + 0.04f, head.z + 0.08f, 0.045f);
            for (float s : {-1.0f, 1.0f}) {
                m.sphere(0.07f, head + Vec3(s * 0.13f, 0.17f, -0.05f), coat, {1, 1, 0.6f});
                // The inner ear is set 0.03 further forward than the ear itself, so the lighter
                // colour shows from the front.
                m.sphere(0.04f, head + Vec3(s * 0.13f, 0.17f, -0.02f), muzzle, {1, 1, 0.5f});
            }
            break;
        }
        case CharacterAnimal::Fox: {
            const Color coat{0.93f, 0.45f, 0.15f}, white{0.98f, 0.96f, 0.92f};
            const Color dark{0.2f, 0.12f, 0.1f};
            const float top = quadruped(m, legs, {0.22f, 0.2f, 0.52f}, 0.22f, 0.06f, coat, dark);
            m.box({0.18f, 0.12f, 0.12f}, {0, top - 0.12f, 0.22f}, white);  // chest
            const Vec3 head{0, top + 0.06f, 0.34f};
            m.box({0.22f, 0.2f, 0.2f}, head, coat);
            m.box({0.11f, 0.09f, 0.16f}, head + Vec3(0, -0.05f, 0.16f), white);  // snout
            m.box({0.05f, 0.05f, 0.04f}, head + Vec3(0, -0.03f, 0.25f), eye);
            eyes(m, 0.11f, head.y + 0.03f, head.z + 0.05f, 0.035f);
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.05f, 0.15f, 0.09f}, head + Vec3(s * 0.07f, 0.15f, -0.02f), coat,
                      {0, 0, s * -12});
                // Ear and lining share one tilt about z, which leaves depths alone: the lining's
                // front is at 0.035 from the head's centre, just ahead of the ear's 0.025.
                m.box({0.02f, 0.1f, 0.05f}, head + Vec3(s * 0.08f, 0.14f, 0.01f), dark,
                      {0, 0, s * -12});
            }
            // The brush: long, full and white at the tip.
            m.sphere(0.12f, {0, top - 0.02f, -0.44f}, coat, {0.85f, 0.85f, 2.1f}, {30, 0, 0});
            // The tip lies 0.12 above and 0.2 behind the brush's centre, a slope of about 31
            // degrees, so both keep the same 30 degree tilt to read as one tail.
            m.sphere(0.08f, {0, top + 0.1f, -0.64f}, white, {1, 1, 1.4f}, {30, 0, 0});
            break;
        }
        // The rabbit adds nothing to `legs`: its feet and paws are part of the body mesh. When it
        // runs it therefore bobs without any leg swing, and its feet turn with the body in the
        // idle poses.
        case CharacterAnimal::Rabbit: {
            const Color fur{0.82f, 0.79f, 0.76f}, pink{0.96f, 0.66f, 0.72f};
            m.sphere(0.18f, {0, 0.2f, -0.02f}, fur, {1, 0.9f, 1.25f});
            const Vec3 head{0, 0.38f, 0.15f};
            m.sphere(0.12f, head, fur);
            m.sphere(0.07f, {0, 0.24f, -0.24f}, Color::white());  // tail
            m.box({0.04f, 0.03f, 0.03f}, head + Vec3(0, -0.01f, 0.12f), pink);
            eyes(m, 0.1f, head.y + 0.02f, head.z + 0.05f, 0.035f);
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.04f, 0.3f, 0.09f}, head + Vec3(s * 0.05f, 0.22f, -0.05f), fur,
                      {-14, 0, s * -8});
                // Before the shared tilt the ear's outer face is at x = 0.07 and this thin lining
                // is centred there, so half its thickness shows from the side.
                m.box({0.01f, 0.22f, 0.05f}, head + Vec3(s * 0.07f, 0.22f, -0.045f), pink,
                      {-14, 0, s * -8});
                m.box({0.07f, 0.06f, 0.18f}, {s * 0.09f, 0.03f, -0.02f}, fur);  // hind feet
                m.box({0.05f, 0.1f, 0.05f}, {s * 0.06f, 0.06f, 0.13f}, fur);    // fore paws
            }
            break;
        }
        case CharacterAnimal::Duck: {
            const Color white{0.97f, 0.97f, 0.95f}, bill{0.98f, 0.62f, 0.1f};
            const Vec3 head = bird(m, legs, 0.36f, 1.45f, white, {0.88f, 0.88f, 0.86f}, bill);
            m.box({0.12f, 0.045f, 0.2f}, head + Vec3(0, -0.03f, 0.13f), bill);  // flat bill
            m.sphere(0.06f, {0, 0.36f, -0.26f}, white, {0.9f, 0.8f, 1.4f}, {-35, 0, 0});  // tail
            // These sit under the legs bird() places at x = 0.06 on each side, but belong to the
            // body mesh, so they do not swing with the legs.
            for (float s : {-1.0f, 1.0f})  // webbed feet
                m.box({0.07f, 0.02f, 0.1f}, {s * 0.06f, 0.01f, 0.03f}, bill);
            break;
        }
        case CharacterAnimal::Chicken: {
            const Color feathers{0.98f, 0.93f, 0.78f}, red{0.9f, 0.12f, 0.12f};
            const Color beak{0.98f, 0.75f, 0.15f};
            const Vec3 head = bird(m, legs, 0.32f, 1.05f, feathers, {0.93f, 0.85f, 0.66f}, beak);
            m.box({0.04f, 0.04f, 0.07f}, head + Vec3(0, -0.01f, 0.1f), beak);
            for (int i = 0; i < 3; ++i)  // comb
                m.sphere(0.03f, head + Vec3(0, 0.09f + (i == 1 ? 0.015f : 0), -0.03f + i * 0.04f),
                         red);
            m.sphere(0.025f, head + Vec3(0, -0.07f, 0.07f), red, {0.8f, 1.4f, 0.8f});  // wattle
            // A short fan of tail feathers.
            for (float lean : {-0.05f, 0.0f, 0.05f})
                m.bar({0, 0.34f, -0.1f}, {0, 0.46f + lean, -0.2f + lean}, 0.05f, feathers);
            break;
        }
        case CharacterAnimal::Rooster: {
            const Color body{0.78f, 0.32f, 0.14f}, red{0.9f, 0.1f, 0.1f};
            const Color hackle{0.98f, 0.66f, 0.2f}, tail{0.1f, 0.38f, 0.28f};
            const Color beak{0.98f, 0.75f, 0.15f};
            const Vec3 head = bird(m, legs, 0.36f, 1.1f, body, {0.55f, 0.2f, 0.1f}, beak);
            m.sphere(0.09f, head + Vec3(0, -0.08f, -0.03f), hackle, {1.1f, 1.2f, 1});  // neck
            // Encloses the head made by bird(), which is slightly smaller at 0.36 x 0.27 = 0.097.
            // The second pair of eyes below is placed for this larger sphere.
            m.sphere(0.1f, head, body);
            m.box({0.05f, 0.05f, 0.08f}, head + Vec3(0, -0.01f, 0.11f), beak);
            for (int i = 0; i < 4; ++i)  // a big comb
                m.sphere(0.04f, head + Vec3(0, 0.1f + (i % 2) * 0.02f, -0.06f + i * 0.04f), red);
            m.sphere(0.03f, head + Vec3(0, -0.08f, 0.08f), red, {0.8f, 1.6f, 0.8f});  // wattle
            eyes(m, 0.1f, head.y + 0.02f, head.z + 0.04f, 0.03f);
            // Sickle feathers arching up and back.
            const Vec3 root{0, 0.4f, -0.16f};
            // Each feather starts at the same root and arches higher than the last: the peak b is
            // at y 0.62, 0.68 and 0.74. The shrinking backward step keeps the peaks at nearly the
            // same z, -0.36 to -0.35, so the feathers stack rather than fan out.
            for (int i = 0; i < 3; ++i) {
                const float lift = 0.06f * float(i);
                const Vec3 a = root + Vec3(0, 0.16f + lift, -0.06f - lift * 0.5f);
                const Vec3 b = a + Vec3(0, 0.06f, -0.14f + lift * 0.6f);
                const Vec3 c = b + Vec3(0, -0.14f, -0.08f);
                m.bar(root, a, 0.05f, tail).bar(a, b, 0.045f, tail).bar(b, c, 0.04f, tail);
            }
            break;
        }
        case CharacterAnimal::Pig: {
            const Color skin{0.96f, 0.68f, 0.70f}, snout{0.92f, 0.5f, 0.56f};
            const float top = quadruped(m, legs, {0.32f, 0.26f, 0.5f}, 0.16f, 0.09f, skin, skin);
            m.sphere(0.2f, {0, top - 0.12f, 0}, skin, {0.78f, 0.85f, 1.45f});  // round belly
            const Vec3 head{0, top - 0.06f, 0.33f};
            m.box({0.26f, 0.24f, 0.18f}, head, skin);
            // Turned 90 degrees about x, so the cylinder's axis points forward. Its front face is
            // then at 0.13 + 0.05 = 0.18 from the head's centre, the depth at which the nostrils
            // are set.
            m.cylinder(0.08f, 0.1f, head + Vec3(0, -0.04f, 0.13f), snout, {90, 0, 0});
            for (float s : {-1.0f, 1.0f}) {
                m.box({0.025f, 0.035f, 0.01f}, head + Vec3(s * 0.03f, -0.04f, 0.18f),
                      {0.45f, 0.2f, 0.25f});
                m.box({0.09f, 0.03f, 0.1f}, head + Vec3(s * 0.09f, 0.13f, 0.02f), snout,
                      {35, 0, s * -25});  // ears folding forward
            }
            eyes(m, 0.13f, head.y + 0.04f, head.z + 0.03f, 0.035f);
            // A curly tail.
            const Vec3 tailAt{0, top - 0.06f, -0.28f};
            m.bar(tailAt, tailAt + Vec3(0, 0.05f, -0.05f), 0.03f, snout)
                .bar(tailAt + Vec3(0, 0.05f, -0.05f), tailAt + Vec3(0, 0.1f, -0.02f), 0.03f, snout)
                .bar(tailAt + Vec3(0, 0.1f, -0.02f), tailAt + Vec3(0, 0.07f, -0.08f), 0.03f, snout);
            break;
        }
        case CharacterAnimal::Sheep: {
            // The sheep lists its own legs because its body is a sphere, not quadruped()'s box;
            // they keep the same order for the trot.
            const Color wool{0.97f, 0.97f, 0.95f}, face{0.2f, 0.18f, 0.18f};
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    legs.push_back({{sx * 0.12f, 0.22f, sz * 0.16f}, {0.07f, 0.22f, 0.07f}, face});
            m.sphere(0.24f, {0, 0.38f, 0}, wool, {1.0f, 0.85f, 1.3f});
            // Tufts make the fleece lumpy.
            for (int i = 0; i < 5; ++i) {
                // Five rows from z = -0.26 to 0.16. Odd rows have the top tuft 0.03 lower and the
                // side tufts 0.04 higher, which breaks up the straight lines.
                const float z = -0.26f + i * 0.105f;
                m.sphere(0.1f, {0, 0.56f - (i % 2) * 0.03f, z}, wool);
                for (float s : {-1.0f, 1.0f})
                    m.sphere(0.09f, {s * 0.15f, 0.44f + (i % 2) * 0.04f, z + 0.05f}, wool);
            }
            const Vec3 head{0, 0.46f, 0.4f};
            m.box({0.16f, 0.18f, 0.18f}, head, face);
            m.sphere(0.09f, head + Vec3(0, 0.11f, -0.04f), wool);
            // White, since the default black would be lost on the dark face.
            eyes(m, 0.08f, head.y + 0.03f, head.z + 0.03f, 0.035f, Color::white());
            for (float s : {-1.0f, 1.0f})
                m.box({0.12f, 0.04f, 0.06f}, head + Vec3(s * 0.12f, 0.04f, -0.03f), face,
                      {0, 0, s * 20});
            break;
        }
    }
    return m.build("animal");
}

constexpr float kStandingHeight = 0.5f;

// Scales bring the small animals close to the big ones, so each reads from the game camera.
const AnimalLook kAnimals[] = {
    {"Stag", CharacterAnimal::Stag, 1.6f, 1.15f},
    {"Bear", CharacterAnimal::Bear, 1.7f, 1.2f},
    {"Fox", CharacterAnimal::Fox, 1.3f, 1.35f},
    {"Rabbit", CharacterAnimal::Rabbit, 1.1f, 1.4f},
    {"Duck", CharacterAnimal::Duck, 1.1f, 1.45f},
    {"Chicken", CharacterAnimal::Chicken, 1.1f, 1.5f},
    {"Rooster", CharacterAnimal::Rooster, 1.2f, 1.4f},
    {"Pig", CharacterAnimal::Pig, 1.4f, 1.4f},
    {"Sheep", CharacterAnimal::Sheep, 1.4f, 1.3f},
};

}  // namespace

// Built on the first call and shared from then on. It is handed out as const because a change
// would reach every animal at once.
std::shared_ptr<const tl::AnimatorController> animalController() {
    static const std::shared_ptr<const tl::AnimatorController> controller = [] {
        using tl::AnimatorCondition;
        auto c = std::make_shared<tl::AnimatorController>("animal");
        c->addBool("Run");
        c->addTrigger("Die");
        // 1 means stand on; 2 and up name a variation. Starting at 1 keeps the value valid before
        // the first draw.
        c->addInt(kIdleVariation, 1);
        constexpr float kIdleClipLength = 1.0f;
        c->addState("Idle", kIdleClipLength, true);
        // poseAnimal() fits two full swings into one clip, so at normal speed a stride takes 0.25
        // seconds.
        c->addState("Run", 0.5f, true);
        // Does not loop, and no transition leads out of it, so a dead animal stays on its side.
        c->addState("Die", kDeathClipLength, false);
        // Matched by index to kIdleVariationStates: the look around, the sniff, the shift of
        // weight. Another state needs a length here and a pose in standingBody(), which otherwise
        // falls back to breathing.
        const float variationLengths[] = {2.6f, 2.0f, 2.2f};
        for (std::size_t i = 0; i < kIdleVariationStates.size(); ++i)
            c->addState(kIdleVariationStates[i], variationLengths[i], false);

        // Waits for no exit time, so the animal does not finish its breath before it runs.
        c->addTransition("Idle", "Run", {AnimatorCondition::isTrue("Run")});
        // Coming back to "Idle" is an entry of the machine: the behaviour draws again.
        auto& behaviour = c->addBehaviour<RandomBehavior>();
        behaviour.Parameter = kIdleVariation;
        // Three variations give a range of 4: a draw of 1 stands on, and 2, 3 and 4 select
        // variations 0, 1 and 2.
        behaviour.Range = int(kIdleVariationStates.size()) + 1;
        auto& standOn =
            c->addTransition("Idle", "Idle", {AnimatorCondition::equals(kIdleVariation, 1)});
        standOn.hasExitTime = true;
        // Exit times count clip lengths, not seconds, so dividing keeps the wait the same if the
        // clip's length changes. Every timed way out of "Idle" uses this same moment, which leaves
        // the choice to the drawn number alone.
        standOn.exitTime = kIdleStandSeconds / kIdleClipLength;
        for (std::size_t i = 0; i < kIdleVariationStates.size(); ++i) {
            const char* variation = kIdleVariationStates[i];
            auto& into = c->addTransition("Idle", variation,
                                          {AnimatorCondition::equals(kIdleVariation, int(i) + 2)});
            into.hasExitTime = true;
            into.exitTime = kIdleStandSeconds / kIdleClipLength;
            // Without this, a start during a variation would have to wait until it returned to
            // "Idle".
            c->addTransition(variation, "Run", {AnimatorCondition::isTrue("Run")});
            // No condition: time alone ends the variation, and the return to "Idle" brings the
            // next draw.
            c->addTransition(variation, "Idle").hasExitTime = true;
        }
        c->addTransition("Run", "Idle", {AnimatorCondition::isFalse("Run")});
        c->addAnyStateTransition("Die", {AnimatorCondition::triggered("Die")});
        return std::shared_ptr<const tl::AnimatorController>(std::move(c));
    }();
    return controller;
}

// Makes a new set of templates on each call, in the order of kAnimals.
std::vector<tl::Ref<tl::Object>> characterTemplates(tl::World& world) {
    std::vector<tl::Ref<tl::Object>> out;
    for (const AnimalLook& look : kAnimals) {
        tl::Object& t = world.makeTemplate(look.name, [&](tl::Object& root) {
            // A copy keeps its height when the player takes it, so the template stands where
            // the player stands: on top of the trunk, half a unit above its axis.
            root.setLocalPosition({0, kStandingHeight, 0});
            Character& c = root.add<Character>();
            c.characterAnimal = look.animal;
            // Taken from the enum value rather than the row's position, so reordering the table
            // does not renumber the animals.
            c.characterSequenceNumber = int(look.animal);
            c.obstacleBlockingDistance = look.blockingDistance;
            tl::Animator& animator = root.add<tl::Animator>(animalController());
            animator.pose = poseAnimal;
            // Must stay the root's first child, since poseAnimal() takes child 0 as the model.
            tl::Object& model = world.create("Model", &root);
            // The scale goes on the model because poseAnimal() overwrites this object's position
            // and rotation but leaves its scale alone. Legs inherit it: the fox's 0.22 leg becomes
            // 0.22 x 1.35 = 0.297.
            model.setLocalScale({look.scale, look.scale, look.scale});
            auto material = std::make_shared<tl::Material>(std::string(look.name) + " coat");
            std::vector<Leg> legs;
            // Has to run before the loop below, as this call is what fills `legs`. Body and legs
            // share one material; their colours come from the meshes.
            model.add<tl::Renderer>(modelOf(look.animal, legs), material);
            for (const Leg& leg : legs) {
                // Created in list order, which the trot relies on. Nothing but legs may be added
                // under the model, because the pose code treats each child's position as a hip.
                tl::Object& part = world.create("Leg", &model);
                part.setLocalPosition(leg.hip);
                ModelBuilder legModel;
                // Centred half a length down, so the box's top is at the object's origin and
                // rotation swings it about the hip. The fox's leg runs from 0 to -0.22 below a hip
                // at 0.22, ending on the ground.
                legModel.box(leg.size, {0, -leg.size.y * 0.5f, 0}, leg.color);
                part.add<tl::Renderer>(legModel.build("leg"), material);
            }
        });
        out.emplace_back(t);
    }
    return out;
}

}  // namespace scenes
