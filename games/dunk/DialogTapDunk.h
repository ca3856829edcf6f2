// The tap guide of the Dunk game: the player is hidden while it is shown.
#pragma once

#include "framework/BaseUIDialog.h"

namespace GameDunk {

class DunkPlayer;

class DialogTapDunk : public Quill::BaseUIDialog {
    ENGINE_TYPE("DialogTapDunk")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnShowUp() override;
    void OnHide() override;

    engine::Handle<DunkPlayer> bird;
};

}  // namespace GameDunk
