// The recycling region behind the bird: a pair whose gap reaches it is replaced at the far
// end of the row.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider2D.h"

namespace GameBird {

class BirdGameController;

class DisapearRegion : public engine::Behaviour {
    ENGINE_TYPE("DisapearRegion")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Handle<BirdGameController> gameController;
};

}  // namespace GameBird
