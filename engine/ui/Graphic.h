// The base of drawn UI elements (Image, RawImage, Text): a colour, whether pointer input
// hits it, and the draw hook that the render module calls in tree order.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class Painter;
class RectTransform;

class Graphic : public Behaviour {
  public:
    // --- fields (scene JSON), declared by VisitGraphicFields ---
    Color color;                // "color"
    bool raycastTarget = true;  // "raycastTarget"

    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }

    // The RectTransform on the same entity, or none.
    RectTransform* rectTransform() const;
    // Draws the element with ALPHA (the canvas groups' product) applied.
    virtual void Draw(Painter& painter, float alpha) = 0;

  protected:
    void VisitGraphicFields(FieldVisitor& v);
    // Screen quad of the entity's rectangle; false when there is no RectTransform.
    bool ScreenQuadOf(Rect local, struct ScreenQuad& out) const;
};

}  // namespace engine
