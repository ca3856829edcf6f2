// What the render module draws besides sprite renderers, through one interface so that the
// renderer needs none of the parts above it. A drawable kind (particle effects, UI canvases)
// registers itself once at start; each frame the module asks every kind for its world items,
// sorts them with the sprites, then lets every kind fit and draw its screen layer over the world.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Painter;

// The drawing camera's view of the world: world points to screen pixels.
struct WorldView {
    Vec3 eye;
    float pixelsPerUnit = 1.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;

    Vec2 ToScreen(Vec3 p) const {
        return Vec2{(p.x - eye.x) * pixelsPerUnit + halfWidth,
                    (p.y - eye.y) * pixelsPerUnit + halfHeight};
    }
};

// One thing drawn in the world pass.
class WorldDrawable {
  public:
    virtual ~WorldDrawable() = default;
    virtual void DrawInWorld(Painter& painter, const WorldView& view) const = 0;
};

// A world item with its sort key: lower order first, farther (greater z) first, then creation.
struct WorldDrawItem {
    int order = 0;
    float z = 0.0f;
    std::uint64_t sequence = 0;
    const WorldDrawable* drawable = nullptr;
};

class DrawableKind {
  public:
    virtual ~DrawableKind() = default;
    // Adds the items of this kind drawn in the world pass now.
    virtual void CollectWorldItems(std::vector<WorldDrawItem>& items) const { (void)items; }
    // Places screen-space layers over the screen (before drawing and before input).
    virtual void FitScreen() const {}
    // Draws this kind's screen-space layer, after the world.
    virtual void DrawScreen(Painter& painter) const { (void)painter; }
};

// Registers KIND (static, lives for the process); kinds draw in registration order.
void RegisterDrawableKind(const DrawableKind& kind);
const std::vector<const DrawableKind*>& DrawableKinds();

}  // namespace engine
