// A tab button that shows itself selected or not from its layout's index.
#pragma once

#include "engine/core/Behaviour.h"
#include "framework/GameStateGlyph.h"
#include "framework/GameStateImage.h"
#include "framework/TabLayout.h"

namespace Quill {

class TabItem : public engine::Behaviour {
    ENGINE_TYPE("TabItem")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnClick();
    void OnTabChanged(void* sender, const engine::EventArgs& e);

    int tabIndex = 0;
    engine::Handle<GameStateImage> icon;
    engine::Handle<GameStateGlyph> txtTitle;
    engine::Handle<TabLayout> tabLayout;

  private:
    int subscription_ = 0;
};

}  // namespace Quill
