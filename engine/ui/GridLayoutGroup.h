// Lays out the active RectTransform children of its entity in a grid of cells. The layout
// runs every late update (and on LayoutNow()). Derived layouts override the two passes:
// SetLayoutHorizontal() then SetLayoutVertical(), each calling SetCellsAlongAxis.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    void VisitFields(FieldVisitor& v) {
        v.Field("left", left);
        v.Field("right", right);
        v.Field("top", top);
        v.Field("bottom", bottom);
    }
};

class GridLayoutGroup : public Behaviour {
    ENGINE_TYPE("GridLayoutGroup")
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    static constexpr engine::EnumName kCornerNames[] = {
        {"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}};
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(Corner) { return kCornerNames; }
    static constexpr engine::EnumName kAxisNames[] = {{"Horizontal", 0}, {"Vertical", 1}};
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(Axis) { return kAxisNames; }
    static constexpr engine::EnumName kConstraintNames[] = {
        {"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}};
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(Constraint) {
        return kConstraintNames;
    }
    // "childAlignment" by name: three to a row, upper to lower, left to right in each.
    static constexpr engine::EnumName kAlignmentNames[] = {
        {"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
        {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};

    // --- fields (scene JSON) ---
    RectOffset padding;                      // "padding": {"left", "right", "top", "bottom"}
    Vec2 cellSize{100.0f, 100.0f};           // "cellSize"
    Vec2 spacing;                            // "spacing"
    Corner startCorner = Corner::UpperLeft;  // "startCorner"
    Axis startAxis = Axis::Horizontal;       // "startAxis"
    int childAlignment = 0;  // "childAlignment": TextAnchor order, 0 upper left .. 8 lower right
    Constraint constraint = Constraint::Flexible;  // "constraint"
    int constraintCount = 2;                       // "constraintCount"

    void VisitFields(FieldVisitor& v) override;
    void LateUpdate() override;

    void SetCellSize(Vec2 s) { cellSize = s; }
    void SetSpacing(Vec2 s) { spacing = s; }
    // Lays the children out now.
    void LayoutNow();

    virtual void SetLayoutHorizontal();
    virtual void SetLayoutVertical();

  protected:
    // The standard grid placement along one axis (0: sizes and anchors, 1: positions).
    virtual void SetCellsAlongAxis(int axis);
    // The active children with a RectTransform, in order.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    void CollectChildren();
    // This entity's RectTransform (none when missing).
    RectTransform* rectTransform() const;
    // The offset along AXIS where a block of REQUIREDSPACE (padding excluded) starts inside
    // the padded rectangle, by the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places CHILD along AXIS at POS from the top-left corner (y grows downwards), sizing it to
    // SIZE.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    // The same, position only.
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

  private:
    std::vector<RectTransform*> rectChildren_;
};

}  // namespace engine
