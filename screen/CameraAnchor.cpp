/*
 * Moves an entity to a chosen viewport point as soon as a ViewportHandler exists. Start launches a
 * routine that checks for the handler once a frame, then UpdateAnchor picks the point and
 * SetAnchor applies the offset and position.
 */
#include "screen/CameraAnchor.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "screen/ViewportHandler.h"

ENGINE_REGISTER(Quill::CameraAnchor);

namespace Quill {

void CameraAnchor::VisitFields(engine::FieldVisitor& v) {
    v.Field("anchorType", anchorType);
    v.Field("anchorOffset", anchorOffset);
    v.Field("DisableWhenReady", DisableWhenReady);
}

void CameraAnchor::Start() {
    updateAnchorRoutine = StartRoutine(UpdateAnchorAsync());
}

engine::Routine CameraAnchor::UpdateAnchorAsync() {
    int count = 0;
    while (ViewportHandler::Instance() == nullptr) {
        ++count;
        co_await engine::WaitForEndOfFrame{};
    }
    // The count stays 0 when the handler was there at the first check, so the message appears only
    // after a real wait.
    if (count > 0) {
        engine::Log::Info("CameraAnchor found ViewportHandler instance after waiting " +
                          std::to_string(count) +
                          " frame(s). You might want to check that ViewportHandler has an earlie "
                          "execution order.");
    }
    UpdateAnchor();
    // An empty handle shows that no wait is pending any more.
    updateAnchorRoutine = {};
}

void CameraAnchor::UpdateAnchor() {
    const ViewportHandler* vp = ViewportHandler::Instance();
    // This method is public and can be called before the handler exists; the entity then stays
    // where it is.
    if (vp == nullptr) return;
    switch (anchorType) {
        case AnchorType::BottomLeft:
            SetAnchor(vp->BottomLeft());
            break;
        case AnchorType::BottomCenter:
            SetAnchor(vp->BottomCenter());
            break;
        case AnchorType::BottomRight:
            SetAnchor(vp->BottomRight());
            break;
        case AnchorType::MiddleLeft:
            SetAnchor(vp->MiddleLeft());
            break;
        case AnchorType::MiddleCenter:
            SetAnchor(vp->MiddleCenter());
            break;
        case AnchorType::MiddleRight:
            SetAnchor(vp->MiddleRight());
            break;
        case AnchorType::TopLeft:
            SetAnchor(vp->TopLeft());
            break;
        case AnchorType::TopCenter:
            SetAnchor(vp->TopCenter());
            break;
        case AnchorType::TopRight:
            SetAnchor(vp->TopRight());
            break;
        default:
            break;
    }
}

void CameraAnchor::SetAnchor(engine::Vec3 anchor) {
    const engine::Vec3 target = anchor + anchorOffset;
    // Skips the write when the entity is already in place, so its transform is not changed for
    // nothing.
    if (transform().position() != target) transform().SetPosition(target);
    // Applies even when no move was needed.
    if (DisableWhenReady) SetEnabled(false);
}

}  // namespace Quill
