// The loss dialog of the bird game's space scene: its best score is kept under PREF_SOARY_SPACE_HS.
#pragma once

#include "games/bird/DialogRetry.h"

namespace GameBird {

class BirdGameController;

class DialogSpaceRetry : public DialogRetry {
    ENGINE_TYPE("DialogSpaceRetry")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    int GetScore() override;
    std::string GetKeyPrefHighScore() override;

    engine::Handle<BirdGameController> gameController;
};

}  // namespace GameBird
