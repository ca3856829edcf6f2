// A circle collider; its radius grows with the larger of the entity's x and y scale.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
    ENGINE_TYPE("CircleCollider2D")
  public:
    void VisitFields(FieldVisitor& v) override;

    float radius() const { return radius_; }
    void SetRadius(float radius) {
        radius_ = radius;
        FieldsChanged();
    }

  protected:
    ColliderShape LocalOutline(const Frame& frame) const override;
    void AddShapeFields(ShapeFields& fields) const override { fields.radius = radius_; }

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
