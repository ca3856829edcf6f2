// Sizes the camera from a design size in world units and publishes the nine anchor points of
// the visible rectangle.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Quill {

class ViewportHandler : public engine::Behaviour {
    ENGINE_TYPE("ViewportHandler")
  public:
    enum class Constraint : int { Landscape = 0, Portrait = 1 };
    static constexpr engine::EnumName kConstraintNames[] = {{"Landscape", 0}, {"Portrait", 1}};
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(Constraint) {
        return kConstraintNames;
    }

    void VisitFields(engine::FieldVisitor& v) override;
    // The handler computes once, when it is created.
    void Awake() override;

    void ComputeResolution();
    // The design size for a screen of that many pixels when isAuto is set.
    static float AutoUnitsSize(float screenWidth, float screenHeight);

    float Width() const { return _width; }
    float Height() const { return _height; }
    engine::Vec3 BottomLeft() const { return _bl; }
    engine::Vec3 BottomCenter() const { return _bc; }
    engine::Vec3 BottomRight() const { return _br; }
    engine::Vec3 MiddleLeft() const { return _ml; }
    engine::Vec3 MiddleCenter() const { return _mc; }
    engine::Vec3 MiddleRight() const { return _mr; }
    engine::Vec3 TopLeft() const { return _tl; }
    engine::Vec3 TopCenter() const { return _tc; }
    engine::Vec3 TopRight() const { return _tr; }

    // The most recently created handler (none once it is gone).
    static ViewportHandler* Instance() { return Latest().get(); }

    bool isAuto = false;
    engine::Color wireColor{1.0f, 1.0f, 1.0f, 1.0f};
    float UnitsSize = 1.0f;
    Constraint constraint = Constraint::Portrait;
    engine::Handle<engine::Camera> camera;

  private:
    // The latest handler is the run's: a new world has none.
    struct LatestHandler {
        engine::Handle<ViewportHandler> handler;
    };
    static engine::Handle<ViewportHandler>& Latest() {
        return engine::RunState<LatestHandler>().handler;
    }
    float _width = 0.0f;
    float _height = 0.0f;
    engine::Vec3 _bl, _bc, _br, _ml, _mc, _mr, _tl, _tc, _tr;
};

}  // namespace Quill
