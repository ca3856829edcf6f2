/*
 * Draws sprites, bordered sprites, tiles, repeating ranges and plain rectangles into the
 * letterboxed area of an SDL renderer. The sprite calls cut their work into pieces and hand each
 * to DrawPiece, which snaps upright edges to target pixels and takes the first path that fits: a
 * finished opaque copy, a prescaled texture, a direct write into the target surface, or SDL's own
 * copy. Screen coordinates have y going up and target pixels have y going down, so tops and
 * bottoms swap on the way. A pending clear is flushed before anything is drawn, unless an opaque
 * copy covers the whole area.
 */
#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderModule.h"

namespace engine {
namespace {

// Splits [start, start + length) at whole numbers: the pieces of a repeating range.
template <class Fn>
void ForEachWrap(float start, float length, Fn&& fn) {
    // FN gets each piece's start and end within its unit cell, then the same two ends as fractions
    // of the whole range. Start 0.75 with length 1 gives (0.75, 1, 0, 0.25) and then (0, 0.75,
    // 0.25, 1).
    if (length <= 0.0f) return;
    const float end = start + length;
    float a = start;
    // At most 64 pieces are made; whatever part of the range lies beyond them gets no call.
    int guard = 0;
    while (a < end - 1e-6f && guard++ < 64) {
        // The small push lets a start just under a whole number count as the next cell, rather
        // than give a sliver of the last one.
        const float base = std::floor(a + 1e-6f);
        const float b = std::min(end, base + 1.0f);
        fn(a - base, b - base, (a - start) / length, (b - start) / length);
        a = b;
    }
}

}  // namespace

// The smaller ratio wins, so the whole screen fits and the rest is split into two bars. A screen
// of 800x600 in a target of 1920x1080 has ratios 2.4 and 1.8: the box is 1440x1080 at x 240, y 0.
// If a size is not positive, the default box is returned.
Letterbox Letterbox::Fit(int screenW, int screenH, int targetW, int targetH) {
    Letterbox box;
    if (screenW <= 0 || screenH <= 0 || targetW <= 0 || targetH <= 0) return box;
    box.scale = std::min(static_cast<float>(targetW) / static_cast<float>(screenW),
                         static_cast<float>(targetH) / static_cast<float>(screenH));
    box.w = std::clamp(static_cast<int>(std::lround(screenW * box.scale)), 1, targetW);
    box.h = std::clamp(static_cast<int>(std::lround(screenH * box.scale)), 1, targetH);
    box.x = (targetW - box.w) / 2;
    box.y = (targetH - box.h) / 2;
    return box;
}

// Undoes the letterbox and turns y over. With a scale of 1.8, x 240 and a screen 600 high, the
// target point (240, 1080) becomes (0, 600 - 600) = (0, 0), the bottom left.
Vec2 Painter::TargetToScreen(const Letterbox& box, int screenH, float x, float y) {
    const float k = box.scale > 0.0f ? box.scale : 1.0f;
    return {(x - static_cast<float>(box.x)) / k,
            static_cast<float>(screenH) - (y - static_cast<float>(box.y)) / k};
}

// copies_ asks prescaled_ while it is being built, so prescaled_ must stay declared before it in
// the class. A format of 0 turns the copy cache off, as happens without a software renderer or a
// target surface. The box starts as the full size at scale 1.
Painter::Painter(RenderModule& module, SDL_Renderer* renderer, int width, int height)
    : module_(module),
      renderer_(renderer),
      width_(width),
      height_(height),
      box_{0, 0, width, height, 1.0f},
      target_(module.target()),
      prescaled_(renderer),
      copies_(renderer, prescaled_.software() && module.target() != nullptr
                            ? module.target()->format->format
                            : 0) {}

void Painter::Clear(Color color) {
    clearPending_ = false;
    // Only the letterboxed area is filled; the bars beside it are not touched.
    const SDL_Rect area{box_.x, box_.y, box_.w, box_.h};
    SDL_SetRenderDrawColor(renderer_, math::ColorByte(color.r), math::ColorByte(color.g),
                           math::ColorByte(color.b), 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &area);
    // FillRect draws without a texture and so blends by this renderer-wide mode; its translucent
    // colours depend on it being put back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

bool Painter::CoversScreen(const SDL_FRect& dst) const {
    return dst.x <= static_cast<float>(box_.x) && dst.y <= static_cast<float>(box_.y) &&
           dst.x + dst.w >= static_cast<float>(box_.x + box_.w) &&
           dst.y + dst.h >= static_cast<float>(box_.y + box_.h);
}

// Without the sprite's own pixels (null here) DrawPiece cannot use the copy, prescaling or direct
// blending paths, so these draws go to SDL.
void Painter::DrawTexture(SDL_Texture* texture, const Rect& src, const ScreenQuad& quad,
                          Color color, bool flipX, bool flipY) {
    const Rect& r = quad.rect;
    DrawPiece(texture, nullptr, src, {r.x, r.y, r.x + r.w, r.y + r.h}, quad, color, flipX, flipY);
}

// Software blending of a fully opaque pixel at full colour and alpha leaves the source
// pixel itself (the blend tests check SDL's blitters for it): such pieces are copied, which
// SDL does many times faster than its per-pixel blend between differing formats.
bool Painter::DrawsAsCopy(SDL_Texture* texture, const SpriteTexture* pixels, Color color) const {
    if (pixels == nullptr || !prescaled_.software()) return false;
    // Compared as bytes, the form in which SDL gets the colour.
    if (math::ColorByte(color.r) != 255 || math::ColorByte(color.g) != 255 ||
        math::ColorByte(color.b) != 255 || math::ColorByte(color.a) != 255)
        return false;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    return pixels->opaque();
}

// Looser than DrawsAsCopy about colour: a tint changes the pixels but leaves them opaque, so they
// still hide what is below, and the cached copy has the tint worked in. Other blend modes are
// refused because their result can depend on what lies underneath.
bool Painter::CoversOpaque(SDL_Texture* texture, const SpriteTexture* pixels, Color color,
                           SDL_BlendMode blend) const {
    if (pixels == nullptr || !prescaled_.software() || math::ColorByte(color.a) != 255)
        return false;
    if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_NONE) return false;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    return pixels->opaque();
}

// The renderer would blend SOURCE scaled straight into its target at DST (no temporary
// surface, no clipping, no viewport offset or scale), with pixel formats ScaledBlend handles.
bool Painter::BlendsScaled(SDL_Texture* texture, const SpriteTexture* pixels,
                           const SDL_Rect& source, const SDL_FRect& dst) const {
    if (pixels == nullptr || target_ == nullptr || !prescaled_.software()) return false;
    const int x = static_cast<int>(dst.x);
    const int y = static_cast<int>(dst.y);
    const int w = static_cast<int>(dst.w);
    const int h = static_cast<int>(dst.h);
    // A piece drawn at its own size needs no scaling and is left to SDL.
    if (w <= 0 || h <= 0 || (w == source.w && h == source.h)) return false;
    if (x < 0 || y < 0 || x + w > target_->w || y + h > target_->h) return false;
    const SDL_Surface* surface = pixels->surface();
    if (surface == nullptr || source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 ||
        source.x + source.w > surface->w || source.y + source.h > surface->h)
        return false;
    Uint32 format = 0;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    // The pixels will be read from the surface instead of the texture, so both must share one
    // format.
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 ||
        format != surface->format->format ||
        !ScaledBlend::Handles(format, target_->format->format) ||
        SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeNearest)
        return false;
    // Writing into the target surface bypasses the renderer, which would otherwise apply its clip,
    // viewport offset and scale; each must therefore be neutral.
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    return viewport.x == 0 && viewport.y == 0 && scaleX == 1.0f && scaleY == 1.0f;
}

