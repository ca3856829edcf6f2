// Drawing primitives over an SDL renderer, in screen pixels with the origin at the
// bottom-left corner and y up (the painter flips to SDL's top-left origin).
//
// The painter also owns the letterbox: the screen (width x height) lands in the target at a
// whole-pixel offset and a scale (1 offscreen; the fitted 9:16 area of a window). Unturned
// quads snap their edges to whole target pixels, each edge rounded once from its own
// coordinate, so pieces that share an edge (tiles, nine-slice parts) share the same pixel
// column or row: no gap shows the background between them and no overlap blends twice.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/OpaqueCopyCache.h"
#include "engine/render/PrescaledCache.h"
#include "engine/render/ScaledBlend.h"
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

// Where the screen lands in the render target: the target pixel of the screen's top-left
// corner and the target pixels per screen pixel.
struct Letterbox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    float scale = 1.0f;

    // The largest area of the screen's aspect that fits TARGETW x TARGETH, centred.
    static Letterbox Fit(int screenW, int screenH, int targetW, int targetH);
};

class Painter {
  public:
    Painter(RenderModule& module, SDL_Renderer* renderer, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Where the screen lands in the target (by default: all of it, at scale 1).
    void SetLetterbox(const Letterbox& box) { box_ = box; }
    const Letterbox& letterbox() const { return box_; }
    // A target pixel (top-left origin) in screen pixels (bottom-left origin) under BOX for a
    // screen SCREENH pixels high.
    static Vec2 TargetToScreen(const Letterbox& box, int screenH, float x, float y);

    // Fills the screen's area (not the bars around it) with COLOR.
    void Clear(Color color);
    // Clear, left until the first drawing and skipped when that drawing covers the whole
    // screen's area with opaque pixels (a full-screen backdrop): EndFrame clears when nothing
    // was drawn.
    void ClearBeforeFirstDraw(Color color) {
        pendingClear_ = color;
        clearPending_ = true;
    }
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
    // Starts a frame: the draw count from zero, the kept copies' sightings from this frame.
    void BeginFrame() {
        drawCalls_ = 0;
        copies_.NextFrame();
    }
    // Ends a frame: a clear still waiting is done.
    void EndFrame() { FlushClear(); }

  private:
    // A quad's rectangle as its four edges in screen pixels, so that neighbours pass the
    // very same numbers for the edge they share.
    struct Edges {
        float left, bottom, right, top;
    };
    // PIXELS: the sprite texture behind TEXTURE, when there is one.
    void DrawPiece(SDL_Texture* texture, const SpriteTexture* pixels, const Rect& src,
                   const Edges& edges, const ScreenQuad& quad, Color color, bool flipX = false,
                   bool flipY = false);
    bool DrawsAsCopy(SDL_Texture* texture, const SpriteTexture* pixels, Color color) const;
    // Whether the piece leaves its own pixels whatever is under it (opaque, at full alpha,
    // nearest, blended or not, in software).
    bool CoversOpaque(SDL_Texture* texture, const SpriteTexture* pixels, Color color,
                      SDL_BlendMode blend) const;
    bool BlendsScaled(SDL_Texture* texture, const SpriteTexture* pixels, const SDL_Rect& source,
                      const SDL_FRect& dst) const;
    void FlushClear() {
        if (clearPending_) Clear(pendingClear_);
    }
    // Whether DST (target pixels) covers the screen's whole area.
    bool CoversScreen(const SDL_FRect& dst) const;
    float TargetX(float x) const { return static_cast<float>(box_.x) + x * box_.scale; }
    float TargetY(float y) const {
        return static_cast<float>(box_.y) + (static_cast<float>(height_) - y) * box_.scale;
    }

    RenderModule& module_;
    SDL_Renderer* renderer_;
    int width_;
    int height_;
    Letterbox box_;
    SDL_Surface* target_;  // headless: the surface drawn into, written straight by blender_
    PrescaledCache prescaled_;
    OpaqueCopyCache copies_;
    ScaledBlend blender_;
    int drawCalls_ = 0;
    Color pendingClear_;
    bool clearPending_ = false;
};

}  // namespace engine
