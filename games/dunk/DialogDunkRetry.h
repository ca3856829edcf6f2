// The loss dialog of the Dunk game: its best score is kept under PREF_BOUNCY_DUNK.
#pragma once

#include "games/bird/DialogRetry.h"

namespace GameDunk {

class DunkGameController;

class DialogDunkRetry : public GameBird::DialogRetry {
    ENGINE_TYPE("DialogDunkRetry")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    int GetScore() override;
    std::string GetKeyPrefHighScore() override;

    engine::Handle<DunkGameController> gameController;
};

}  // namespace GameDunk
