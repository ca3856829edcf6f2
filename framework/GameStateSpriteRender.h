// Switches a world sprite renderer among sprite variants by a state index.
#pragma once

#include "engine/render/SpriteRenderer.h"
#include "framework/GameStateSprites.h"

namespace Quill {

class GameStateSpriteRender : public GameStateSprites<engine::SpriteRenderer> {
    ENGINE_TYPE("GameStateSpriteRender")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    using GameStateSprites::SetIndexState;
    // VALIDATESIZE has no meaning for a world sprite.
    virtual void SetIndexState(int indexState, bool validateSize);
};

}  // namespace Quill
