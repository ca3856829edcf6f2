// Drawing primitives over an SDL renderer, in screen pixels with the origin at the
// bottom-left corner and y up (the painter flips to SDL's top-left origin).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class RenderModule;

// Where a quad lands: an axis-aligned rectangle in screen pixels (before rotation), turned
// by `angle` degrees counter-clockwise about `pivot`.
struct ScreenQuad {
    Rect rect;
    Vec2 pivot;
    float angle = 0.0f;
};

class Painter {
  public:
    Painter(RenderModule& module, SDL_Renderer* renderer, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void Clear(Color color);
    // Draws the source pixels SRC (texture pixels, top-left origin) of TEXTURE into QUAD.
    void DrawTexture(SDL_Texture* texture, const Rect& src, const ScreenQuad& quad, Color color,
                     bool flipX = false, bool flipY = false);
    void DrawSprite(const Sprite& sprite, const Rect& src, const ScreenQuad& quad, Color color,
                    bool flipX = false, bool flipY = false);
    // Nine-slice drawing of SPRITE over QUAD; BORDERSCALE turns sprite pixels into screen pixels.
    void DrawSliced(const Sprite& sprite, const ScreenQuad& quad, Color color, float borderScale);
    // Repeats SPRITE at TILESIZE screen pixels over QUAD from its bottom-left corner.
    void DrawTiled(const Sprite& sprite, const ScreenQuad& quad, Color color, Vec2 tileSize);
    // Draws the texture rectangle UV (0..1 of the sprite, bottom-left origin, repeating
    // beyond 0..1) of SPRITE stretched over QUAD.
    void DrawUv(const Sprite& sprite, const Rect& uv, const ScreenQuad& quad, Color color);
    // A filled rectangle of one colour.
    void FillRect(const ScreenQuad& quad, Color color);

    RenderModule& module() { return module_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int drawCalls() const { return drawCalls_; }
    void ResetCounters() { drawCalls_ = 0; }

  private:
    RenderModule& module_;
    SDL_Renderer* renderer_;
    int width_;
    int height_;
    int drawCalls_ = 0;
};

}  // namespace engine
