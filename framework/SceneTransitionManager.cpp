/*
 * Covers a scene change with an image that starts opaque and fades to clear. StartTranstion finds
 * the singleton and passes both callbacks to Transition, which starts the fade and separately
 * schedules onCross on real time for about half the duration. onComplete belongs to the tween's
 * end. When the manager or its image is missing, both callbacks run at once, onCross first, so the
 * caller's flow goes on.
 */
#include "framework/SceneTransitionManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

ENGINE_REGISTER(Quill::SceneTransitionManager);

namespace Quill {

void SceneTransitionManager::VisitFields(engine::FieldVisitor& v) {
    Singleton::VisitFields(v);
    v.Field("imageTransition", imageTransition);
    v.Field("duration", duration);
}

void SceneTransitionManager::StartTranstion(Action onCross, Action onComplete) {
    SceneTransitionManager* manager = I();
    if (manager == nullptr) {
        // Nobody to draw the fade: the caller still continues.
        engine::Log::Error("SceneTransitionManager: no transition manager is loaded");
        if (onCross) onCross();
        if (onComplete) onComplete();
        return;
    }
    manager->Transition(std::move(onCross), std::move(onComplete));
}

void SceneTransitionManager::Transition(Action onCross, Action onComplete) {
    engine::Image* image = imageTransition.get();
    if (image == nullptr) {
        engine::Log::Error("SceneTransitionManager on '" + entity().name() +
                           "': imageTransition is not set");
        if (onCross) onCross();
        if (onComplete) onComplete();
        return;
    }
    image->SetEnabled(true);
    engine::Color opaque = image->color;
    opaque.a = 1.0f;
    // The image jumps to full opacity here; the tween only takes alpha from 1 down to 0.
    image->SetColor(opaque);
    engine::Color clear = opaque;
    clear.a = 0.0f;
    // The tween callbacks hold a handle rather than the raw pointer, which lets the completion
    // check whether the image still exists.
    engine::Handle<engine::Image> target(image);
    engine::Tween::Colour(
        *image, [target] { return target->color; },
        [target](engine::Color c) { target->SetColor(c); }, clear, duration)
        .OnComplete([target, onComplete = std::move(onComplete)] {
            // Disabled again once clear, and onComplete runs even if the image is gone.
            if (target) target->SetEnabled(false);
            if (onComplete) onComplete();
        });
    if (onCross) Delay(std::move(onCross));
}

void SceneTransitionManager::Delay(Action action) {
    const int wait = DelayMilliseconds();
    // The wait runs on real time; the world resumes on the main thread, and a failure
    // inside ACTION is reported to the log there without touching the fade.
    engine::World::Get().PostAfterRealtime(wait / 1000.0, std::move(action));
}

int SceneTransitionManager::DelayMilliseconds() const {
    // The cast and the integer division both drop fractions: 0.5 s gives 500 / 2 = 250 ms, and
    // 0.125 s gives 125 / 2 = 62 ms.
    return static_cast<int>(duration * 1000.0f) / 2;
}

}  // namespace Quill
