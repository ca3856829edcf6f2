// Spins its entity forever about one axis at a fixed speed. A turn about x or y is drawn as
// its 2D projection (the height or width shrinks with the cosine), so it reads as a flip.
#pragma once

#include "engine/core/Behaviour.h"

class InfinityRotate : public engine::Behaviour {
    ENGINE_TYPE("InfinityRotate")
  public:
    enum class RotateDirection : int { FOWARD = 0, BACKWARD = 1, LEFT = 2, RIGHT = 3 };

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    int spinSpeed = 30;
    RotateDirection rotateDirection = RotateDirection::FOWARD;
    engine::Vec3 vectorRotate;
};
