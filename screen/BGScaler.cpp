/*
 * Fits a sprite to the camera's view once at start, scaling each axis on its own, so the picture's
 * proportions may change.
 */
#include "screen/BGScaler.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "screen/CameraUtils.h"

ENGINE_REGISTER(BGScaler);

void BGScaler::VisitFields(engine::FieldVisitor& v) {
    v.Field("mCamera", mCamera);
}

void BGScaler::Start() {
    auto* renderer = GetBehaviour<engine::SpriteRenderer>();
    if (!mCamera) mCamera.Reset(Quill::CameraUtils::GetCamera());
    if (renderer == nullptr || !mCamera) return;
    // The bounds must be measured at unit scale, or the old scale would distort the result.
    transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    const engine::Rect bounds = renderer->bounds();
    const float v = 2.0f * mCamera->orthographicSize;
    const float screenRatio =
        static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // A half-height of 5 on a 1080 by 1920 screen gives a view of 5.625 by 10.
    transform().SetLocalScale({v * screenRatio / bounds.w, v / bounds.h, 1.0f});
}
