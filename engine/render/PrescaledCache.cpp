/*
 * Keeps scaled copies of sprite pieces as textures, for the pieces that SDL's software renderer
 * would otherwise scale through a temporary surface. Find filters out requests that gain nothing
 * or cannot be served, looks the piece up by texture, source rectangle and whole-pixel target
 * size, and falls through to Make on a miss. Make stretches the surface pixels, uploads them and
 * adds their size to a running byte count. When a new copy would push that count past the limit,
 * the whole store is dropped, so a pointer from Find must not be held across a later Find.
 */
#include "engine/render/PrescaledCache.h"

#include <functional>

namespace engine {
namespace {
// Scaled copies kept at most, in bytes: past it the cache starts again.
constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
}  // namespace

PrescaledCache::PrescaledCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    software_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

PrescaledCache::~PrescaledCache() {
    Clear();
}

std::size_t PrescaledCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    // Folds in the same fields that Key's equality compares, so equal keys hash alike. The
    // multiplication comes before the xor, which makes the order of the fields matter: 10 x 20 and
    // 20 x 10 take different paths.
    for (const int v : {k.x, k.y, k.w, k.h, k.dstW, k.dstH})
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(v));
    return h;
}

// The software renderer scales through a temporary surface when the integer destination
// (after the viewport's offset) sticks out of the surface it draws into.
bool PrescaledCache::TakesTemporary(const SDL_Rect& source, const SDL_FRect& dst) const {
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    // The test below works in unscaled output pixels, so a renderer with its own scale is turned
    // away.
    if (scaleX != 1.0f || scaleY != 1.0f) return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    int outW = 0;
    int outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) return false;
    const int x = viewport.x + static_cast<int>(dst.x);
    const int y = viewport.y + static_cast<int>(dst.y);
    const int w = static_cast<int>(dst.w);
    const int h = static_cast<int>(dst.h);
    // Equal sizes need no stretch, and so no temporary surface.
    if (w == source.w && h == source.h) return false;
    // Example: in an output 100 wide, a piece at x 90.7 with width 20 becomes 90 + 20 = 110, which
    // sticks out.
    return x < 0 || y < 0 || x + w > outW || y + h > outH;
}

SDL_Texture* PrescaledCache::Find(SDL_Texture* texture, const SDL_Surface* pixels,
                                  const SDL_Rect& source, const SDL_FRect& dst) {
    if (!software_ || texture == nullptr || pixels == nullptr) return nullptr;
    if (source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 ||
        source.x + source.w > pixels->w || source.y + source.h > pixels->h)
        return nullptr;
    if (!TakesTemporary(source, dst)) return nullptr;
    const Key key{texture,
                  source.x,
                  source.y,
                  source.w,
                  source.h,
                  static_cast<int>(dst.w),
                  static_cast<int>(dst.h)};
    if (auto it = scaled_.find(key); it != scaled_.end()) return it->second;
    return Make(texture, pixels, key);
}

SDL_Texture* PrescaledCache::Make(SDL_Texture* texture, const SDL_Surface* pixels, const Key& key) {
    Uint32 format = 0;
    int w = 0;
    int h = 0;
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 ||
        SDL_GetTextureScaleMode(texture, &mode) != 0)
        return nullptr;
    // The renderer's texture must hold the very pixels given, in the same layout.
    if (format != pixels->format->format || w != pixels->w || h != pixels->h ||
        SDL_BYTESPERPIXEL(format) != 4)
        return nullptr;
    const std::size_t bytes =
        std::size_t{4} * static_cast<std::size_t>(key.dstW) * static_cast<std::size_t>(key.dstH);
    if (bytes > kMaxBytes) return nullptr;
    // Example: four copies of 1000 x 1000 take 16,000,000 bytes and fit under 16,777,216; a fifth
    // empties the store first and is then kept alone.
    if (bytes_ + bytes > kMaxBytes) Clear();
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, key.dstW, key.dstH, 0, format);
    if (scaled == nullptr) return nullptr;
    SDL_Rect source{key.x, key.y, key.w, key.h};
    // SDL's stretch reads the pixels only.
    auto* from = const_cast<SDL_Surface*>(pixels);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    // The stretch follows the texture's own scale mode, so the copy matches what the renderer
    // would have made.
    const int stretched = mode == SDL_ScaleModeNearest
                              ? SDL_SoftStretch(from, &source, scaled, nullptr)
                              : SDL_SoftStretchLinear(from, &source, scaled, nullptr);
    SDL_Texture* made = nullptr;
    if (stretched == 0) {
        made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, key.dstW, key.dstH);
        if (made != nullptr &&
            SDL_UpdateTexture(made, nullptr, scaled->pixels, scaled->pitch) != 0) {
            SDL_DestroyTexture(made);
            made = nullptr;
        }
    }
    SDL_FreeSurface(scaled);
    // A failure is not stored, so the next Find for this key tries again.
    if (made == nullptr) return nullptr;
    scaled_.emplace(key, made);
    bytes_ += bytes;
    return made;
}

void PrescaledCache::Clear() {
    for (auto& [key, texture] : scaled_) SDL_DestroyTexture(texture);
    scaled_.clear();
    bytes_ = 0;
}

}  // namespace engine
