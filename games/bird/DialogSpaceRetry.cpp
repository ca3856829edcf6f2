/*
 * Overrides only the preference key, so the score source and the visited fields stay those of
 * DialogSoaryRetry.
 */
#include "games/bird/DialogSpaceRetry.h"

#include "engine/core/TypeRegistry.h"
#include "framework/AppConstants.h"

ENGINE_REGISTER(GameBird::DialogSpaceRetry);

namespace GameBird {

std::string DialogSpaceRetry::GetKeyPrefHighScore() {
    return AppConstants::PREF_SOARY_SPACE_HS;
}

}  // namespace GameBird
