// The group that follows the player sideways once a play starts, so the view scrolls with
// it: it holds the camera and what must stay on screen (walls, backdrop, recycling region).
#pragma once

#include "engine/core/Behaviour.h"

namespace GameDunk {

class DunkPlayer;

class GroupFollowPlayer : public engine::Behaviour {
    ENGINE_TYPE("GroupFollowPlayer")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;
    void Update() override;

    void EnableFollow(bool enable);
    void UpdatePositionDependOnPlayer();
    void CameraMoveToCenterPlayer();
    float distanceYToPlayer() const { return distanceYToPlayer_; }

    engine::Handle<DunkPlayer> player;
    bool isEnableFollow = false;
    bool isMoveToCenterPlayer = false;

  private:
    // The horizontal offset of the group from the player (the name is historical).
    float distanceYToPlayer_ = 0.0f;
};

}  // namespace GameDunk
