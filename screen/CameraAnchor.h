// Places its entity once, at start, at one of the viewport's anchor points plus an offset.
#pragma once

#include "engine/core/Behaviour.h"

namespace Quill {

class CameraAnchor : public engine::Behaviour {
    ENGINE_TYPE("CameraAnchor")
  public:
    // The values run from the bottom row up, left to right within a row.
    enum class AnchorType : int {
        BottomLeft = 0,
        BottomCenter = 1,
        BottomRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        TopLeft = 6,
        TopCenter = 7,
        TopRight = 8,
    };
    // Repeats the values of AnchorType by hand, so a change to the enum must be made here too.
    static constexpr engine::EnumName kAnchorTypeNames[] = {
        {"BottomLeft", 0}, {"BottomCenter", 1}, {"BottomRight", 2},
        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
        {"TopLeft", 6},    {"TopCenter", 7},    {"TopRight", 8}};
    // Being a friend, it is found through the enum's enclosing class by argument-dependent lookup.
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(AnchorType) {
        return kAnchorTypeNames;
    }

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    void UpdateAnchor();
    void SetAnchor(engine::Vec3 anchor);

    AnchorType anchorType = AnchorType::BottomLeft;
    engine::Vec3 anchorOffset;
    // Switches this component off at the end of SetAnchor.
    bool DisableWhenReady = false;
    // Set by Start and emptied once the anchor has been applied.
    engine::RoutineHandle updateAnchorRoutine;

  private:
    engine::Routine UpdateAnchorAsync();
};

}  // namespace Quill
