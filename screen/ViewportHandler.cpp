/*
 * Awake() finds the camera, registers this handler as the latest and runs ComputeResolution(),
 * which turns UnitsSize into an orthographic size and derives the width, height and anchors from
 * it. These are a snapshot: after moving the camera or changing UnitsSize, call
 * ComputeResolution() again.
 */
#include "screen/ViewportHandler.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"

ENGINE_REGISTER(Quill::ViewportHandler);

namespace Quill {

void ViewportHandler::VisitFields(engine::FieldVisitor& v) {
    v.Field("isAuto", isAuto);
    v.Field("wireColor", wireColor);
    v.Field("UnitsSize", UnitsSize);
    v.Field("constraint", constraint);
}

float ViewportHandler::AutoUnitsSize(float screenWidth, float screenHeight) {
    // Screens narrower than 9:16 get the larger size: 1080 x 2400 has a ratio of 2.22, so 12,
    // while 1080 x 1920 sits on the limit and gets 10.
    return screenHeight / screenWidth > 16.0f / 9.0f ? 12.0f : 10.0f;
}

void ViewportHandler::Awake() {
    camera.Reset(GetBehaviour<engine::Camera>());
    Latest().Reset(this);
    if (isAuto) {
        UnitsSize = AutoUnitsSize(static_cast<float>(engine::Screen::width()),
                                  static_cast<float>(engine::Screen::height()));
    }
    ComputeResolution();
}

void ViewportHandler::ComputeResolution() {
    if (!camera) return;
    const float aspect = camera->aspect();
    // The orthographic size is half the visible height. Portrait takes UnitsSize as the height,
    // Landscape as the width: 10 units at an aspect of 2 are 5 high, so the size is 2.5.
    camera->orthographicSize =
        constraint == Constraint::Portrait ? UnitsSize * 0.5f : UnitsSize / aspect * 0.5f;
    _height = 2.0f * camera->orthographicSize;
    _width = _height * aspect;
    const engine::Vec3 c = camera->transform().position();
    const float w = _width / 2.0f;
    const float h = _height / 2.0f;
    _bl = {c.x - w, c.y - h, 0.0f};
    _bc = {c.x, c.y - h, 0.0f};
    _br = {c.x + w, c.y - h, 0.0f};
    _ml = {c.x - w, c.y, 0.0f};
    _mc = {c.x, c.y, 0.0f};
    _mr = {c.x + w, c.y, 0.0f};
    _tl = {c.x - w, c.y + h, 0.0f};
    _tc = {c.x, c.y + h, 0.0f};
    _tr = {c.x + w, c.y + h, 0.0f};
}

}  // namespace Quill
