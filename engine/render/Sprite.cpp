/*
 * Turns sprite names into sprites that share decoded image files. A load looks the name up in the
 * manifest of the current assets root, gets the texture from a cache or from disk after checking
 * its PNG header, and then applies the entry's pivot, scale, border and region. A texture either
 * gets its pixels at load or keeps only its path and header size until they are first asked for,
 * depending on a process-wide flag read at load time. The loader registers itself during static
 * initialisation.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
// Read only when LoadTexture creates a texture, so changing it leaves textures that already exist
// as they were.
bool g_decodeOnFirstDraw = false;

// Sprites are drawn from 32-bit RGBA pixels.
SDL_Surface* ToRgba(SDL_Surface* surface) {
    // Takes over the surface: the result is either the same one or a new one with the old one
    // freed. Null passes through, and a failed conversion also gives null.
    if (surface == nullptr || surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}
}  // namespace

SpriteTexture::SpriteTexture(std::string file, SDL_Surface* surface)
    : file_(std::move(file)), surface_(ToRgba(surface)) {
    if (surface_ != nullptr) {
        width_ = surface_->w;
        height_ = surface_->h;
    }
}

// The size is known from the start, so sprites can compute their regions without decoding the
// image. The pixels stay null until surface() is called.
SpriteTexture::SpriteTexture(std::string file, int width, int height)
    : file_(std::move(file)), waiting_(true), width_(width), height_(height) {}

SpriteTexture::~SpriteTexture() {
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

SDL_Surface* SpriteTexture::surface() const {
    if (waiting_) {
        // Cleared before reading, so a file that fails is tried and logged once, and later calls
        // return null without touching the disk again.
        waiting_ = false;
        SDL_Surface* read = IMG_Load(file_.c_str());
        // The object is const to its users, so a failure here can only be logged and shown as a
        // null surface. The sprites using it have already been loaded by then.
        if (read == nullptr) {
            Log::Error(file_ + ": cannot be read (" + IMG_GetError() + ")");
        } else if (read->w != width_ || read->h != height_) {
            // Sprite regions were worked out from the header size, so pixels of another size are
            // dropped rather than drawn through regions that do not match them.
            Log::Error(file_ + ": its pixels are not the size its header says");
            SDL_FreeSurface(read);
        } else {
            surface_ = ToRgba(read);
        }
    }
    return surface_;
}

bool SpriteTexture::opaque() const {
    // The first call may decode the image through surface(). The answer is then kept, including
    // the no given when there are no pixels to look at.
    if (opaque_ < 0) {
        const SDL_Surface* s = surface();
        bool all = s != nullptr && s->format->BytesPerPixel == 4 && s->format->Amask != 0;
        for (int y = 0; all && y < s->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const unsigned char*>(s->pixels) +
                static_cast<std::ptrdiff_t>(y) * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                // Compares against the full mask, so an alpha of 254 already makes the whole
                // texture not opaque, and the scan ends there.
                if ((row[x] & s->format->Amask) != s->format->Amask) {
                    all = false;
                    break;
                }
            }
        }
        opaque_ = all ? 1 : 0;
    }
    return opaque_ == 1;
}

void SpriteTexture::SetDecodeOnFirstDraw(bool wait) {
    g_decodeOnFirstDraw = wait;
}

bool SpriteTexture::decodeOnFirstDraw() {
    return g_decodeOnFirstDraw;
}

std::shared_ptr<const SpriteTexture> SpriteTexture::Solid(int width, int height, Color color) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, math::ColorByte(color.r), math::ColorByte(color.g),
                             math::ColorByte(color.b), math::ColorByte(color.a)));
    // The texture takes ownership of the surface and, as it is already RGBA32, keeps it without
    // converting.
    return std::make_shared<SpriteTexture>("<solid>", s);
}

std::shared_ptr<const Sprite> Sprite::FromTexture(std::string name,
                                                  std::shared_ptr<const SpriteTexture> texture,
                                                  float pixelsPerUnit, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    // The size must be read before the texture pointer is moved into the sprite below.
    s->rect = {0.0f, 0.0f, static_cast<float>(texture->width()),
               static_cast<float>(texture->height())};
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    s->pivot = pivot;
    return s;
}

namespace {

// The manifest of the current assets root, read once.
const Json* Manifest(std::string& error) {
    // Each root keeps a flag and its JSON. A missing manifest is stored too, with the flag false,
    // so it is not looked for again; the two error returns below store nothing, so the next load
    // reads the file again.
    static std::map<std::string, std::pair<bool, Json>> byRoot;
    auto it = byRoot.find(Assets::Root());
    if (it == byRoot.end()) {
        Json json;
        std::string readError;
        const bool ok = Assets::ReadJson("sprites/sprites.json", json, readError);
        // Without a manifest every sprite is a whole PNG of its name; a manifest that exists
        // but cannot be used fails every sprite, naming the file.
        std::error_code ec;
        if (!ok && std::filesystem::exists(Assets::PathOf("sprites/sprites.json"), ec)) {
            error = readError;
            return nullptr;
        }
        if (ok && !json.is_object()) {
            error = Assets::PathOf("sprites/sprites.json") + ": /: expected an object of sprites";
            return nullptr;
        }
        it = byRoot.emplace(Assets::Root(), std::make_pair(ok, std::move(json))).first;
    }
    // Null with an empty error means there is no manifest, which LoadSprite accepts; null with an
    // error set makes it fail. The pointer stays valid because map entries do not move when others
    // are added.
    return it->second.first ? &it->second.second : nullptr;
}

// Larger images are refused before they are decoded (a 16000 x 16000 PNG takes 1 GB).
constexpr std::uint32_t kMaxImageSide = 8192;
// 16777216 pixels, or 64 MB at 4 bytes each. An 8192 x 2048 image just fits, while 8192 x 8192
// passes the side limit and fails this one.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{4096} * 4096;
// Sprite numbers (pivots, sizes, borders) stay within this range.
constexpr float kMaxSpriteNumber = 1e6f;

// The size of a PNG file from its header (the first chunk, IHDR); false when it is not one.
bool PngSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    // The 24 bytes are the 8-byte signature, the chunk's length and type at 8 and 12, and the
    // width and height at 16 and 20. A shorter file fails the read and is not taken for a PNG.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    // PNG numbers are stored with the highest byte first: 00 00 02 1c is 2 * 256 + 28 = 540.
    auto be32 = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// The size from the header of the PNG at PATH, checked against the limits before anything is
// decoded; false with ERROR set for a file that is not a PNG or is too large.
bool CheckPngHeader(const std::string& path, int& width, int& height, std::string& error) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    if (!PngSize(path, w, h)) {
        error = path + ": not a PNG image";
        return false;
    }
    if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide ||
        std::uint64_t{w} * h > kMaxImagePixels) {
        error = path + ": image of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels is too large (at most " + std::to_string(kMaxImageSide) + " a side and " +
                std::to_string(kMaxImagePixels) + " pixels)";
        return false;
    }
    // Both sides are at most 8192 here, so the conversion to int cannot overflow.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Texture files are shared by the sprites cut from them.
std::shared_ptr<const SpriteTexture> LoadTexture(const std::string& file, std::string& error) {
    // Weak pointers let a texture go when its last sprite does. An expired entry fails to lock,
    // and the file is loaded again and its entry replaced.
    static std::map<std::string, std::weak_ptr<const SpriteTexture>> cache;
    const std::string path = Assets::PathOf("sprites/" + file);
    if (auto it = cache.find(path); it != cache.end()) {
        if (auto alive = it->second.lock()) return alive;
    }
    int width = 0;
    int height = 0;
    if (!CheckPngHeader(path, width, height, error)) return nullptr;
    std::shared_ptr<const SpriteTexture> texture;
    // A file with a good header but broken pixel data still loads here, and the error is logged
    // when the pixels are first asked for. The other branch decodes at once and fails the load
    // instead.
    if (SpriteTexture::decodeOnFirstDraw()) {
        texture = std::make_shared<const SpriteTexture>(path, width, height);
    } else {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (surface == nullptr) {
            error = path + ": cannot be read (" + IMG_GetError() + ")";
            return nullptr;
        }
        texture = std::make_shared<const SpriteTexture>(path, surface);
    }
    cache[path] = texture;
    return texture;
}

// A missing key counts as success and leaves out untouched, so callers fill it with defaults
// first. On failure some values may already have been written, so the array must not be used.
bool ReadFloats(const Json& entry, const char* key, std::size_t count, float* out) {
    if (!entry.contains(key)) return true;
    const Json& v = entry[key];
    if (!v.is_array() || v.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        const double d = v[i].get<double>();
        if (d < -kMaxSpriteNumber || d > kMaxSpriteNumber) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Gives null with error set on failure. Every field of the entry is checked before any is applied
// to the sprite.
std::shared_ptr<const void> LoadSprite(const std::string& name, std::string& error) {
    std::string manifestError;
    const Json* manifest = Manifest(manifestError);
    if (!manifestError.empty()) {
        error = manifestError;
        return nullptr;
    }
    const std::string where = Assets::PathOf("sprites/sprites.json") + ": /" + name;
    // Also the file used when the manifest has an entry for the name but that entry has no "file".
    std::string file = name + ".png";
    const Json* entry = nullptr;
    if (manifest != nullptr && manifest->contains(name)) {
        entry = &(*manifest)[name];
        if (!entry->is_object()) {
            error = where + ": expected an object";
            return nullptr;
        }
        if (entry->contains("file")) {
            if (!(*entry)["file"].is_string()) {
                error = where + "/file: expected a file name";
                return nullptr;
            }
            file = (*entry)["file"].get<std::string>();
            // A subfolder such as "birds/red.png" is accepted, but a leading slash or ".."
            // anywhere in the name, even in "a..b.png", is refused.
            if (file.find("..") != std::string::npos || file.find('/') == 0) {
                error = where + "/file: expected a file next to the manifest";
                return nullptr;
            }
        }
    }
    auto texture = LoadTexture(file, error);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()),
                    static_cast<float>(texture->height())};
    if (entry != nullptr) {
        // These defaults stay for keys the entry leaves out, and they equal the initial values in
        // Sprite, so an empty entry gives the same sprite as no entry.
        float pivot[2] = {0.5f, 0.5f};
        float ppu[1] = {100.0f};
        float border[4] = {0, 0, 0, 0};
        float rect[4] = {sprite->rect.x, sprite->rect.y, sprite->rect.w, sprite->rect.h};
        if (!ReadFloats(*entry, "pivot", 2, pivot)) {
            error = where + "/pivot: expected [x, y], numbers from -1000000 to 1000000";
            return nullptr;
        }
        // Must be above zero because worldSize divides by it: a region 200 pixels wide at 100 is 2
        // units wide.
        if (entry->contains("ppu")) {
            const Json& v = (*entry)["ppu"];
            if (!v.is_number() || v.get<double>() <= 0.0 || v.get<double>() > kMaxSpriteNumber) {
                error = where + "/ppu: expected a number above 0, at most 1000000";
                return nullptr;
            }
            ppu[0] = static_cast<float>(v.get<double>());
        }
        if (!ReadFloats(*entry, "border", 4, border)) {
            error =
                where +
                "/border: expected [left, bottom, right, top], numbers from -1000000 to 1000000";
            return nullptr;
        }
        if (!ReadFloats(*entry, "rect", 4, rect)) {
            error = where + "/rect: expected [x, y, w, h], numbers from -1000000 to 1000000";
            return nullptr;
        }
        sprite->pivot = {pivot[0], pivot[1]};
        sprite->pixelsPerUnit = ppu[0];
        sprite->border = {border[0], border[1], border[2], border[3]};
        sprite->rect = {rect[0], rect[1], rect[2], rect[3]};
    }
    sprite->texture = std::move(texture);
    return sprite;
}

// The constructor of the static object registers the loader before anything has to call
// RegisterLoader explicitly.
struct RegisterAtStart {
    RegisterAtStart() { Sprite::RegisterLoader(); }
} g_register;

}  // namespace

// LoadSprite is local to this source file, so registration from elsewhere goes through here.
void Sprite::RegisterLoader() {
    Assets::RegisterLoader(typeid(Sprite), "sprite", LoadSprite);
}

}  // namespace engine
