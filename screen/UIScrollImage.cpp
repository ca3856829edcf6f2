/*
 * Start() looks up the raw image on the entity, and Update() shifts the x of its uvRect by speed
 * times the frame's time, or does nothing without an image.
 */
#include "screen/UIScrollImage.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(UIScrollImage);

void UIScrollImage::VisitFields(engine::FieldVisitor& v) {
    v.Field("speed", speed);
}

void UIScrollImage::Start() {
    rawImage = GetBehaviour<engine::RawImage>();
}

void UIScrollImage::Update() {
    if (!rawImage) return;
    engine::Rect r = rawImage->uvRect;
    r.x += speed * engine::Time::deltaTime();
    rawImage->SetUvRect(r);
}
