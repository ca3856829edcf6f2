// The loss dialog of the bird game's bird scene: its best score is kept under PREF_SOARY_BIRD_HS.
#pragma once

#include "games/bird/DialogRetry.h"

namespace GameBird {

class BirdGameController;

class DialogSoaryRetry : public DialogRetry {
    ENGINE_TYPE("DialogSoaryRetry")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    int GetScore() override;
    std::string GetKeyPrefHighScore() override;

    engine::Handle<BirdGameController> gameController;
};

}  // namespace GameBird
