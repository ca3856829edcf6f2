/*
 * Feeds the shared retry dialog with the controller's score and its own preference key;
 * gameController is used without a check, so it must be set before a win or loss is shown.
 */
#include "games/bird/DialogSoaryRetry.h"

#include "engine/core/TypeRegistry.h"
#include "framework/AppConstants.h"
#include "games/bird/BirdGameController.h"

ENGINE_REGISTER(GameBird::DialogSoaryRetry);

namespace GameBird {

void DialogSoaryRetry::VisitFields(engine::FieldVisitor& v) {
    DialogRetry::VisitFields(v);
    v.Field("gameController", gameController);
}

int DialogSoaryRetry::GetScore() {
    return gameController->gameScore();
}

std::string DialogSoaryRetry::GetKeyPrefHighScore() {
    return AppConstants::PREF_SOARY_BIRD_HS;
}

}  // namespace GameBird
