/*
 * Switches off the bird's sprite renderer on show and back on at hide; the bird's entity itself is
 * not deactivated here, and bird must be set before either call.
 */
#include "games/bird/DialogTap.h"

#include "engine/core/TypeRegistry.h"
#include "games/bird/BirdController.h"

ENGINE_REGISTER(GameBird::DialogTap);

namespace GameBird {

void DialogTap::VisitFields(engine::FieldVisitor& v) {
    BaseUIDialog::VisitFields(v);
    v.Field("bird", bird);
}

void DialogTap::OnShowUp() {
    BaseUIDialog::OnShowUp();
    bird->spriteRenderer->SetEnabled(false);
}

void DialogTap::OnHide() {
    BaseUIDialog::OnHide();
    bird->spriteRenderer->SetEnabled(true);
}

}  // namespace GameBird
