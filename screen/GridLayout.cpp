/*
 * Passes cell size and spacing straight on to the referenced layout group, so gridLayoutGroup must
 * be set before SetDataCell() is called.
 */
#include "screen/GridLayout.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(GridLayout);

void GridLayout::VisitFields(engine::FieldVisitor& v) {
    v.Field("gridLayoutGroup", gridLayoutGroup);
}

void GridLayout::SetDataCell(float cellWidth, float cellHeight, float spacingX, float spacingY) {
    gridLayoutGroup->SetCellSize({cellWidth, cellHeight});
    gridLayoutGroup->SetSpacing({spacingX, spacingY});
}