void Painter::DrawPiece(SDL_Texture* texture, const SpriteTexture* pixels, const Rect& src,
                        const Edges& e, const ScreenQuad& quad, Color color, bool flipX,
                        bool flipY) {
    if (texture == nullptr || color.a <= 0.0f || e.right <= e.left || e.top <= e.bottom) return;
    if (src.w <= 0.0f || src.h <= 0.0f) return;
    // A turned piece keeps its fractional position, as its edges do not follow the pixel grid
    // anyway.
    const bool turned = std::fabs(quad.angle) > 1e-4f;
    SDL_FRect dst;
    if (turned) {
        dst = {TargetX(e.left), TargetY(e.top), (e.right - e.left) * box_.scale,
               (e.top - e.bottom) * box_.scale};
    } else {
        // Whole target pixels from each edge on its own: the renderer then has nothing left
        // to round (the software one truncates position and size apart, which opens gaps).
        const float left = std::round(TargetX(e.left));
        // Two pieces that share an edge at 10.4 both round it to 10, so they meet with neither gap
        // nor overlap.
        const float right = std::round(TargetX(e.right));
        const float top = std::round(TargetY(e.top));
        const float bottom = std::round(TargetY(e.bottom));
        // Thinner than a pixel here: the neighbour that shares the edge covers the pixel.
        if (right <= left || bottom <= top) return;
        // Pieces wholly outside the letterboxed area are dropped before they count as a draw call.
        if (right <= box_.x || bottom <= box_.y || left >= box_.x + box_.w ||
            top >= box_.y + box_.h)
            return;
        dst = {left, top, right - left, bottom - top};
    }
    // At least one source pixel is taken each way, so a very thin part of a sprite does not round
    // to an empty rectangle.
    const SDL_Rect source{static_cast<int>(std::lround(src.x)),
                          static_cast<int>(std::lround(src.y)),
                          std::max(1, static_cast<int>(std::lround(src.w))),
                          std::max(1, static_cast<int>(std::lround(src.h)))};
    SDL_SetTextureColorMod(texture, math::ColorByte(color.r), math::ColorByte(color.g),
                           math::ColorByte(color.b));
    SDL_SetTextureAlphaMod(texture, math::ColorByte(color.a));
    ++drawCalls_;
    if (!turned && !flipX && !flipY) {
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureBlendMode(texture, &blend);
        // Tried while a clear may still be pending, because a copy that covers the whole area
        // makes that clear needless.
        if (CoversOpaque(texture, pixels, color, blend)) {
            const SDL_Color mod{math::ColorByte(color.r), math::ColorByte(color.g),
                                math::ColorByte(color.b), 255};
            const bool crosses = prescaled_.TakesTemporary(source, dst);
            if (SDL_Texture* copy =
                    copies_.Find(texture, pixels->surface(), source, dst, mod, crosses)) {
                // Every pixel of the screen gets the copy's opaque pixels: no clear needed.
                if (CoversScreen(dst)) clearPending_ = false;
                FlushClear();
                SDL_RenderCopyF(renderer_, copy, nullptr, &dst);
                return;
            }
        }
        // From here on the piece may let the background show through or leave part of it bare, so
        // the clear has to land first.
        FlushClear();
        SDL_Texture* scaled =
            pixels == nullptr ? nullptr : prescaled_.Find(texture, pixels->surface(), source, dst);
        // An opaque piece at full colour gives the same pixels blended or copied, so blending is
        // switched off for speed; any other piece keeps the texture's mode.
        const SDL_BlendMode use =
            blend == SDL_BLENDMODE_BLEND && DrawsAsCopy(texture, pixels, color) ? SDL_BLENDMODE_NONE
                                                                                : blend;
        // The prescaled texture is a separate one: the tint and alpha set on the source texture
        // above do not reach it and are set again.
        if (scaled != nullptr) {
            SDL_SetTextureBlendMode(scaled, use);
            SDL_SetTextureColorMod(scaled, math::ColorByte(color.r), math::ColorByte(color.g),
                                   math::ColorByte(color.b));
            SDL_SetTextureAlphaMod(scaled, math::ColorByte(color.a));
            SDL_RenderCopyF(renderer_, scaled, nullptr, &dst);
            return;
        }
        // Blended at any colour, or copied (DrawsAsCopy's full colour).
        if ((use == SDL_BLENDMODE_BLEND || use != blend) &&
            BlendsScaled(texture, pixels, source, dst)) {
            SDL_RenderFlush(renderer_);  // what is queued lands first
            const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y),
                              static_cast<int>(dst.w), static_cast<int>(dst.h)};
            if (use == SDL_BLENDMODE_BLEND) {
                blender_.Draw(*pixels->surface(), source, *target_, to,
                              {math::ColorByte(color.r), math::ColorByte(color.g),
                               math::ColorByte(color.b), math::ColorByte(color.a)});
            } else {
                blender_.Copy(*pixels->surface(), source, *target_, to);
            }
            return;
        }
        // The texture's own mode is put back after the draw, since the next piece reads it from
        // the texture to choose its path.
        if (use != blend) SDL_SetTextureBlendMode(texture, use);
        SDL_RenderCopyF(renderer_, texture, &source, &dst);
        if (use != blend) SDL_SetTextureBlendMode(texture, blend);
        return;
    }
    FlushClear();
    // SDL wants the pivot relative to the top left of the destination, not to the target.
    const SDL_FPoint center{TargetX(quad.pivot.x) - dst.x, TargetY(quad.pivot.y) - dst.y};
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise for positive angles, while the quad's angle is measured with y going up,
    // hence the minus. A piece that is only flipped passes an angle of 0.
    SDL_RenderCopyExF(renderer_, texture, &source, &dst, turned ? -quad.angle : 0.0, &center,
                      static_cast<SDL_RendererFlip>(flip));
}

