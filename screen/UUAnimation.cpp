/*
 * Plays one tween at a time on scale, rotation or alpha, as type selects. StartAnimation() stops
 * the previous tween, has MakeTween() apply the start value and build the next, then sets its
 * clock, loops and completion through the handle kept in tweener_. ResetToDefault() restores the
 * start value but leaves a running tween alive, so call ForceStopAnimation() first if the value is
 * to stay.
 */
#include "screen/UUAnimation.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(UUAnimation);

void UUAnimation::VisitFields(engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("playWhenStart", playWhenStart);
    v.Field("isInfinity", isInfinity);
    v.Field("loopType", loopType);
    v.Field("type", type);
    v.Field("startRotation", startRotation);
    v.Field("endRotation", endRotation);
    v.Field("startSize", startSize);
    v.Field("endSize", endSize);
    v.Field("fadeTarget", fadeTarget);
    v.Field("image", image);
    v.Field("spriteRender", spriteRender);
    v.Field("startAlpha", startAlpha);
    v.Field("endAlpha", endAlpha);
    v.Field("unscaledTime", unscaledTime);
}

void UUAnimation::VisitOperations(engine::OperationVisitor& v) {
    v.Op("StartAnimation", [this] { StartAnimation([] {}); });
    v.Op("ResetToDefault", [this] { ResetToDefault(); });
    v.Op("ForceStopAnimation", [this] { ForceStopAnimation(); });
    v.OpBool("SetVisible", [this](bool visible) { SetVisible(visible); });
}

void UUAnimation::Start() {
    if (playWhenStart) StartAnimation([] {});
}

// The tween factories are given only an end value, so the start value has to be written to the
// target first. A fade whose chosen target is not set yields an empty handle.
engine::TweenHandle UUAnimation::MakeTween() {
    switch (type) {
        case Type::Scale:
            transform().SetLocalScale(startSize);
            return engine::Tween::Scale(entity(), endSize, duration);
        case Type::Rotate:
            transform().SetLocalEulerAngles(startRotation);
            return engine::Tween::LocalRotate(entity(), endRotation, duration,
                                              engine::RotateMode::Fast);
        case Type::Fade:
            if (fadeTarget == FadeTarget::Image && image) {
                // The lambdas below capture this raw pointer, so they are valid only as long as
                // the image exists.
                engine::Image* target = image.get();
                target->SetAlpha(startAlpha);
                return engine::Tween::Fade(
                    *target, [target] { return target->color; },
                    [target](engine::Color c) { target->SetColor(c); }, endAlpha, duration);
            }
            if (fadeTarget == FadeTarget::SpriteRenderer && spriteRender) {
                engine::SpriteRenderer* target = spriteRender.get();
                target->SetAlpha(startAlpha);
                return engine::Tween::Fade(
                    *target, [target] { return target->color; },
                    [target](engine::Color c) { target->SetColor(c); }, endAlpha, duration);
            }
            return {};
    }
    return {};
}

void UUAnimation::StartAnimation(std::function<void()> onComplete) {
    ForceStopAnimation();
    tweener_ = MakeTween();
    // With nothing to animate, onComplete is dropped without being called.
    if (!tweener_) return;
    // The options are read at each start, so changing a field affects the next start, not the
    // tween already running.
    if (unscaledTime) tweener_.SetUpdate(true);
    if (isInfinity) tweener_.SetLoops(-1, loopType);
    tweener_.OnComplete(std::move(onComplete));
}

void UUAnimation::ResetToDefault() {
    switch (type) {
        case Type::Scale:
            transform().SetLocalScale(startSize);
            break;
        case Type::Rotate:
            transform().SetLocalEulerAngles(startRotation);
            break;
        case Type::Fade:
            if (fadeTarget == FadeTarget::Image && image) image->SetAlpha(startAlpha);
            if (fadeTarget == FadeTarget::SpriteRenderer && spriteRender)
                spriteRender->SetAlpha(startAlpha);
            break;
    }
}

void UUAnimation::ForceStopAnimation() {
    if (tweener_) tweener_.Kill(false);
    // An empty handle makes a second stop do nothing.
    tweener_ = {};
}

void UUAnimation::SetVisible(bool visible) {
    // Switches the whole entity, not just this effect, and leaves tweener_ as it is.
    entity().SetActive(visible);
}
