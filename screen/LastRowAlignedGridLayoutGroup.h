// A grid layout group whose last, incomplete line of cells is aligned as a block of its own:
// with a centred alignment, a last row of two cells under rows of three sits centred.
#pragma once

#include "engine/ui/GridLayoutGroup.h"

class LastRowAlignedGridLayoutGroup : public engine::GridLayoutGroup {
    ENGINE_TYPE("LastRowAlignedGridLayoutGroup")
  protected:
    void SetCellsAlongAxis(int axis) override;

  private:
    // Cells along x and y for N children; false when a fixed count of 0 or less leaves no
    // grid to lay out.
    bool CellCounts(int n, int& cx, int& cy) const;
};