void Painter::DrawSprite(const Sprite& sprite, const Rect& src, const ScreenQuad& quad, Color color,
                         bool flipX, bool flipY) {
    const Rect& r = quad.rect;
    DrawPiece(module_.TextureOf(sprite.texture), sprite.texture.get(), src,
              {r.x, r.y, r.x + r.w, r.y + r.h}, quad, color, flipX, flipY);
}

// Cuts the sprite into a 3x3 grid: corners keep their border size, sides stretch along one axis
// and the middle along both. A column or row left with no width or height is dropped by DrawPiece.
void Painter::DrawSliced(const Sprite& sprite, const ScreenQuad& quad, Color color,
                         float borderScale) {
    const SpriteBorder& b = sprite.border;
    if (b.IsZero()) {
        DrawSprite(sprite, sprite.rect, quad, color);
        return;
    }
    const Rect& s = sprite.rect;
    const Rect& d = quad.rect;
    float L = b.left * borderScale, R = b.right * borderScale;
    float B = b.bottom * borderScale, T = b.top * borderScale;
    // Borders wider than the drawn rectangle shrink together.
    if (L + R > d.w && L + R > 0.0f) {
        // Borders of 20 and 20 on a width of 30 give k = 0.75 and become 15 each, which leaves the
        // middle column empty.
        const float k = d.w / (L + R);
        L *= k;
        R *= k;
    }
    if (B + T > d.h && B + T > 0.0f) {
        const float k = d.h / (B + T);
        B *= k;
        T *= k;
    }
    // The source is cut at the unscaled borders; borderScale changes only the drawn sizes. A
    // sprite 48 wide at x 0 with borders of 16 is cut at 0, 16, 32 and 48.
    const float sx[4] = {s.x, s.x + b.left, s.x + s.w - b.right, s.x + s.w};
    const float sy[4] = {s.y, s.y + b.top, s.y + s.h - b.bottom, s.y + s.h};  // top-down
    const float dx[4] = {d.x, d.x + L, d.x + d.w - R, d.x + d.w};
    // The values fall from top to bottom, so a row's top is dy[row] and its bottom dy[row + 1].
    const float dy[4] = {d.y + d.h, d.y + d.h - T, d.y + B, d.y};  // top-down, matching sy
    SDL_Texture* texture = module_.TextureOf(sprite.texture);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            DrawPiece(texture, sprite.texture.get(), src,
                      {dx[col], dy[row + 1], dx[col + 1], dy[row]}, quad, color);
        }
    }
}

