// The loss dialog of the bird game's space scene: the bird scene's dialog with its best score
// kept under PREF_SOARY_SPACE_HS.
#pragma once

#include "games/bird/DialogSoaryRetry.h"

namespace GameBird {

class DialogSpaceRetry : public DialogSoaryRetry {
    ENGINE_TYPE("DialogSpaceRetry")
  public:
    std::string GetKeyPrefHighScore() override;
};

}  // namespace GameBird
