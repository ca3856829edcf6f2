#include "games/bird/DialogSpaceRetry.h"

#include "engine/core/TypeRegistry.h"
#include "framework/AppConstants.h"
#include "games/bird/BirdGameController.h"

ENGINE_REGISTER(GameBird::DialogSpaceRetry);

namespace GameBird {

void DialogSpaceRetry::VisitFields(engine::FieldVisitor& v) {
    DialogRetry::VisitFields(v);
    v.Field("gameController", gameController);
}

int DialogSpaceRetry::GetScore() {
    return gameController->gameScore();
}

std::string DialogSpaceRetry::GetKeyPrefHighScore() {
    return AppConstants::PREF_SOARY_SPACE_HS;
}

}  // namespace GameBird
