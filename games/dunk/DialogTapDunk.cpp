/*
 * Switches off the player's sprite renderer on show and back on at hide; the player's entity
 * itself is not deactivated here, and bird must be set before either call.
 */
#include "games/dunk/DialogTapDunk.h"

#include "engine/core/TypeRegistry.h"
#include "games/dunk/DunkPlayer.h"

ENGINE_REGISTER(GameDunk::DialogTapDunk);

namespace GameDunk {

void DialogTapDunk::VisitFields(engine::FieldVisitor& v) {
    BaseUIDialog::VisitFields(v);
    v.Field("bird", bird);
}

void DialogTapDunk::OnShowUp() {
    BaseUIDialog::OnShowUp();
    bird->spriteRenderer->SetEnabled(false);
}

void DialogTapDunk::OnHide() {
    BaseUIDialog::OnHide();
    bird->spriteRenderer->SetEnabled(true);
}

}  // namespace GameDunk
