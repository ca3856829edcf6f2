/*
 * Destroys each TAG_HOLE collider's entity on entering the trigger and asks the controller for a
 * replacement only during play. EnableColliders lets callers switch the region's collider, and
 * does nothing when none is set.
 */
#include "games/dunk/DunkDisapearRegion.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "framework/AppConstants.h"
#include "games/dunk/DunkGameController.h"

ENGINE_REGISTER(GameDunk::DunkDisapearRegion);

namespace GameDunk {

void DunkDisapearRegion::VisitFields(engine::FieldVisitor& v) {
    v.Field("gameController", gameController);
    v.Field("regionCollider", regionCollider);
}

void DunkDisapearRegion::EnableColliders(bool enableCol) {
    if (regionCollider) regionCollider->SetEnabled(enableCol);
}

void DunkDisapearRegion::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag(AppConstants::TAG_HOLE)) return;
    engine::World::Get().Destroy(&other.entity());
    // Groups that arrive in another state are still removed, but the row is not refilled.
    if (gameController && gameController->gameState() == GameState::PLAYING)
        gameController->SpawnNextHole();
}

}  // namespace GameDunk
