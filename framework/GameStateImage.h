// Switches a UI image among sprite variants by a state index (1 selected / on, 0 not).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Quill {

class GameStateImage : public engine::Behaviour {
    ENGINE_TYPE("GameStateImage")
  public:
    static constexpr int UNSELECTED = 0;
    static constexpr int SELECTED = 1;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    // An index outside the sprites is rejected and changes nothing.
    virtual void SetIndexState(int indexState);
    virtual void SetIndexState(int indexState, bool validateSize);
    int GetCurrentIndex() const { return currentIndex; }
    int GetMaxIndex() const { return static_cast<int>(sprites.size()) - 1; }
    void SetNativeSize();
    void SetImageActive(bool show);
    void GameSetToActived(bool active, bool activeInHidden);
    void GameSetToActived(bool active) { GameSetToActived(active, false); }

    engine::Handle<engine::Image> image;
    std::vector<engine::SpriteRef> sprites;
    engine::Handle<engine::CanvasGroup> canvasGroup;
    int currentIndex = 0;
};

}  // namespace Quill
