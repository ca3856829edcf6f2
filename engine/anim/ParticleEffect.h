// A simple particle effect: sprite particles emitted from its entity in a burst and/or at a
// rate, flying at a speed within a cone, pulled by gravity, fading from startColor to
// endColor and resizing over their lifetime. Particles live in the entity's local space
// (they follow it). Drawn by the render module with the world's sprites.
#pragma once

#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleEffect : public Behaviour, public WorldDrawable {
    ENGINE_TYPE("ParticleEffect")
  public:
    ParticleEffect();
    ~ParticleEffect() override;

    // --- fields (scene JSON) ---
    SpriteRef sprite;                        // "sprite" (none: small squares)
    bool playOnAwake = false;                // "playOnAwake"
    bool loop = false;                       // "loop": keep emitting after `duration`
    float duration = 1.0f;                   // "duration": seconds of emission
    int burst = 12;                          // "burst": particles emitted at Play
    float rate = 0.0f;                       // "rate": particles per second while emitting
    int maxParticles = 200;                  // "maxParticles"
    float lifetime = 0.8f;                   // "lifetime": seconds
    float speed = 3.0f;                      // "speed": world units per second
    float speedVariation = 0.5f;             // "speedVariation": 0..1 of speed, random
    float direction = 90.0f;                 // "direction": degrees, 90 up
    float spread = 360.0f;                   // "spread": cone width in degrees
    float gravity = 0.0f;                    // "gravity": world units per second squared, downwards
    float startSize = 0.3f;                  // "startSize": world units
    float endSize = 0.1f;                    // "endSize"
    Color startColor;                        // "startColor"
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  // "endColor"
    int sortingOrder = 10;                   // "sortingOrder"

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; CLEAR also removes the live particles.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the effect by DT seconds (the update uses the scaled frame time).
    void Simulate(float dt);

    struct Particle {
        Vec2 position;  // local to the entity
        Vec2 velocity;
        float age = 0.0f;
        float life = 1.0f;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour and size of P now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    static const std::vector<ParticleEffect*>& All();
    // Each particle as a sprite (or a small square) at its place in the world.
    void DrawInWorld(Painter& painter, const WorldView& view) const override;
    std::uint64_t sequence() const { return live_.sequence(); }

  private:
    void Emit(int count);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emitTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    LiveList<ParticleEffect>::Entry live_{this};  // before rng_, which its sequence seeds
    std::mt19937 rng_;  // its own generator: effects never shift the game's random draws
};

}  // namespace engine
