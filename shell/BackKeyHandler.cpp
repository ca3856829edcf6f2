/*
 * Forwards the input module's back event to the onBack bindings, subscribing on enable and
 * unsubscribing on disable.
 */
#include "shell/BackKeyHandler.h"

#include "engine/core/TypeRegistry.h"
#include "engine/input/InputModule.h"

ENGINE_REGISTER(BackKeyHandler);

void BackKeyHandler::VisitFields(engine::FieldVisitor& v) {
    v.Field("onBack", onBack.bindings);
}

void BackKeyHandler::OnEnable() {
    auto* input = engine::FindModule<engine::InputModule>();
    if (input == nullptr) return;
    // The handle lets the callback detect that this object is gone, which a raw this could not.
    engine::Handle<BackKeyHandler> self(this);
    subscription_ = input->backEvent.Subscribe([self](void*, const engine::EventArgs&) {
        if (self && self->isActiveAndEnabled()) self->onBack.Invoke();
    });
}

void BackKeyHandler::OnDisable() {
    if (auto* input = engine::FindModule<engine::InputModule>();
        input != nullptr && subscription_ != 0) {
        input->backEvent.Unsubscribe(subscription_);
    }
    // Zero means not subscribed, so a repeated disable does nothing.
    subscription_ = 0;
}
