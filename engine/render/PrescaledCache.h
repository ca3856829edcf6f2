// Scaled copies of sprite pieces for SDL's software renderer. A scaled piece that crosses the
// target's edge is scaled whole into a temporary surface there, every time, before it is
// blended; this keeps that scaled surface, made by the same stretch, and hands it out as a
// texture to draw unscaled: the same two steps, the first done once, the same pixels.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <unordered_map>

namespace engine {

class PrescaledCache {
  public:
    explicit PrescaledCache(SDL_Renderer* renderer);
    ~PrescaledCache();
    PrescaledCache(const PrescaledCache&) = delete;
    PrescaledCache& operator=(const PrescaledCache&) = delete;

    // Whether the renderer draws in software (the case the copies are for).
    bool software() const { return software_; }

    // SOURCE of TEXTURE (whose pixels are PIXELS) scaled to DST's size, when the renderer
    // would scale it through a temporary surface at DST; none when it would not.
    SDL_Texture* Find(SDL_Texture* texture, const SDL_Surface* pixels, const SDL_Rect& source,
                      const SDL_FRect& dst);
    // Whether the renderer scales SOURCE to DST through a temporary surface.
    bool TakesTemporary(const SDL_Rect& source, const SDL_FRect& dst) const;

  private:
    struct Key {
        SDL_Texture* texture;
        int x, y, w, h, dstW, dstH;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    SDL_Texture* Make(SDL_Texture* texture, const SDL_Surface* pixels, const Key& key);
    void Clear();

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::size_t bytes_ = 0;
    std::unordered_map<Key, SDL_Texture*, KeyHash> scaled_;
};

}  // namespace engine
