// What GameStateImage (a UI image) and GameStateSpriteRender (a world sprite renderer) share:
// TARGET shows one of `sprites` chosen by a state index (1 selected / on, 0 not).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

namespace Quill {

template <class Target>
class GameStateSprites : public engine::Behaviour {
  public:
    static constexpr int UNSELECTED = 0;
    static constexpr int SELECTED = 1;

    // An index outside the sprites is rejected and changes nothing.
    virtual void SetIndexState(int indexState) {
        if (indexState < 0 || indexState > GetMaxIndex()) return;
        image->SetSprite(sprites[static_cast<std::size_t>(indexState)]);
        currentIndex = indexState;
    }
    int GetCurrentIndex() const { return currentIndex; }
    int GetMaxIndex() const { return static_cast<int>(sprites.size()) - 1; }
    void SetImageActive(bool show) { image->SetEnabled(show); }

    engine::Handle<Target> image;
    std::vector<engine::SpriteRef> sprites;
    int currentIndex = 0;

  protected:
    void VisitSpriteFields(engine::FieldVisitor& v) {
        v.Field("image", image);
        v.Field("sprites", sprites);
    }
    void VisitSpriteOperations(engine::OperationVisitor& v) {
        v.OpInt("SetIndexState", [this](int i) { SetIndexState(i); });
    }
};

}  // namespace Quill
