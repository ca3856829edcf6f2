/*
 * Adds native sizing and canvas-group visibility to the sprite switching of its base. The
 * two-argument SetIndexState goes through the one-argument overload, while GameSetToActived
 * touches only the group.
 */
#include "framework/GameStateImage.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::GameStateImage);

namespace Quill {

void GameStateImage::VisitFields(engine::FieldVisitor& v) {
    VisitSpriteFields(v);
    v.Field("canvasGroup", canvasGroup);
}

void GameStateImage::VisitOperations(engine::OperationVisitor& v) {
    VisitSpriteOperations(v);
    v.Op("SetNativeSize", [this] { SetNativeSize(); });
}

void GameStateImage::SetIndexState(int indexState, bool validateSize) {
    if (indexState < 0 || indexState > GetMaxIndex()) return;
    SetIndexState(indexState);
    currentIndex = indexState;
    // Sizing follows the sprite change so that it works from the new sprite.
    if (validateSize) SetNativeSize();
}

void GameStateImage::SetNativeSize() {
    image->SetNativeSize();
}

void GameStateImage::GameSetToActived(bool active, bool activeInHidden) {
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(active ? 1.0f : 0.0f);
    // With active false and activeInHidden true, the image has alpha 0 but still blocks rays.
    canvasGroup->SetBlocksRaycasts(active || activeInHidden);
}

}  // namespace Quill
