#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderModule.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(math::Clamp01(v) * 255.0f + 0.5f);
}

// Splits [start, start + length) at whole numbers: the pieces of a repeating range.
template <class Fn>
void ForEachWrap(float start, float length, Fn&& fn) {
    if (length <= 0.0f) return;
    const float end = start + length;
    float a = start;
    int guard = 0;
    while (a < end - 1e-6f && guard++ < 64) {
        const float base = std::floor(a + 1e-6f);
        const float b = std::min(end, base + 1.0f);
        fn(a - base, b - base, (a - start) / length, (b - start) / length);
        a = b;
    }
}

}  // namespace

Painter::Painter(RenderModule& module, SDL_Renderer* renderer, int width, int height)
    : module_(module), renderer_(renderer), width_(width), height_(height) {}

void Painter::Clear(Color color) {
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), 255);
    SDL_RenderClear(renderer_);
}

void Painter::DrawTexture(SDL_Texture* texture, const Rect& src, const ScreenQuad& quad,
                          Color color, bool flipX, bool flipY) {
    if (texture == nullptr || color.a <= 0.0f || quad.rect.w <= 0.0f || quad.rect.h <= 0.0f) return;
    if (src.w <= 0.0f || src.h <= 0.0f) return;
    const SDL_FRect dst{quad.rect.x, static_cast<float>(height_) - (quad.rect.y + quad.rect.h),
                        quad.rect.w, quad.rect.h};
    const bool turned = std::fabs(quad.angle) > 1e-4f;
    if (!turned &&
        (dst.x >= width_ || dst.y >= height_ || dst.x + dst.w <= 0 || dst.y + dst.h <= 0))
        return;
    const SDL_Rect source{static_cast<int>(std::lround(src.x)),
                          static_cast<int>(std::lround(src.y)),
                          std::max(1, static_cast<int>(std::lround(src.w))),
                          std::max(1, static_cast<int>(std::lround(src.h)))};
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
    ++drawCalls_;
    if (!turned && !flipX && !flipY) {
        SDL_RenderCopyF(renderer_, texture, &source, &dst);
        return;
    }
    const SDL_FPoint center{quad.pivot.x - dst.x,
                            (static_cast<float>(height_) - quad.pivot.y) - dst.y};
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, texture, &source, &dst, -quad.angle, &center,
                      static_cast<SDL_RendererFlip>(flip));
}

void Painter::DrawSprite(const Sprite& sprite, const Rect& src, const ScreenQuad& quad, Color color,
                         bool flipX, bool flipY) {
    DrawTexture(module_.TextureOf(sprite.texture), src, quad, color, flipX, flipY);
}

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
        const float k = d.w / (L + R);
        L *= k;
        R *= k;
    }
    if (B + T > d.h && B + T > 0.0f) {
        const float k = d.h / (B + T);
        B *= k;
        T *= k;
    }
    const float sx[4] = {s.x, s.x + b.left, s.x + s.w - b.right, s.x + s.w};
    const float sy[4] = {s.y, s.y + b.top, s.y + s.h - b.bottom, s.y + s.h};  // top-down
    const float dx[4] = {d.x, d.x + L, d.x + d.w - R, d.x + d.w};
    const float dy[4] = {d.y + d.h, d.y + d.h - T, d.y + B, d.y};  // top-down, matching sy
    SDL_Texture* texture = module_.TextureOf(sprite.texture);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const Rect dst{dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]};
            DrawTexture(texture, src, {dst, quad.pivot, quad.angle}, color);
        }
    }
}

void Painter::DrawTiled(const Sprite& sprite, const ScreenQuad& quad, Color color, Vec2 tileSize) {
    if (tileSize.x <= 0.5f || tileSize.y <= 0.5f) return;
    const Rect& s = sprite.rect;
    const Rect& d = quad.rect;
    const int nx = static_cast<int>(std::ceil(d.w / tileSize.x - 1e-4f));
    const int ny = static_cast<int>(std::ceil(d.h / tileSize.y - 1e-4f));
    if (nx <= 0 || ny <= 0 || static_cast<long>(nx) * ny > 4096) return;
    SDL_Texture* texture = module_.TextureOf(sprite.texture);
    for (int j = 0; j < ny; ++j) {
        const float y = d.y + j * tileSize.y;
        const float h = std::min(tileSize.y, d.y + d.h - y);
        const float fy = h / tileSize.y;
        for (int i = 0; i < nx; ++i) {
            const float x = d.x + i * tileSize.x;
            const float w = std::min(tileSize.x, d.x + d.w - x);
            const float fx = w / tileSize.x;
            // A partial tile shows the sprite's left and bottom part.
            const Rect src{s.x, s.y + s.h * (1.0f - fy), s.w * fx, s.h * fy};
            DrawTexture(texture, src, {{x, y, w, h}, quad.pivot, quad.angle}, color);
        }
    }
}

void Painter::DrawUv(const Sprite& sprite, const Rect& uv, const ScreenQuad& quad, Color color) {
    const Rect& s = sprite.rect;
    const Rect& d = quad.rect;
    SDL_Texture* texture = module_.TextureOf(sprite.texture);
    ForEachWrap(uv.x, uv.w, [&](float u0, float u1, float fx0, float fx1) {
        ForEachWrap(uv.y, uv.h, [&](float v0, float v1, float fy0, float fy1) {
            const Rect src{s.x + u0 * s.w, s.y + (1.0f - v1) * s.h, (u1 - u0) * s.w,
                           (v1 - v0) * s.h};
            const Rect dst{d.x + fx0 * d.w, d.y + fy0 * d.h, (fx1 - fx0) * d.w, (fy1 - fy0) * d.h};
            DrawTexture(texture, src, {dst, quad.pivot, quad.angle}, color);
        });
    });
}

void Painter::FillRect(const ScreenQuad& quad, Color color) {
    if (color.a <= 0.0f) return;
    const Rect& r = quad.rect;
    const Vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = quad.pivot + math::Rotate(corners[i] - quad.pivot, quad.angle);
        v[i].position = {p.x, static_cast<float>(height_) - p.y};
        v[i].color = {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
        v[i].tex_coord = {0.0f, 0.0f};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    ++drawCalls_;
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

}  // namespace engine
