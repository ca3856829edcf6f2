// Sets the cells and spacing of a grid layout group from the scene or from code.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/GridLayoutGroup.h"

class GridLayout : public engine::Behaviour {
    ENGINE_TYPE("GridLayout")
  public:
    void VisitFields(engine::FieldVisitor& v) override;

    void SetDataCell(float cellWidth, float cellHeight, float spacingX, float spacingY);

    engine::Handle<engine::GridLayoutGroup> gridLayoutGroup;
};
