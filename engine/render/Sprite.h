// Sprites: a region of a PNG texture with a pivot, pixels per unit and a 9-slice border.
// Sprites are assets by name from assets/sprites/sprites.json:
//   { "bird_red_0": { "file": "bird_red_0.png", "pivot": [0.5, 0.5], "ppu": 100,
//                     "border": [l, b, r, t], "rect": [x, y, w, h] } }
// ("rect" is optional: the whole file when left out; "rect" y counts from the top.)
// A name missing from the manifest falls back to assets/sprites/NAME.png with the defaults.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

// The pixels of one image file, shared by every sprite cut from it.
class SpriteTexture {
  public:
    // Takes ownership of SURFACE (converted to 32-bit RGBA).
    SpriteTexture(std::string file, SDL_Surface* surface);
    // A PNG file of WIDTH x HEIGHT pixels (from its header) whose pixels are read when first
    // drawn.
    SpriteTexture(std::string file, int width, int height);
    ~SpriteTexture();
    SpriteTexture(const SpriteTexture&) = delete;
    SpriteTexture& operator=(const SpriteTexture&) = delete;

    const std::string& file() const { return file_; }
    // The pixels, read now when they were waiting; none when the file cannot be read (logged).
    SDL_Surface* surface() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // Whether every pixel is fully opaque (looked at once, when first asked).
    bool opaque() const;

    // A texture of one solid colour (tests, placeholders).
    static std::shared_ptr<const SpriteTexture> Solid(int width, int height, Color color);

    // Whether image files loaded from now on wait to be read until first drawn (runs that
    // draw nothing, or little, decode nothing they do not draw).
    static void SetDecodeOnFirstDraw(bool wait);
    static bool decodeOnFirstDraw();

  private:
    std::string file_;
    mutable SDL_Surface* surface_ = nullptr;
    mutable bool waiting_ = false;  // pixels still to be read from file_
    mutable int opaque_ = -1;       // unknown, no, yes
    int width_ = 0;
    int height_ = 0;
};

struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    bool IsZero() const { return left == 0.0f && bottom == 0.0f && right == 0.0f && top == 0.0f; }
};

class Sprite {
  public:
    std::string name;
    std::shared_ptr<const SpriteTexture> texture;
    Rect rect;               // pixels in the texture, origin at its top-left corner
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the rect, from its bottom-left corner
    float pixelsPerUnit = 100.0f;
    SpriteBorder border;  // pixels, for sliced drawing

    // Size in pixels of the region.
    Vec2 nativeSize() const { return {rect.w, rect.h}; }
    // Size in world units at scale 1.
    Vec2 worldSize() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }

    // A whole-texture sprite (tests, generated art).
    static std::shared_ptr<const Sprite> FromTexture(std::string name,
                                                     std::shared_ptr<const SpriteTexture> texture,
                                                     float pixelsPerUnit = 100.0f,
                                                     Vec2 pivot = {0.5f, 0.5f});

    // Registers the asset loader for sprites (done by the render module's Install; safe to repeat).
    static void RegisterLoader();
};

using SpriteRef = AssetRef<Sprite>;

}  // namespace engine
