// The tap guide of the bird game: the bird is hidden while it is shown.
#pragma once

#include "framework/BaseUIDialog.h"

namespace GameBird {

class BirdController;

class DialogTap : public Quill::BaseUIDialog {
    ENGINE_TYPE("DialogTap")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnShowUp() override;
    void OnHide() override;

    engine::Handle<BirdController> bird;
};

}  // namespace GameBird
