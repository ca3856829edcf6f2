/*
 * Offers the base's sprite switching on a world renderer, with the same two-argument SetIndexState
 * signature as GameStateImage.
 */
#include "framework/GameStateSpriteRender.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::GameStateSpriteRender);

namespace Quill {

void GameStateSpriteRender::VisitFields(engine::FieldVisitor& v) {
    VisitSpriteFields(v);
}

void GameStateSpriteRender::VisitOperations(engine::OperationVisitor& v) {
    VisitSpriteOperations(v);
}

void GameStateSpriteRender::SetIndexState(int indexState, bool validateSize) {
    (void)validateSize;
    // With 2 sprites GetMaxIndex() is 1, so only 0 and 1 pass.
    if (indexState < 0 || indexState > GetMaxIndex()) return;
    SetIndexState(indexState);
    currentIndex = indexState;
}

}  // namespace Quill
