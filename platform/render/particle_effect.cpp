/*
 * Moves and spawns particles on the CPU in short time steps. The frame callback and advance() both
 * go through simulate(), which cuts the time into equal steps. step() ages and moves the live
 * particles, drops the expired ones, and then adds new ones through emit(). The cycle time and the
 * emission debt carry over between steps, and play() resets both. Particles live on after emission
 * stops, unless they are cleared.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace tl {

namespace {
// Longest simulation step; longer advances are cut into steps of at most this.
constexpr float kMaxStep = 1.0f / 30.0f;
// A very long advance uses longer steps rather than unbounded work.
constexpr int kMaxSteps = 600;
constexpr int kParticleCeiling = 100000;

// Settings can be changed freely through settings(), so they are sanitised where they are used:
// negative, NaN and infinite values all become 0.
float nonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}
}  // namespace

ParticleEffect::ParticleEffect(const ParticleEffect& other)
    : ComponentOf<ParticleEffect>(other), settings_(other.settings_), material_(other.material_) {}

// Without children the result is this effect even when it is disabled; with children, disabled
// effects are left out. play() still checks each target, because an enabled component can sit on
// an inactive object.
std::vector<ParticleEffect*> ParticleEffect::targets(bool withChildren) {
    std::vector<ParticleEffect*> out;
    if (!withChildren) {
        out.push_back(this);
        return out;
    }
    for (ParticleEffect* e : object().getAllInChildren<ParticleEffect>())
        if (e->enabled()) out.push_back(e);
    return out;
}

void ParticleEffect::play(bool withChildren) {
    for (ParticleEffect* e : targets(withChildren)) {
        if (!e->isActiveAndEnabled()) {
            logDebug("Particle effect on '" + e->object().name() + "' is inactive; not played");
            continue;
        }
        if (e->playing_) continue;
        e->playing_ = true;
        e->time_ = 0;
        e->emitDebt_ = 0;
        // The burst comes out at once, before any simulation step, so it is there even if no time
        // passes.
        e->emit(e->settings_.burstCount);
    }
}

void ParticleEffect::stop(bool withChildren, bool clear) {
    for (ParticleEffect* e : targets(withChildren)) {
        e->playing_ = false;
        if (clear) e->particles_.clear();
    }
}

bool ParticleEffect::isEmitting() const {
    return playing_ && (settings_.looping || time_ < settings_.duration);
}

void ParticleEffect::advance(float seconds, bool withChildren) {
    if (!std::isfinite(seconds) || seconds < 0) {
        logWarning("Particle effect on '" + object().name() + "' cannot advance by " +
                   std::to_string(seconds) + " seconds");
        return;
    }
    for (ParticleEffect* e : targets(withChildren)) e->simulate(seconds);
}

void ParticleEffect::simulate(float seconds) {
    if (seconds <= 0) return;
    // For example, 0.05 s is 1.5 times the longest step, so it becomes 2 steps of 0.025 s. Past 20
    // s the count stays at 600 and the steps grow: 60 s runs as 600 steps of 0.1 s.
    int steps = int(std::ceil(seconds / kMaxStep));
    steps = std::clamp(steps, 1, kMaxSteps);
    const float dt = seconds / float(steps);
    for (int i = 0; i < steps; ++i) step(dt);
}

void ParticleEffect::step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocity += settings_.gravity * dt;
        p.position += p.velocity * dt;
        p.color = Color::lerp(settings_.startColor, settings_.endColor,
                              p.lifetime > 0 ? p.age / p.lifetime : 1);
    }
    // Expired particles go before emission, so their places under the particle cap are free again
    // in this same step. New particles are first moved in the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    const float duration = nonNegative(settings_.duration);
    if (settings_.looping || time_ < duration) {
        // A non-looping cycle emits only for what is left of its duration.
        const float emitTime = settings_.looping ? dt : std::min(dt, duration - time_);
        emitDebt_ += nonNegative(settings_.emissionRate) * emitTime;
        // The small addition absorbs rounding: a debt of 0.99995 still yields one particle, and
        // the max below then stops the remainder from going negative.
        const int count = int(std::floor(emitDebt_ + 1e-4f));
        emitDebt_ = std::max(0.0f, emitDebt_ - float(count));
        emit(count);
    }
    time_ += dt;
    if (settings_.looping) {
        if (duration <= 0) {
            // A looping effect without a usable duration has no cycles to count. It keeps emitting
            // by rate, gets no further bursts, and avoids the division below.
            time_ = 0;
        } else if (time_ >= duration) {
            // Each cycle that began in this step starts with its burst.
            const float cycles = std::floor(time_ / duration);
            // The remainder is kept so cycles don't drift. With a duration of 0.01 and time_ at
            // 0.025, two cycles are taken off, about 0.005 stays, and a burst of 5 owes 10
            // particles.
            time_ -= cycles * duration;
            const double owed = double(cycles) * double(std::max(0, settings_.burstCount));
            // The product is formed in double and capped before the conversion, so a huge burst
            // count cannot overflow the int.
            emit(int(std::min(owed, double(kParticleCeiling))));
        }
    } else if (time_ >= duration && particles_.empty()) {
        playing_ = false;
    }
}

void ParticleEffect::emit(int count) {
    const float lifetime = nonNegative(settings_.lifetime);
    if (count <= 0 || lifetime <= 0) return;
    const int cap = std::clamp(settings_.maxParticles, 0, kParticleCeiling);
    // The room left is negative when maxParticles was lowered below the live count; the check
    // below then emits nothing.
    count = std::min<int>(count, cap - int(particles_.size()));
    if (count <= 0) return;
    Random& random = world().random();
    const Vec3 origin = object().position();
    const Quat rotation = object().rotation();
    const float spread = std::clamp(nonNegative(settings_.spread), 0.0f, 180.0f);
    for (int i = 0; i < count; ++i) {
        const float tilt = glm::radians(random.range(0.0f, spread));
        const float turn = glm::radians(random.range(0.0f, 360.0f));
        // A direction around +z, tilted by up to the spread: a tilt of 0 gives (0, 0, 1), straight
        // ahead. The object's rotation then turns it into world space.
        const Vec3 local(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn),
                         std::cos(tilt));
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * settings_.startSpeed;
        p.lifetime = lifetime;
        p.size = settings_.startSize;
        p.color = settings_.startColor;
        particles_.push_back(p);
    }
}

void ParticleEffect::onEnable() {
    world().graphics().addParticleEffect(*this);
    if (settings_.playOnStart) play(false);
}

void ParticleEffect::onDisable() {
    world().graphics().removeParticleEffect(*this);
    // Must be reset, because play() skips an effect that is already playing and enabling it again
    // would not start a cycle.
    playing_ = false;
    particles_.clear();
}

void ParticleEffect::onFrame() {
    if (playing_ || !particles_.empty()) simulate(world().clock().deltaTime());
}

}  // namespace tl
