/*
 * Works in two passes: the one for axis 0 gives the children their anchors and size, the other
 * counts the cells and places the children on both axes. CellCounts() yields the raw grid, which
 * is then trimmed to the children present. Full lines share one start offset, while the last line
 * gets its own from the number of cells it holds.
 */
#include "screen/LastRowAlignedGridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(LastRowAlignedGridLayoutGroup);

namespace {
// a / b rounded up for a >= 0, b > 0; written so that a large b cannot overflow.
int CeilDiv(int a, int b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// Cells that fit along one axis, at least 1. One spacing is added because n cells have only n - 1
// gaps: 320 available without padding, cells of 100 and gaps of 10 give 330.001 / 110, so 3. The
// 0.001 keeps an exact fit from being floored to one less.
int FlexibleCount(float available, int paddingSum, float cell, float space) {
    if (cell + space <= 0.0f) return INT_MAX;
    const float count =
        std::floor((available - static_cast<float>(paddingSum) + space + 0.001f) / (cell + space));
    // A tiny cell fits more than an int holds: that is "as many as there are".
    if (!(count < 2147483648.0f)) return INT_MAX;
    return count < 1.0f ? 1 : static_cast<int>(count);
}
}  // namespace

bool LastRowAlignedGridLayoutGroup::CellCounts(int n, int& cx, int& cy) const {
    const engine::RectTransform* rt = rectTransform();
    const engine::Vec2 size = rt != nullptr ? rt->size() : engine::Vec2{};
    switch (constraint) {
        case Constraint::FixedColumnCount:
            if (constraintCount <= 0) return false;
            cx = constraintCount;
            // The free axis follows from the child count: 7 children in 3 fixed columns need 3
            // rows.
            cy = n > cx ? CeilDiv(n, cx) : 1;
            return true;
        case Constraint::FixedRowCount:
            if (constraintCount <= 0) return false;
            cy = constraintCount;
            cx = n > cy ? CeilDiv(n, cy) : 1;
            return true;
        case Constraint::Flexible:
            break;
    }
    cx = FlexibleCount(size.x, padding.horizontal(), cellSize.x, spacing.x);
    cy = FlexibleCount(size.y, padding.vertical(), cellSize.y, spacing.y);
    return true;
}

void LastRowAlignedGridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    const int n = static_cast<int>(children.size());
    if (axis == 0) {
        for (engine::RectTransform* child : children) {
            // The anchored position is put back after the anchors and size change, so this pass
            // leaves placement to the other one.
            const engine::Vec2 keep = child->anchoredPosition();
            child->anchorMin = {0.0f, 1.0f};
            child->anchorMax = {0.0f, 1.0f};
            child->sizeDelta = cellSize;
            child->SetAnchoredPosition(keep);
        }
        return;
    }
    int cx = 1;
    int cy = 1;
    if (n == 0 || !CellCounts(n, cx, cy)) return;

    const bool horizontal = startAxis == Axis::Horizontal;
    const int perLine = horizontal ? cx : cy;
    int ax = 0;
    int ay = 0;
    if (horizontal) {
        // Trims the grid to the cells in use, so that alignment ignores empty lines: 5 children in
        // 3 columns give ax 3 and ay 2.
        ax = std::clamp(cx, 1, n);
        ay = std::clamp(cy, 1, CeilDiv(n, perLine));
    } else {
        ay = std::clamp(cy, 1, n);
        ax = std::clamp(cx, 1, CeilDiv(n, perLine));
    }
    auto blockOffset = [this](int columns, int rows) {
        const float w =
            static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
        const float h =
            static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
        return engine::Vec2{GetStartOffset(0, w), GetStartOffset(1, h)};
    };
    const engine::Vec2 fullOffset = blockOffset(ax, ay);
    // 5 children at 3 per line leave 2 in the last; 6 leave no remainder, so the last line counts
    // as a full 3.
    const int lastCount = n % perLine == 0 ? perLine : n % perLine;
    const engine::Vec2 lastOffset =
        horizontal ? blockOffset(lastCount, ay) : blockOffset(ax, lastCount);

    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    for (int i = 0; i < n; ++i) {
        int column = horizontal ? i % perLine : i / perLine;
        int row = horizontal ? i / perLine : i % perLine;
        if (cornerX == 1) column = ax - 1 - column;
        if (cornerY == 1) row = ay - 1 - row;
        // The final lastCount children form the last line: with 5 children and a count of 2, these
        // are indices 3 and 4.
        const engine::Vec2 offset = i >= n - lastCount ? lastOffset : fullOffset;
        engine::RectTransform& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0,
                          offset.x + (cellSize.x + spacing.x) * static_cast<float>(column));
        SetChildAlongAxis(child, 1, offset.y + (cellSize.y + spacing.y) * static_cast<float>(row));
    }
}
