// The recycling region behind the player: a hoop group whose "hole" collider reaches it is
// destroyed and, while a play runs, one new group is spawned at the far end of the row.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider2D.h"

namespace GameDunk {

class DunkGameController;

class DunkDisapearRegion : public engine::Behaviour {
    ENGINE_TYPE("DunkDisapearRegion")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void EnableColliders(bool enableCol);

    engine::Handle<DunkGameController> gameController;
    engine::Handle<engine::Collider2D> regionCollider;
};

}  // namespace GameDunk
