// One hoop group of the Dunk game, made from one of five templates: a single hoop, two or
// three hoops together, or a hoop that slides back and forth along a marked line. The
// controller creates it and calls StartSpawn, which places it, may tilt its hoop and starts
// its motion.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace GameDunk {

class DunkHole;

class GroupHole : public engine::Behaviour {
    ENGINE_TYPE("GroupHole")
  public:
    static constexpr int HOLE_TYPE_NORMAL = 0;
    static constexpr int HOLE_TYPE_GROUP_2 = 1;
    static constexpr int HOLE_TYPE_GROUP_3 = 2;
    static constexpr int HOLE_TYPE_MOVING = 3;
    static constexpr int HOLE_TYPE_MOVING_EXTRA = 4;
    static constexpr int TYPE_COUNT = 5;
    // The shortest one-way duration of the motion, seconds.
    static constexpr float MIN_MOVE_DURATION = 6.0f;
    // Tilt angles are drawn from [-MAX_TILT, MAX_TILT).
    static constexpr int MAX_TILT = 15;

    void VisitFields(engine::FieldVisitor& v) override;

    void StartSpawn(engine::Vec3 position, bool isMoving, bool isRotate);
    void StartMovingIfAvailable();

    engine::Handle<DunkHole> hole;
    engine::Handle<engine::Entity> movingTransform;
    engine::Handle<engine::Entity> movePosition;
    engine::Handle<engine::SpriteRenderer> srMoveLine;
    float intervalMoveDuration = 10.0f;
    bool isMoving = false;

    // What the controller's plan gave this group, for the state dump and the tests.
    int spawnNumber = 0;
    int holeType = HOLE_TYPE_NORMAL;
    engine::Vec3 spawnPosition;
    bool isRotate = false;
    int angle = 0;
};

}  // namespace GameDunk
