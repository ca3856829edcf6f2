// Switches a world sprite renderer among sprite variants by a state index.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace Quill {

class GameStateSpriteRender : public engine::Behaviour {
    ENGINE_TYPE("GameStateSpriteRender")
  public:
    static constexpr int UNSELECTED = 0;
    static constexpr int SELECTED = 1;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    virtual void SetIndexState(int indexState);
    // VALIDATESIZE has no meaning for a world sprite.
    virtual void SetIndexState(int indexState, bool validateSize);
    int GetCurrentIndex() const { return currentIndex; }
    int GetMaxIndex() const { return static_cast<int>(sprites.size()) - 1; }
    void SetImageActive(bool show);

    engine::Handle<engine::SpriteRenderer> image;
    std::vector<engine::SpriteRef> sprites;
    int currentIndex = 0;
};

}  // namespace Quill
