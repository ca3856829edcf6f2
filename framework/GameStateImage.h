// Switches a UI image among sprite variants by a state index (1 selected / on, 0 not), and
// shows or hides it through its canvas group.
#pragma once

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/GameStateSprites.h"

namespace Quill {

class GameStateImage : public GameStateSprites<engine::Image> {
    ENGINE_TYPE("GameStateImage")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    using GameStateSprites::SetIndexState;
    // VALIDATESIZE also sets the image's native size.
    virtual void SetIndexState(int indexState, bool validateSize);
    void SetNativeSize();
    void GameSetToActived(bool active, bool activeInHidden);
    void GameSetToActived(bool active) { GameSetToActived(active, false); }

    engine::Handle<engine::CanvasGroup> canvasGroup;
};

}  // namespace Quill
