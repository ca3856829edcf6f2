// Finished copies of opaque pieces for SDL's software renderer. A fully opaque piece drawn at
// full alpha leaves its own (colour-modulated, scaled) pixels whatever was under it, so those
// pixels can be made once, in the target's own format, by the very blit the renderer would run,
// and then copied row by row each frame instead of being scaled, converted and blended again.
//
// A piece is kept from its second sighting in a row of frames (the cut pieces at a scrolling
// edge change every frame and are left to the renderer), and within a byte budget: past it the
// pieces unused in the last frames make room.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine {

class OpaqueCopyCache {
  public:
    // TARGETFORMAT: the pixel format of the surface drawn into (0 when it is not known, and
    // nothing is kept).
    OpaqueCopyCache(SDL_Renderer* renderer, Uint32 targetFormat);
    ~OpaqueCopyCache();
    OpaqueCopyCache(const OpaqueCopyCache&) = delete;
    OpaqueCopyCache& operator=(const OpaqueCopyCache&) = delete;

    // The finished pixels of SOURCE of TEXTURE (whose fully opaque pixels are PIXELS, drawn
    // nearest) at DST modulated by MOD (R, G, B), to be drawn at DST unscaled and unblended;
    // none when not kept. CROSSES: whether the renderer would scale it through a temporary
    // surface (see PrescaledCache).
    SDL_Texture* Find(SDL_Texture* texture, const SDL_Surface* pixels, const SDL_Rect& source,
                      const SDL_FRect& dst, SDL_Color mod, bool crosses);
    // Starts the next frame's count of sightings.
    void NextFrame() { ++frame_; }

  private:
    struct Key {
        SDL_Texture* texture;
        int x, y, w, h, dstW, dstH;
        std::uint32_t mod;
        bool crosses;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* copy = nullptr;  // none while only seen
        std::uint64_t lastFrame = 0;
    };
    SDL_Texture* Make(const SDL_Surface* pixels, const Key& key) const;
    bool MakeRoom(std::size_t bytes);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::uint64_t frame_ = 1;
    std::size_t bytes_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace engine
