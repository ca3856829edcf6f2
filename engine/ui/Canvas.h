// A screen-space overlay canvas. Its entity is placed at the screen's centre and scaled so
// that one canvas unit is `scaleFactor` screen pixels: the canvas scales from its reference
// resolution, matching the width (matchWidthOrHeight 0), the height (1) or a blend.
// UI entities below it carry RectTransforms; their world positions are screen pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Canvas : public Behaviour {
    ENGINE_TYPE("Canvas")
  public:
    Canvas();
    ~Canvas() override;

    // --- fields (scene JSON) ---
    int sortingOrder = 0;                        // "sortingOrder": higher draws on top
    Vec2 referenceResolution{1080.0f, 1920.0f};  // "referenceResolution"
    float matchWidthOrHeight = 0.0f;             // "matchWidthOrHeight": 0 width .. 1 height

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas size in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    // Places and scales the canvas entity over the screen (done before drawing and input).
    void Fit();

    // Every live canvas of the current world in creation order.
    static const std::vector<Canvas*>& All();
    // Live, active canvases in draw order (sortingOrder, then creation).
    static std::vector<Canvas*> InDrawOrder();
    std::uint64_t sequence() const { return live_.sequence(); }

  private:
    // What the last fit was worked out from, and the change stamp after it.
    bool FittedTo(int width, int height) const;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
    Vec2 fittedReference_;
    float fittedMatch_ = 0.0f;
    std::uint64_t fittedAt_ = 0;
    LiveList<Canvas>::Entry live_{this};  // its place among the live canvases
};

}  // namespace engine
