// One hoop: a top sensor that scores a pass from above, a bottom sensor that kills, a solid
// rim the player bumps into and a deadly boundary. The player reports the contacts and calls
// the operations here; a scored hoop fades and grows away and stays until its group goes.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace GameDunk {

class GroupHole;

class DunkHole : public engine::Behaviour {
    ENGINE_TYPE("DunkHole")
  public:
    static constexpr int TOP_COLLIDER = 0;
    static constexpr int BOTTOM_COLLIDER = 1;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;

    void EnableCollider(int index, bool enable);
    void DisableBoudary();
    void TriggerSuccess();
    void TriggerFail();
    void StartAnimateTrigger();
    void DoAlpha();
    void DestroyHole();
    GroupHole* GetGroupHole() const { return groupHole.get(); }

    bool isPerfectMove() const { return isPerfectMove_; }
    void SetPerfectMove(bool perfect) { isPerfectMove_ = perfect; }

    engine::Handle<GroupHole> groupHole;
    std::vector<engine::Handle<engine::Collider2D>> colliders;
    engine::Handle<engine::Entity> boundaryColliders;
    engine::Handle<engine::Entity> holeBoundary;
    engine::Handle<engine::Entity> rootHole;
    std::vector<engine::Handle<engine::SpriteRenderer>> holeSpriteRenders;
    float scaleValue = 1.3f;
    float animDuration = 0.5f;

  private:
    bool isPerfectMove_ = true;
};

}  // namespace GameDunk