void Painter::DrawTiled(const Sprite& sprite, const ScreenQuad& quad, Color color, Vec2 tileSize) {
    if (tileSize.x <= 0.5f || tileSize.y <= 0.5f) return;
    const Rect& s = sprite.rect;
    const Rect& d = quad.rect;
    // The small deduction keeps rounding error from adding an empty last tile. A width of 100 with
    // tiles of 40 gives 3 tiles, with edges at 0, 40, 80 and 100 from the left side.
    const int nx = static_cast<int>(std::ceil(d.w / tileSize.x - 1e-4f));
    const int ny = static_cast<int>(std::ceil(d.h / tileSize.y - 1e-4f));
    // A fill that would need more than 4096 tiles draws nothing at all.
    if (nx <= 0 || ny <= 0 || static_cast<long>(nx) * ny > 4096) return;
    // Tile I spans [edgeX(I), edgeX(I + 1)): one expression per edge, shared by both tiles.
    auto edgeX = [&](int i) {
        // The last edge is the rectangle's own side, so the tiles end exactly there whatever the
        // sums round to.
        return i >= nx ? d.x + d.w : std::min(d.x + i * tileSize.x, d.x + d.w);
    };
    auto edgeY = [&](int j) {
        return j >= ny ? d.y + d.h : std::min(d.y + j * tileSize.y, d.y + d.h);
    };
    SDL_Texture* texture = module_.TextureOf(sprite.texture);
    for (int j = 0; j < ny; ++j) {
        const float y0 = edgeY(j), y1 = edgeY(j + 1);
        // The share of a whole tile that fits. Texture rows run downwards, so keeping the bottom
        // part means starting lower: with fy 0.25 and a sprite 64 high, the source starts 48 down
        // and is 16 high.
        const float fy = std::min(1.0f, (y1 - y0) / tileSize.y);
        for (int i = 0; i < nx; ++i) {
            const float x0 = edgeX(i), x1 = edgeX(i + 1);
            const float fx = std::min(1.0f, (x1 - x0) / tileSize.x);
            // A partial tile shows the sprite's left and bottom part.
            const Rect src{s.x, s.y + s.h * (1.0f - fy), s.w * fx, s.h * fy};
            DrawPiece(texture, sprite.texture.get(), src, {x0, y0, x1, y1}, quad, color);
        }
    }
}

