/*
 * Arranges an entity's active children in a grid of equal cells. LayoutNow collects the children,
 * then makes two passes over that list: the horizontal one sets anchors and size, the vertical one
 * works out columns and rows and places the children on both axes. The list in rectChildren_ is
 * shared by the passes, so it must be collected before them.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(engine::GridLayoutGroup);

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    v.Field("padding", padding);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    v.Field("startCorner", startCorner);
    v.Field("startAxis", startAxis);
    v.NamedInt("childAlignment", childAlignment, kAlignmentNames);
    v.Field("constraint", constraint);
    v.Field("constraintCount", constraintCount);
}

// The whole layout is redone each time, with no change tracking, so edits to fields or children
// need no notice.
void GridLayoutGroup::LateUpdate() {
    LayoutNow();
}

void GridLayoutGroup::LayoutNow() {
    CollectChildren();
    SetLayoutHorizontal();
    SetLayoutVertical();
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::CollectChildren() {
    rectChildren_.clear();
    for (auto& child : entity().children()) {
        // Inactive or dying children take no cell, so those after them move up.
        if (!child->activeInHierarchy() || child->IsDestroying()) continue;
        if (auto* rt = child->GetBehaviour<RectTransform>()) rectChildren_.push_back(rt);
    }
}

RectTransform* GridLayoutGroup::rectTransform() const {
    return entity().GetBehaviour<RectTransform>();
}

// Offset of the first cell from the left or top edge. With width 500, padding 10 on each side and
// cells needing 320, the surplus is 160; centred, the offset is 10 + 80 = 90. Cells that need more
// than there is give a negative surplus, so centred ones overhang both sides.
float GridLayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectTransform* rt = rectTransform();
    const Vec2 size = rt != nullptr ? rt->size() : Vec2{};
    const float required =
        requiredSpaceWithoutPadding +
        static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = axis == 0 ? size.x : size.y;
    const float surplus = available - required;
    // childAlignment counts three to a row: upper, middle, lower; left, centre, right in each.
    const int column = childAlignment % 3;
    const int row = childAlignment / 3;
    const float alignment = static_cast<float>(axis == 0 ? column : row) * 0.5f;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

void GridLayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Read before the anchors change, so the other axis is written back with the value it had.
    const Vec2 keep = child.anchoredPosition();
    Vec2 ap = keep;
    if (axis == 0) {
        child.anchorMin.x = 0.0f;
        child.anchorMax.x = 0.0f;
        child.sizeDelta.x = size;
        ap.x = pos + size * child.pivot.x;
    } else {
        child.anchorMin.y = 1.0f;
        child.anchorMax.y = 1.0f;
        child.sizeDelta.y = size;
        // POS counts down from the top edge while y grows upwards: pos 30, size 100 and pivot 0.5
        // give -30 - 50 = -80.
        ap.y = -pos - size * (1.0f - child.pivot.y);
    }
    child.SetAnchoredPosition(ap);
}

void GridLayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, axis == 0 ? child.sizeDelta.x : child.sizeDelta.y);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int n = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // The grid drives each child's anchors (top left) and size.
        for (RectTransform* child : rectChildren_) {
            const Vec2 keep = child->anchoredPosition();
            child->anchorMin = {0.0f, 1.0f};
            child->anchorMax = {0.0f, 1.0f};
            child->sizeDelta = cellSize;
            child->SetAnchoredPosition(keep);
        }
        return;
    }
    // Without children the clamps below would get an upper bound of 0 under their lower bound of
    // 1, which std::clamp does not allow.
    if (n == 0) return;
    RectTransform* rt = rectTransform();
    const Vec2 size = rt != nullptr ? rt->size() : Vec2{};
    int cx = 1;
    int cy = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cx = std::max(1, constraintCount);
        // Rounds up, so a part-filled row counts: 7 children in 3 columns need (7 + 2) / 3 = 3
        // rows.
        cy = n > cx ? (n + cx - 1) / cx : 1;
    } else if (constraint == Constraint::FixedRowCount) {
        cy = std::max(1, constraintCount);
        cx = n > cy ? (n + cy - 1) / cy : 1;
    } else {
        // One spacing is added to the room because n cells have only n - 1 gaps. Width 500,
        // padding 20 in all, cells of 100 and spacing 10 give 490 / 110, so 4 columns. The 0.001
        // keeps an exact fit from losing a column to rounding.
        cx = cellSize.x + spacing.x <= 0.0f
                 ? INT_MAX
                 : std::max(1, static_cast<int>(
                                   std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) /
                                              (cellSize.x + spacing.x))));
        cy = cellSize.y + spacing.y <= 0.0f
                 ? INT_MAX
                 : std::max(1, static_cast<int>(
                                   std::floor((size.y - padding.vertical() + spacing.y + 0.001f) /
                                              (cellSize.y + spacing.y))));
    }
    // An odd startCorner fills columns from the right; a value of 2 or more fills rows from the
    // bottom.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perLine = 0;
    int ax = 0;
    int ay = 0;
    if (startAxis == Axis::Horizontal) {
        perLine = cx;
        // Capped by the number of children, so alignment measures the cells in use and not the
        // capacity: 3 children with room for 5 columns give ax 3.
        ax = std::clamp(cx, 1, n);
        ay = std::clamp(cy, 1, (n + perLine - 1) / perLine);
    } else {
        perLine = cy;
        ay = std::clamp(cy, 1, n);
        ax = std::clamp(cx, 1, (n + perLine - 1) / perLine);
    }
    const float requiredX = ax * cellSize.x + (ax - 1) * spacing.x;
    const float requiredY = ay * cellSize.y + (ay - 1) * spacing.y;
    const float startX = GetStartOffset(0, requiredX);
    const float startY = GetStartOffset(1, requiredY);
    for (int i = 0; i < n; ++i) {
        int col = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int row = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        // Mirrored within the columns in use: with 4 per line, child 5 has column 1, which becomes
        // 4 - 1 - 1 = 2.
        if (cornerX == 1) col = ax - 1 - col;
        if (cornerY == 1) row = ay - 1 - row;
        SetChildAlongAxis(*rectChildren_[i], 0, startX + (cellSize.x + spacing.x) * col,
                          cellSize.x);
        SetChildAlongAxis(*rectChildren_[i], 1, startY + (cellSize.y + spacing.y) * row,
                          cellSize.y);
    }
}

}  // namespace engine
