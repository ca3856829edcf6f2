/*
 * Steps a UI image through a list of sprites, timed by the engine's delta time, and can be
 * switched on and off by an operation.
 */
#include "shell/UISpritesAnimation.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(UISpritesAnimation);

void UISpritesAnimation::VisitFields(engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("sprites", sprites);
    v.Field("isAnimating", isAnimating);
}

void UISpritesAnimation::VisitOperations(engine::OperationVisitor& v) {
    v.OpBool("SetAnimate", [this](bool b) { SetAnimate(b); });
}

void UISpritesAnimation::Start() {
    image.Reset(GetBehaviour<engine::Image>());
}

void UISpritesAnimation::Update() {
    // The image is found in Start; until then, or without frames, nothing advances.
    if (!isAnimating || sprites.empty() || !image) return;
    timer += engine::Time::deltaTime();
    const auto n = static_cast<int>(sprites.size());
    // Each frame gets an equal share: 5 seconds over 10 frames is 0.5 seconds each.
    if (timer >= duration / static_cast<float>(n)) {
        timer = 0.0f;
        image->SetSprite(sprites[static_cast<std::size_t>(index)]);
        // The index names the next frame to show and wraps to 0 after the last.
        index = (index + 1) % n;
    }
}

void UISpritesAnimation::SetSprites(const std::vector<engine::SpriteRef>& frames) {
    if (sprites.empty()) sprites = frames;
}

void UISpritesAnimation::SetAnimate(bool animate) {
    isAnimating = animate;
    // The index is kept, so switching on again resumes where the pass stopped.
    if (!animate && !sprites.empty() && image) image->SetSprite(sprites[0]);
}
