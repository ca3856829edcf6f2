// Plays the click sound on every button click (buttons with click feedback), when the sound
// switch is on. Lives beside the audio controller, so it serves every scene.
#pragma once

#include "engine/core/Behaviour.h"

class ButtonClickSound : public engine::Behaviour {
    ENGINE_TYPE("ButtonClickSound")
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    int subscription_ = 0;
};
