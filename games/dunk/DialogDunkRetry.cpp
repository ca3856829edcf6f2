/*
 * Supplies the shared retry dialog with the Dunk controller's score and preference key;
 * gameController is read without a check, so it must be set before a win or loss is shown.
 */
#include "games/dunk/DialogDunkRetry.h"

#include "engine/core/TypeRegistry.h"
#include "framework/AppConstants.h"
#include "games/dunk/DunkGameController.h"

ENGINE_REGISTER(GameDunk::DialogDunkRetry);

namespace GameDunk {

void DialogDunkRetry::VisitFields(engine::FieldVisitor& v) {
    DialogRetry::VisitFields(v);
    v.Field("gameController", gameController);
}

int DialogDunkRetry::GetScore() {
    return gameController->gameScore();
}

std::string DialogDunkRetry::GetKeyPrefHighScore() {
    return AppConstants::PREF_BOUNCY_DUNK;
}

}  // namespace GameDunk