// The range is in sprite widths and heights and repeats outside 0..1: a uv width of 2 puts two
// copies side by side. Its v runs upwards, so the source row starts at 1 - v1.
void Painter::DrawUv(const Sprite& sprite, const Rect& uv, const ScreenQuad& quad, Color color) {
    const Rect& s = sprite.rect;
    const Rect& d = quad.rect;
    SDL_Texture* texture = module_.TextureOf(sprite.texture);
    ForEachWrap(uv.x, uv.w, [&](float u0, float u1, float fx0, float fx1) {
        ForEachWrap(uv.y, uv.h, [&](float v0, float v1, float fy0, float fy1) {
            const Rect src{s.x + u0 * s.w, s.y + (1.0f - v1) * s.h, (u1 - u0) * s.w,
                           (v1 - v0) * s.h};
            // Neighbouring pieces get the same fraction for their common edge, so DrawPiece rounds
            // it to the same pixel for both.
            const Edges edges{d.x + fx0 * d.w, d.y + fy0 * d.h, d.x + fx1 * d.w, d.y + fy1 * d.h};
            DrawPiece(texture, sprite.texture.get(), src, edges, quad, color);
        });
    });
}

void Painter::FillRect(const ScreenQuad& quad, Color color) {
    if (color.a <= 0.0f) return;
    const Rect& r = quad.rect;
    const bool turned = std::fabs(quad.angle) > 1e-4f;
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        // The vertices carry no angle, so the corners are turned about the pivot here, before y is
        // turned over.
        const Vec2 p =
            turned ? quad.pivot + math::Rotate(corners[i] - quad.pivot, quad.angle) : corners[i];
        v[i].position = {TargetX(p.x), TargetY(p.y)};
        // Rounded as DrawPiece rounds its edges, so upright fills line up with sprites.
        if (!turned) v[i].position = {std::round(v[i].position.x), std::round(v[i].position.y)};
        v[i].color = {math::ColorByte(color.r), math::ColorByte(color.g), math::ColorByte(color.b),
                      math::ColorByte(color.a)};
        v[i].tex_coord = {0.0f, 0.0f};
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    FlushClear();
    ++drawCalls_;
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

}  // namespace engine
