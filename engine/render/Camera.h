// The orthographic camera: its entity gives the position, orthographicSize the half height
// of the view in world units; the aspect comes from the screen.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Camera : public Behaviour {
    ENGINE_TYPE("Camera")
  public:
    Camera();
    ~Camera() override;

    // --- fields (scene JSON) ---
    float orthographicSize = 5.0f;  // "orthographicSize"
    float depth = 0.0f;             // "depth": the camera of greatest depth draws the world
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // "backgroundColor"
    bool orthographic = true;  // "orthographic" (only orthographic is drawn)

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen width over height.
    float aspect() const;
    // Screen pixels (origin bottom-left; z = distance in front of the camera) to world.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Viewport points run 0..1 over the screen.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;

    // Enabled cameras of the current world in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    // The enabled camera tagged "MainCamera" (the first), or else the first enabled one.
    static Camera* main();
    // The camera that draws the world: greatest depth, ties to the later one.
    static Camera* Drawing();

  private:
    void Leave();
    // The list it joined when enabled: its world's (it leaves that one, whichever world is
    // current then).
    std::vector<Camera*>* list_ = nullptr;
};

}  // namespace engine
