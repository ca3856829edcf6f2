#include "framework/GameStateSpriteRender.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::GameStateSpriteRender);

namespace Quill {

void GameStateSpriteRender::VisitFields(engine::FieldVisitor& v) {
    v.Field("image", image);
    v.Field("sprites", sprites);
}

void GameStateSpriteRender::VisitOperations(engine::OperationVisitor& v) {
    v.OpInt("SetIndexState", [this](int i) { SetIndexState(i); });
}

void GameStateSpriteRender::SetIndexState(int indexState) {
    if (indexState < 0 || indexState > GetMaxIndex()) return;
    image->SetSprite(sprites[static_cast<std::size_t>(indexState)]);
    currentIndex = indexState;
}

void GameStateSpriteRender::SetIndexState(int indexState, bool validateSize) {
    (void)validateSize;
    if (indexState < 0 || indexState > GetMaxIndex()) return;
    SetIndexState(indexState);
    currentIndex = indexState;
}

void GameStateSpriteRender::SetImageActive(bool show) {
    image->SetEnabled(show);
}

}  // namespace Quill
