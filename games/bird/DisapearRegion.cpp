/*
 * Answers each trigger entry by a TAG_TARGET collider with one destroy and one request for a new
 * pipe pair.
 */
#include "games/bird/DisapearRegion.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "framework/AppConstants.h"
#include "games/bird/BirdGameController.h"

ENGINE_REGISTER(GameBird::DisapearRegion);

namespace GameBird {

void DisapearRegion::VisitFields(engine::FieldVisitor& v) {
    v.Field("gameController", gameController);
}

void DisapearRegion::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag(AppConstants::TAG_TARGET)) return;
    // The tagged collider belongs to a child of the pair, so the parent is destroyed.
    engine::World::Get().Destroy(other.entity().parent());
    gameController->SpawnNextPipe();
}

}  // namespace GameBird
