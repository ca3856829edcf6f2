// A progress bar: a filled mask and a thumb that moves along the background, both from
// current / duration every frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"

class ProgressBar : public engine::Behaviour {
    ENGINE_TYPE("ProgressBar")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Awake() override;
    void Update() override;

    void SetProgress(float value) { current = value; }
    float GetProgress() const { return current; }
    void SetDuration(float value) { duration = value; }
    float GetDuration() const { return duration; }
    // Fill and thumb from the present values (the frame's work).
    void Refresh();

    float duration = 100.0f;
    float current = 0.0f;
    engine::Handle<engine::Image> mask;
    engine::Handle<engine::Image> thumb;
    engine::Handle<engine::Image> background;

    float sizeThumbX = 0.0f;
    float sizeThumbY = 0.0f;
    float widthProgressBar = 0.0f;
    float minThumbPosX = 0.0f;
    float maxThumbPosX = 0.0f;

  private:
    // current / duration; 0 while the duration is 0, so nothing divides by zero.
    float Fraction() const;
};
