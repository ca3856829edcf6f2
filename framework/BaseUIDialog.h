// The base of every dialog: showing and hiding is instant and only changes the canvas
// group's opacity and whether it takes pointer input.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"

namespace Quill {

class BaseUIDialog : public engine::Behaviour {
  public:
    enum class DialogEvent : int { OnStart = 0, OnShow = 1, OnHide = 2 };
    struct DialogEventArgs : engine::EventArgs {
        explicit DialogEventArgs(DialogEvent value) : eventValue(value) {}
        DialogEvent eventValue;
    };

    void VisitFields(engine::FieldVisitor& v) override;

    virtual void ShowDialog(bool show);
    virtual void OnShowUp() {}
    virtual void OnHide() {}
    // Shown exactly while the group's alpha is not 0.
    bool IsVisible() const;

    engine::Handle<engine::CanvasGroup> canvasGroup;
};

}  // namespace Quill
