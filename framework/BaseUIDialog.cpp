/*
 * Shows or hides a dialog through its canvas group, then calls the matching hook for subclasses.
 */
#include "framework/BaseUIDialog.h"

namespace Quill {

void BaseUIDialog::VisitFields(engine::FieldVisitor& v) {
    v.Field("canvasGroup", canvasGroup);
}

void BaseUIDialog::ShowDialog(bool show) {
    canvasGroup->SetAlpha(show ? 1.0f : 0.0f);
    canvasGroup->SetBlocksRaycasts(show);
    if (show) {
        OnShowUp();
    } else {
        OnHide();
    }
}

bool BaseUIDialog::IsVisible() const {
    // A missing group counts as hidden.
    return canvasGroup && canvasGroup->alpha != 0.0f;
}

}  // namespace Quill
