// Draws a sprite in world space at its entity's world position, rotation and scale.
// Sorted by sortingOrder, then by z (farther first), then by creation order.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };
inline constexpr EnumName kSpriteDrawModeNames[] = {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}};
constexpr std::span<const EnumName> EnumNamesOf(SpriteDrawMode) {
    return kSpriteDrawModeNames;
}

class SpriteRenderer : public Behaviour {
    ENGINE_TYPE("SpriteRenderer")
  public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    // --- fields (scene JSON) ---
    SpriteRef sprite;                                  // "sprite": a sprite name
    Color color;                                       // "color"
    bool flipX = false;                                // "flipX"
    bool flipY = false;                                // "flipY"
    int sortingOrder = 0;                              // "sortingOrder"
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;  // "drawMode": 0 simple, 1 sliced, 2 tiled
    Vec2 size{1.0f, 1.0f};  // "size": drawn size in world units (sliced, tiled)

    void VisitFields(FieldVisitor& v) override;

    void SetSprite(SpriteRef s) { sprite = std::move(s); }
    void SetSprite(const std::string& name);
    void SetColor(Color c) { color = c; }
    void SetAlpha(float a) { color.a = a; }

    // Local size before scale: the sprite's world size (simple) or `size` (sliced, tiled).
    Vec2 LocalSize() const;
    // World-space axis-aligned bounds (x, y: bottom-left corner).
    Rect bounds() const;

    // Every live renderer of the current world in creation order (the render module's draw
    // list).
    static const std::vector<SpriteRenderer*>& All();
    std::uint64_t sequence() const { return live_.sequence(); }

  private:
    LiveList<SpriteRenderer>::Entry live_{this};  // its place in the draw list
};

}  // namespace engine
