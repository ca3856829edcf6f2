// A UI image: a sprite drawn over its rectangle, simple, sliced or filled.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
    ENGINE_TYPE("Image")
  public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    static constexpr engine::EnumName kTypeNames[] = {
        {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(Type) { return kTypeNames; }
    static constexpr engine::EnumName kFillMethodNames[] = {
        {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 4}};
    friend constexpr std::span<const engine::EnumName> EnumNamesOf(FillMethod) {
        return kFillMethodNames;
    }

    // --- fields (scene JSON) ---
    SpriteRef sprite;          // "sprite" (none draws a plain colour rectangle)
    Type type = Type::Simple;  // "type"
    FillMethod fillMethod = FillMethod::Horizontal;  // "fillMethod"
    float fillAmount = 1.0f;                         // "fillAmount": 0..1, for type Filled
    int fillOrigin = 0;  // "fillOrigin": horizontal 0 left / 1 right; vertical 0 bottom / 1 top
    bool preserveAspect = false;           // "preserveAspect"
    float pixelsPerUnitMultiplier = 1.0f;  // "pixelsPerUnitMultiplier": sliced border scale
    // plus "color", "raycastTarget"

    void VisitFields(FieldVisitor& v) override;
    void Draw(Painter& painter, float alpha) override;

    void SetSprite(SpriteRef s) { sprite = std::move(s); }
    void SetFillAmount(float f);
    // Resizes the rectangle to the sprite's size in pixels (canvas units).
    void SetNativeSize();
};

}  // namespace engine
