// A UI image of a whole texture with a texture rectangle (uvRect, 0..1, repeating beyond),
// so a scene can scroll or tile a picture.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
    ENGINE_TYPE("RawImage")
  public:
    // --- fields (scene JSON) ---
    SpriteRef texture;                    // "texture": a sprite name; its region is the texture
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // "uvRect": {"x", "y", "w", "h"}
    // plus "color", "raycastTarget"

    void VisitFields(FieldVisitor& v) override;
    void Draw(Painter& painter, float alpha) override;

    void SetUvRect(Rect r) { uvRect = r; }
    void SetNativeSize();
};

}  // namespace engine
