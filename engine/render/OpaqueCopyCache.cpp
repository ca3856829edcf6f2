#include "engine/render/OpaqueCopyCache.h"

#include <functional>
#include <iterator>

namespace engine {
namespace {
// Finished copies kept at most, in bytes.
constexpr std::size_t kMaxBytes = std::size_t{24} << 20;
// Pieces only seen (not kept) remembered at most: past it they are forgotten.
constexpr std::size_t kMaxEntries = 4096;

// A surface over PIXELS' memory with blit settings of its own (the pixels are only read).
SDL_Surface* ViewOf(const SDL_Surface* pixels) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels->pixels, pixels->w, pixels->h, 32,
                                              pixels->pitch, pixels->format->format);
}
}  // namespace

OpaqueCopyCache::OpaqueCopyCache(SDL_Renderer* renderer, Uint32 targetFormat)
    : renderer_(renderer), format_(SDL_BYTESPERPIXEL(targetFormat) == 4 ? targetFormat : 0) {}

OpaqueCopyCache::~OpaqueCopyCache() {
    for (auto& [key, entry] : entries_) {
        if (entry.copy != nullptr) SDL_DestroyTexture(entry.copy);
    }
}

std::size_t OpaqueCopyCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    for (const int v :
         {k.x, k.y, k.w, k.h, k.dstW, k.dstH, static_cast<int>(k.mod), static_cast<int>(k.crosses)})
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
}

SDL_Texture* OpaqueCopyCache::Find(SDL_Texture* texture, const SDL_Surface* pixels,
                                   const SDL_Rect& source, const SDL_FRect& dst, SDL_Color mod,
                                   bool crosses) {
    if (format_ == 0 || renderer_ == nullptr || texture == nullptr || pixels == nullptr)
        return nullptr;
    if (source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 ||
        source.x + source.w > pixels->w || source.y + source.h > pixels->h)
        return nullptr;
    const int dstW = static_cast<int>(dst.w);
    const int dstH = static_cast<int>(dst.h);
    if (dstW <= 0 || dstH <= 0) return nullptr;
    const Key key{texture,  source.x,
                  source.y, source.w,
                  source.h, dstW,
                  dstH,     (std::uint32_t{mod.r} << 16) | (std::uint32_t{mod.g} << 8) | mod.b,
                  crosses};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (entries_.size() >= kMaxEntries) {
            // Forget what was only seen; what is kept stays.
            for (auto e = entries_.begin(); e != entries_.end();)
                e = e->second.copy == nullptr ? entries_.erase(e) : std::next(e);
            if (entries_.size() >= kMaxEntries) return nullptr;
        }
        entries_.emplace(key, Entry{nullptr, frame_});
        return nullptr;
    }
    Entry& entry = it->second;
    const std::uint64_t last = entry.lastFrame;
    entry.lastFrame = frame_;
    if (entry.copy != nullptr) return entry.copy;
    // Seen again in the very next frame: worth keeping.
    if (last + 1 != frame_) return nullptr;
    const std::size_t bytes =
        std::size_t{4} * static_cast<std::size_t>(dstW) * static_cast<std::size_t>(dstH);
    if (!MakeRoom(bytes)) return nullptr;
    SDL_Texture* made = Make(pixels, key);
    if (made == nullptr) return nullptr;
    // MakeRoom may have dropped entries, but never this one (used in this frame).
    entries_.find(key)->second.copy = made;
    bytes_ += bytes;
    return made;
}

bool OpaqueCopyCache::MakeRoom(std::size_t bytes) {
    if (bytes > kMaxBytes) return false;
    if (bytes_ + bytes <= kMaxBytes) return true;
    for (auto e = entries_.begin(); e != entries_.end();) {
        if (e->second.copy != nullptr && e->second.lastFrame + 1 < frame_) {
            SDL_DestroyTexture(e->second.copy);
            bytes_ -= std::size_t{4} * static_cast<std::size_t>(e->first.dstW) *
                      static_cast<std::size_t>(e->first.dstH);
            e = entries_.erase(e);
        } else {
            ++e;
        }
    }
    return bytes_ + bytes <= kMaxBytes;
}

// The renderer's own steps for the piece, into a surface of the piece's size: a piece that
// crosses the target's edge is stretched in its own format and then blitted with its colour;
// any other is blitted (scaled or not) with its colour straight into the target's format.
SDL_Texture* OpaqueCopyCache::Make(const SDL_Surface* pixels, const Key& key) const {
    SDL_Surface* view = ViewOf(pixels);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, key.dstW, key.dstH, 32, format_);
    SDL_Surface* stretched = nullptr;
    bool ok = view != nullptr && out != nullptr;
    SDL_Rect source{key.x, key.y, key.w, key.h};
    const auto r = static_cast<Uint8>(key.mod >> 16);
    const auto g = static_cast<Uint8>(key.mod >> 8);
    const auto b = static_cast<Uint8>(key.mod);
    if (ok) ok = SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE) == 0;
    const bool scaled = key.w != key.dstW || key.h != key.dstH;
    if (ok && scaled && key.crosses) {
        stretched =
            SDL_CreateRGBSurfaceWithFormat(0, key.dstW, key.dstH, 32, pixels->format->format);
        ok = stretched != nullptr && SDL_SoftStretch(view, &source, stretched, nullptr) == 0 &&
             SDL_SetSurfaceBlendMode(stretched, SDL_BLENDMODE_NONE) == 0 &&
             SDL_SetSurfaceColorMod(stretched, r, g, b) == 0 &&
             SDL_BlitSurface(stretched, nullptr, out, nullptr) == 0;
    } else if (ok) {
        ok = SDL_SetSurfaceColorMod(view, r, g, b) == 0 &&
             (scaled ? SDL_BlitScaled(view, &source, out, nullptr)
                     : SDL_BlitSurface(view, &source, out, nullptr)) == 0;
    }
    SDL_Texture* made = nullptr;
    if (ok) {
        made = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, key.dstW, key.dstH);
        if (made != nullptr && (SDL_UpdateTexture(made, nullptr, out->pixels, out->pitch) != 0 ||
                                SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE) != 0)) {
            SDL_DestroyTexture(made);
            made = nullptr;
        }
    }
    if (stretched != nullptr) SDL_FreeSurface(stretched);
    if (out != nullptr) SDL_FreeSurface(out);
    if (view != nullptr) SDL_FreeSurface(view);
    return made;
}

}  // namespace engine
