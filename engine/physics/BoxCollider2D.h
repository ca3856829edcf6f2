// A rectangle collider: size in the entity's local units, scaled and turned with it.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
    ENGINE_TYPE("BoxCollider2D")
  public:
    void VisitFields(FieldVisitor& v) override;

    Vec2 size() const { return size_; }
    void SetSize(Vec2 size) {
        size_ = size;
        FieldsChanged();
    }

  protected:
    ColliderShape LocalOutline(const Frame& frame) const override;
    void AddShapeFields(ShapeFields& fields) const override { fields.size = size_; }

  private:
    Vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
