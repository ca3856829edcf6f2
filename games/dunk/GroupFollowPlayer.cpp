/*
 * Keeps the group at a fixed horizontal offset from the player while following is on, and can also
 * match the player's height. The offset is taken in Start and again by EnableFollow, then applied
 * in each Update.
 */
#include "games/dunk/GroupFollowPlayer.h"

#include "engine/core/TypeRegistry.h"
#include "games/dunk/DunkPlayer.h"

ENGINE_REGISTER(GameDunk::GroupFollowPlayer);

namespace GameDunk {

void GroupFollowPlayer::VisitFields(engine::FieldVisitor& v) {
    v.Field("player", player);
    v.Field("isEnableFollow", isEnableFollow);
    v.Field("isMoveToCenterPlayer", isMoveToCenterPlayer);
}

void GroupFollowPlayer::VisitOperations(engine::OperationVisitor& v) {
    v.Op("CameraMoveToCenterPlayer", [this] { CameraMoveToCenterPlayer(); });
}

void GroupFollowPlayer::Start() {
    distanceYToPlayer_ = transform().position().x - player->transform().position().x;
}

// Measuring again here keeps the group from jumping when following starts.
void GroupFollowPlayer::EnableFollow(bool enable) {
    isEnableFollow = enable;
    distanceYToPlayer_ = transform().position().x - player->transform().position().x;
}

void GroupFollowPlayer::Update() {
    if (isEnableFollow) UpdatePositionDependOnPlayer();
    if (isMoveToCenterPlayer) {
        const engine::Vec3 p = transform().position();
        transform().SetPosition({p.x, player->transform().position().y, p.z});
    }
}

void GroupFollowPlayer::UpdatePositionDependOnPlayer() {
    const engine::Vec3 p = transform().position();
    // With the group at x 1 and the player at -2 the offset is 3, so a player at 5 puts the group
    // at 8.
    transform().SetPosition({player->transform().position().x + distanceYToPlayer_, p.y, p.z});
}

void GroupFollowPlayer::CameraMoveToCenterPlayer() {
    isMoveToCenterPlayer = true;
}

}  // namespace GameDunk
