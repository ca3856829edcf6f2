// Keeps its entity alive across scene loads.
#pragma once

#include "engine/core/Behaviour.h"

class DontDestroyActor : public engine::Behaviour {
    ENGINE_TYPE("DontDestroyActor")
  public:
    void Start() override;
};
