/*
 * Plays a controller's clips on one entity by keeping a current state and a time in seconds within
 * it. An update first binds to the controller, then advances the time, which may move on through a
 * chain of states, and finally writes the clip's sprite, scale, z rotation and alpha to the
 * entity. Play and SetController apply their new pose at once instead of waiting for the next
 * update. The current state is looked up in the bound controller, so binding has to come before
 * any use of it.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace engine {

ENGINE_REGISTER(engine::Animator);

void Animator::VisitFields(FieldVisitor& v) {
    v.Field("controller", controller);
    v.Field("speed", speed);
}

void Animator::OnEnable() {
    EnsureState();
    Evaluate();
}

void Animator::Update() {
    EnsureState();
    if (state_ == nullptr) return;
    Advance(World::Get().deltaTime() * speed * state_->speed);
    Evaluate();
}

void Animator::SetController(AnimatorControllerRef c) {
    controller = std::move(c);
    // Forgetting the bound controller makes EnsureState start over even when the same one is set
    // again. With a null controller EnsureState returns early, so the state must be cleared here.
    playing_ = nullptr;
    state_ = nullptr;
    EnsureState();
    Evaluate();
}

void Animator::EnsureState() {
    // Comparing pointers also catches a controller assigned directly to the field. A change
    // restarts at the default state with time 0.
    if (controller.get() == playing_) return;
    playing_ = controller.get();
    state_ = playing_ != nullptr ? playing_->FindState(playing_->defaultState) : nullptr;
    time_ = 0.0f;
}

void Animator::Advance(float dt) {
    // A looping clip's time is not wrapped here but keeps growing; Evaluate wraps its own copy.
    time_ += dt;
    const AnimationClip* clip = playing_->ClipOf(*state_);
    if (clip == nullptr || clip->loop || state_->next.empty()) return;
    // A finished clip moves on to the state's next one, keeping the overshoot.
    int guard = 0;
    // With a 0.5 s clip and a time of 0.7, the next state starts at 0.2. The guard allows 16 moves
    // per call, since a cycle of zero-length clips would never use up the time.
    while (time_ >= clip->length && !state_->next.empty() && guard++ < 16) {
        time_ -= clip->length;
        state_ = playing_->FindState(state_->next);
        clip = playing_->ClipOf(*state_);
        if (clip == nullptr || clip->loop) break;
    }
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    EnsureState();
    if (layer > 0 || playing_ == nullptr) {
        Log::Error("Animator on '" + name() + "': no layer " + std::to_string(layer) +
                   " to play '" + state + "'");
        return;
    }
    const AnimatorState* next = playing_->FindState(state);
    if (next == nullptr) {
        Log::Error("Animator on '" + name() + "': no state '" + state + "' in controller '" +
                   playing_->name + "'");
        return;
    }
    const AnimationClip* clip = playing_->ClipOf(*next);
    // An explicit time is a fraction of the clip: 0.25 of a 2 s clip is 0.5 s. With kKeepTime,
    // playing the current state again carries on where it is, while a different state starts at 0.
    if (normalizedTime != kKeepTime) {
        time_ = normalizedTime * (clip != nullptr ? clip->length : 0.0f);
    } else if (next != state_) {
        time_ = 0.0f;
    }
    state_ = next;
    Evaluate();
}

bool Animator::HasState(int layer, const std::string& state) const {
    return layer <= 0 && controller && controller->FindState(state) != nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // Binding here lets the query reflect a controller assigned since the last update.
    const_cast<Animator*>(this)->EnsureState();
    if (layer > 0 || state_ == nullptr) return info;
    const AnimationClip* clip = playing_->ClipOf(*state_);
    info.name = state_->name;
    info.length = clip != nullptr ? clip->length : 0.0f;
    info.loop = clip != nullptr && clip->loop;
    info.speed = state_->speed;
    // Exceeds 1 once a clip has looped: 2.5 means halfway through the third pass.
    info.normalizedTime = info.length > 0.0f ? time_ / info.length : 0.0f;
    return info;
}

// Most frames key the sprite already shown: the reference is only rebuilt when it changes.
void Animator::ShowSprite(SpriteRef& shown, const std::shared_ptr<const Sprite>& sprite) {
    if (shown.asset == sprite && shown.name == sprite->name) return;
    shown = SpriteRef{sprite->name, sprite};
}

void Animator::FindTargets() {
    const Entity& e = entity();
    // The lookup is repeated only when the entity's behaviours have changed or a cached target is
    // being destroyed.
    if (targetsKnown_ && targetsVersion_ == e.behavioursVersion() &&
        (renderer_ == nullptr || !renderer_->IsDestroying()) &&
        (image_ == nullptr || !image_->IsDestroying()))
        return;
    renderer_ = GetBehaviour<SpriteRenderer>();
    // A sprite renderer takes precedence; an image is looked for only when there is none.
    image_ = renderer_ == nullptr ? GetBehaviour<Image>() : nullptr;
    targetsVersion_ = e.behavioursVersion();
    targetsKnown_ = true;
}

void Animator::Evaluate() {
    if (state_ == nullptr || playing_ == nullptr) return;
    const AnimationClip* clip = playing_->ClipOf(*state_);
    if (clip == nullptr) return;
    float t = time_;
    if (clip->loop) {
        // fmod keeps the sign, so backward play needs the shift: -0.2 in a 1 s clip becomes 0.8.
        t = std::fmod(t, clip->length);
        if (t < 0.0f) t += clip->length;
    } else {
        t = math::Clamp(t, 0.0f, clip->length);
    }
    FindTargets();
    SpriteRenderer* renderer = renderer_;
    Image* image = image_;
    if (auto sprite = clip->SpriteAt(t)) {
        if (renderer != nullptr) ShowSprite(renderer->sprite, sprite);
        if (image != nullptr) ShowSprite(image->sprite, sprite);
    }
    // A pose that holds (a finished clip, a key held) writes the same values each frame:
    // leaving them keeps the transform's change stamps still, and what was worked out from
    // them below it stands.
    Transform& pose = transform();
    if (auto s = clip->ScaleAt(t); s && !math::SameBits(*s, pose.localScale()))
        pose.SetLocalScale(*s);
    if (auto r = clip->RotationAt(t); r && !math::SameBits(*r, pose.localEulerAngles().z)) {
        // Clips rotate about z only, so x and y are read back and kept.
        Vec3 e = pose.localEulerAngles();
        e.z = *r;
        pose.SetLocalEulerAngles(e);
    }
    if (auto a = clip->AlphaAt(t)) {
        if (renderer != nullptr) renderer->color.a = *a;
        if (image != nullptr) image->color.a = *a;
    }
}

}  // namespace engine
