/*
 * Sets up a hoop group when it is spawned: tilt, position, then an optional endless back-and-forth
 * slide run by a tween.
 */
#include "games/dunk/GroupHole.h"

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "games/dunk/DunkHole.h"

ENGINE_REGISTER(GameDunk::GroupHole);

namespace GameDunk {

void GroupHole::VisitFields(engine::FieldVisitor& v) {
    v.Field("hole", hole);
    v.Field("movingTransform", movingTransform);
    v.Field("movePosition", movePosition);
    v.Field("srMoveLine", srMoveLine);
}

void GroupHole::StartSpawn(engine::Vec3 position, bool moving, bool rotate) {
    isMoving = moving;
    isRotate = rotate;
    angle = rotate ? engine::Random::Range(-MAX_TILT, MAX_TILT) : 0;
    // Written for an angle of 0 too, so an untilted hoop ends up upright whatever its rotation
    // was.
    if (hole) hole->transform().SetEulerAngles({0.0f, 0.0f, static_cast<float>(angle)});
    transform().SetPosition(position);
    spawnPosition = position;
    if (isMoving && srMoveLine) srMoveLine->SetEnabled(true);
    // Comes after the placement because the tween's target position is read just once, when the
    // motion starts.
    StartMovingIfAvailable();
}

void GroupHole::StartMovingIfAvailable() {
    if (!movePosition || !isMoving || !movingTransform) return;
    // One-way time, 6 to 10 seconds with the default interval.
    const float duration = engine::Random::Range(MIN_MOVE_DURATION, intervalMoveDuration);
    // Never stopped here: the tween dies with the group.
    engine::Tween::Move(*movingTransform, movePosition->transform().position(), duration)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace GameDunk
