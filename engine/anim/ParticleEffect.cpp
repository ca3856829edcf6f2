/*
 * Simulates and draws small particles around an entity. Play starts an emission with a burst; each
 * update then moves and ages the live particles, removes the expired ones and emits new ones at
 * the set rate. The world pass finds effects through a static drawable kind, which queues the
 * enabled ones that have particles, and each effect then paints its own.
 */
#include "engine/anim/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Painter.h"

namespace engine {
ENGINE_REGISTER(engine::ParticleEffect);

// A new world's first effect draws the same particles as in a fresh process.
ParticleEffect::ParticleEffect()
    : rng_(static_cast<std::uint32_t>(0x9e3779b9u ^ live_.sequence())) {}

ParticleEffect::~ParticleEffect() = default;

// The strings are the keys used in scene JSON, so a renamed one no longer matches existing scenes.
void ParticleEffect::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("playOnAwake", playOnAwake);
    v.Field("loop", loop);
    v.Field("duration", duration);
    v.Field("burst", burst);
    v.Field("rate", rate);
    v.Field("maxParticles", maxParticles);
    v.Field("lifetime", lifetime);
    v.Field("speed", speed);
    v.Field("speedVariation", speedVariation);
    v.Field("direction", direction);
    v.Field("spread", spread);
    v.Field("gravity", gravity);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("sortingOrder", sortingOrder);
}

void ParticleEffect::Awake() {
    if (playOnAwake) Play();
}

void ParticleEffect::Update() {
    Simulate(World::Get().deltaTime());
}

// Enabling the effect again does not resume it; Play has to be called.
void ParticleEffect::OnDisable() {
    Stop(true);
}

// Restarts the emission clock but keeps particles that are still alive, and these count towards
// maxParticles for the new burst.
void ParticleEffect::Play() {
    emitting_ = true;
    emitTime_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burst);
}

void ParticleEffect::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

// Expired particles go before new ones are emitted, which frees their places under maxParticles.
// New particles come last and so first move in the next step. Live particles keep flying after
// emission stops.
void ParticleEffect::Simulate(float dt) {
    if (dt <= 0.0f) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!emitting_) return;
    emitTime_ += dt;
    // The fraction is carried over, or a low rate would never emit. At 25 per second and steps of
    // 0.1, the first step makes 2.5, emits 2 and keeps 0.5; the next reaches 3 and emits 3.
    emitCarry_ += rate * dt;
    const int due = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(due);
    Emit(due);
    if (emitTime_ >= duration) {
        if (loop) {
            // Subtracting keeps the overshoot, so loops do not drift: 1.02 seconds of a 1 second
            // duration leaves 0.02.
            emitTime_ -= duration;
            Emit(burst);
        } else {
            emitting_ = false;
        }
    }
}

void ParticleEffect::Emit(int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // The spread is centred on the direction: 90 with a spread of 60 gives angles from 60 to
        // 120 degrees.
        const float angle = (direction + (unit(rng_) - 0.5f) * spread) * math::kDeg2Rad;
        // Variation only slows particles down: speed 3 with variation 0.5 gives 1.5 to 3.
        const float v = speed * (1.0f - speedVariation * unit(rng_));
        Particle p;
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        // The minimum keeps the division by life in ColorOf and SizeOf away from zero.
        p.life = std::max(0.01f, lifetime);
        particles_.push_back(p);
    }
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    return math::Lerp(startColor, endColor, math::Clamp01(p.age / p.life));
}

float ParticleEffect::SizeOf(const Particle& p) const {
    return math::Lerp(startSize, endSize, math::Clamp01(p.age / p.life));
}

const std::vector<ParticleEffect*>& ParticleEffect::All() {
    return LiveList<ParticleEffect>::Current();
}

// Only the entity's position is applied; its rotation and scale do not affect the particles.
void ParticleEffect::DrawInWorld(Painter& painter, const WorldView& view) const {
    const Vec3 origin = transform().position();
    for (const auto& p : particles()) {
        const Vec2 c = view.ToScreen(origin + Vec3(p.position));
        // Half the side in pixels: size 0.3 at 100 pixels per unit gives 15, a square of 30
        // centred on the particle.
        const float half = SizeOf(p) * view.pixelsPerUnit * 0.5f;
        const ScreenQuad quad{{c.x - half, c.y - half, half * 2.0f, half * 2.0f}, c, 0.0f};
        if (sprite) {
            painter.DrawSprite(*sprite.get(), sprite->rect, quad, ColorOf(p));
        } else {
            painter.FillRect(quad, ColorOf(p));
        }
    }
}

namespace {

// Live effects with particles join the world pass, sorted with the sprites.
class ParticleKind final : public DrawableKind {
  public:
    ParticleKind() { RegisterDrawableKind(*this); }
    void CollectWorldItems(std::vector<WorldDrawItem>& items) const override {
        for (ParticleEffect* p : ParticleEffect::All()) {
            if (p->particleCount() == 0 || !p->isActiveAndEnabled()) continue;
            items.push_back({p->sortingOrder, p->transform().position().z, p->sequence(), p});
        }
    }
} g_particleKind;

}  // namespace

}  // namespace engine
