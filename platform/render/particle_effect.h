#pragma once
// CPU particles emitted from the object's position along its forward axis, simulated in
// world space. Plays by itself when enabled (playOnStart), advances with the game's frame
// time while anything is alive, and draws through the backend.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace tl {

class ParticleEffect : public ComponentOf<ParticleEffect> {
  public:
    struct Settings {
        float emissionRate = 10;  // particles per second while emitting
        int burstCount = 0;       // particles at once when a cycle starts
        float lifetime = 1;       // seconds
        float startSpeed = 5;     // units per second
        float spread = 25;        // half-angle of the emission cone, degrees
        Vec3 gravity{0, 0, 0};    // acceleration, units per second squared
        float startSize = 0.2f;
        Color startColor = Color::white();
        Color endColor{1, 1, 1, 0};
        bool looping = true;
        float duration = 1;  // seconds of one emission cycle
        bool playOnStart = true;
        int maxParticles = 1000;
    };
    struct Particle {
        Vec3 position{0, 0, 0};
        Vec3 velocity{0, 0, 0};
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        Color color = Color::white();
    };

    ParticleEffect() = default;
    explicit ParticleEffect(const Settings& settings) : settings_(settings) {}
    // A copy takes the settings only: it starts with no particles, not playing.
    ParticleEffect(const ParticleEffect& other);

    Settings& settings() { return settings_; }
    const Settings& settings() const { return settings_; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

    // Starts a cycle (no effect while already playing). With children, the effects on the
    // descendants start too.
    void play(bool withChildren = true);
    // Stops emitting; live particles fade out on their own unless cleared.
    void stop(bool withChildren = true, bool clear = false);
    // Playing from play() until stop(), or until a non-looping cycle is over and its last
    // particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const;
    // Simulates `seconds` right now, in addition to the normal per-frame advance.
    void advance(float seconds, bool withChildren = true);

    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }  // seconds into the current cycle

  protected:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

  private:
    std::vector<ParticleEffect*> targets(bool withChildren);
    void simulate(float seconds);
    void step(float dt);
    void emit(int count);

    Settings settings_;
    std::shared_ptr<Material> material_;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by the emission rate
};

}  // namespace tl
