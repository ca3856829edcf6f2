/*
 * Owns the SDL window, renderer and textures, and turns the world's drawable things into frames
 * and PNG screenshots. The constructor tries a window first and falls back to an offscreen
 * surface, and later code follows the resulting headless state instead of the option. A frame fits
 * the letterbox, schedules the background clear, draws the sorted world items and then the screen
 * layers through the painter. Screenshots are read back before the frame is presented. Textures
 * and fonts are made on first request and kept, and they must be released before the renderer they
 * depend on.
 */
#include "engine/render/RenderModule.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/UniqueFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {

// One thing drawn in the world pass, with its sort key: a sprite renderer or another kind's item.
struct WorldItem {
    int order;
    float z;
    std::uint64_t sequence;
    // Exactly one of sprite and other is set; DrawWorld picks the drawing path by testing sprite
    // for null.
    SpriteRenderer* sprite;
    const WorldDrawable* other;
};

void FitScreenLayers() {
    for (const DrawableKind* kind : DrawableKinds()) kind->FitScreen();
}

// Writes SURFACE as a PNG file at PATH; empty when written, else why not. IMG_SavePNG does not
// report the file's closing, and a full disk often shows only there (the last buffer), so the
// file is opened and closed here.
std::string SavePng(SDL_Surface* surface, const std::string& path) {
    UniqueFile file = OpenUniqueFile(path, "wb");
    if (!file) return std::strerror(errno);
    // SDL_FALSE leaves the FILE with the UniqueFile, so freeing the SDL stream after the PNG is
    // written does not close it, and it can still be flushed and checked below.
    SDL_RWops* out = SDL_RWFromFP(file.get(), SDL_FALSE);
    if (out == nullptr) return SDL_GetError();
    if (IMG_SavePNG_RW(surface, out, 1) != 0) return IMG_GetError();
    // Reset so that an old errno is not reported as the reason for a failed flush or close.
    errno = 0;
    const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
    const int flushError = errno;
    // The close stands first in the condition, so the file is closed even when the flush has
    // failed.
    if (CloseUniqueFile(std::move(file)) && flushed) return "";
    // The flush error wins because it came first and the close may have changed errno since.
    const int why = flushError != 0 ? flushError : errno;
    return why != 0 ? std::strerror(why) : "a write failed";
}

}  // namespace

// The world takes ownership of the module; the reference returned is good for as long as the world
// keeps it.
RenderModule& RenderModule::Install(World& world, const RenderOptions& options) {
    Sprite::RegisterLoader();
    return *world.AddModule(std::make_unique<RenderModule>(options));
}

RenderModule::RenderModule(const RenderOptions& options)
    : options_(options), headless_(options.headless) {
    // Sizes below 1 become 1, for example 0 or -5, so the offscreen surface, the painter and
    // Screen get a positive size.
    options_.width = std::max(1, options_.width);
    options_.height = std::max(1, options_.height);
    if (!headless_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("Cannot start the video system (") + SDL_GetError() +
                       "); drawing offscreen");
            headless_ = true;
        } else {
            // SDL reads this hint when a texture is created, so it is set ahead of any TextureOf
            // call; "1" asks for linear filtering.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, options_.windowWidth,
                                       options_.windowHeight,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (window_ != nullptr) {
                Uint32 flags =
                    SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
                renderer_ = SDL_CreateRenderer(window_, -1, flags);
                // Without an accelerated renderer the window is kept and drawn in software; the
                // offscreen path is taken when that fails too.
                if (renderer_ == nullptr)
                    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
            if (renderer_ == nullptr) {
                Log::Error(std::string("Cannot open the game window (") + SDL_GetError() +
                           "); drawing offscreen");
                if (window_ != nullptr) SDL_DestroyWindow(window_);
                window_ = nullptr;
                // Undone here because the destructor quits the subsystems only when window_ is
                // set, and it has just been cleared.
                SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
                headless_ = true;
            }
        }
    }
    // Offscreen, most runs draw no frame at all: image files are read when first drawn.
    SpriteTexture::SetDecodeOnFirstDraw(headless_);
    if (headless_) {
        // The renderer draws straight into this surface, so the surface must outlive it; SavePng
        // later reads the same pixels.
        target_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        if (renderer_ == nullptr)
            Log::Error(std::string("Cannot create the offscreen renderer: ") + SDL_GetError());
    }
    if (renderer_ != nullptr) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    painter_ = std::make_unique<Painter>(*this, renderer_, options_.width, options_.height);
    Screen::SetSize(options_.width, options_.height);
}

// Tears down in order of dependence: textures before the renderer that made them, then the
// renderer before the surface or window it draws into. SDL_DestroyRenderer frees the textures
// still attached to it, so destroying one afterwards would touch freed memory.
RenderModule::~RenderModule() {
    painter_.reset();  // its scaled copies are the renderer's textures
    for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.second);
    for (auto& [key, texture] : ownedTextures_) SDL_DestroyTexture(texture);
    for (auto& [key, font] : fonts_) {
        // Fonts that failed to open are kept as null entries.
        if (font != nullptr) TTF_CloseFont(font);
    }
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (target_ != nullptr) SDL_FreeSurface(target_);
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

// Screen layers are fitted on every call, even when no frame follows. Offscreen, a frame is drawn
// only with alwaysRender or a waiting screenshot.
void RenderModule::Render() {
    FitScreenLayers();
    const bool due = !pendingScreenshot_.empty();
    // With a screenshot due, presenting waits until the pixels have been read, because the back
    // buffer's content is not dependable after a present.
    if (!headless_ || options_.alwaysRender || due) DrawFrame(!due);
    if (due) {
        const std::string path = std::move(pendingScreenshot_);
        // A moved-from string has no guaranteed content, so it is cleared explicitly; otherwise
        // the request could run again next frame. A failed write is not retried either.
        pendingScreenshot_.clear();
        std::string error;
        WriteScreenshot(path, error);  // logged
        if (!headless_) SDL_RenderPresent(renderer_);
    }
}

// Frees the texture stored for this behaviour through SetCachedTexture; without it the texture
// would stay until the module is destroyed.
void RenderModule::OnBehaviourDestroyed(Behaviour& behaviour) {
    auto it = ownedTextures_.find(behaviour.InstanceId());
    if (it == ownedTextures_.end()) return;
    SDL_DestroyTexture(it->second);
    ownedTextures_.erase(it);
}

// Draws a frame of its own at once, whatever alwaysRender says, and holds back the present until
// the pixels are read. The frame counts in framesDrawn_ like any other.
bool RenderModule::SaveScreenshot(const std::string& path, std::string& error) {
    FitScreenLayers();
    DrawFrame(false);
    const bool ok = WriteScreenshot(path, error);
    if (!headless_) SDL_RenderPresent(renderer_);
    return ok;
}

bool RenderModule::WriteScreenshot(const std::string& path, std::string& error) {
    if (renderer_ == nullptr) {
        error = "nothing is drawn";
        return false;
    }
    if (headless_) {
        error = SavePng(target_, path);
    } else {
        int w = 0, h = 0;
        // The output size is used instead of the screen size, so a window's screenshot includes
        // the black bars.
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (shot != nullptr && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                    shot->pixels, shot->pitch) == 0) {
            error = SavePng(shot, path);
        } else {
            error = SDL_GetError();
        }
        if (shot != nullptr) SDL_FreeSurface(shot);
    }
    if (!error.empty()) {
        Log::Error("Screenshot '" + path + "' could not be written: " + error);
        return false;
    }
    return true;
}

// The order matters: the draw count restarts first, the letterbox is set before anything is placed
// by it, and screen layers come after the world so that they land on top. Without a camera the
// background is black and the world is skipped, but the screen layers are still drawn.
void RenderModule::DrawFrame(bool present) {
    if (renderer_ == nullptr) return;
    painter_->BeginFrame();
    Camera* camera = Camera::Drawing();
    if (!headless_) FitWindow();
    painter_->ClearBeforeFirstDraw(camera != nullptr ? camera->backgroundColor
                                                     : Color{0.0f, 0.0f, 0.0f, 1.0f});
    if (camera != nullptr) DrawWorld(*camera);
    DrawScreenLayers();
    // Carries out the background clear if nothing was drawn to trigger it.
    painter_->EndFrame();
    ++framesDrawn_;
    if (present && !headless_) SDL_RenderPresent(renderer_);
}

void RenderModule::FitWindow() {
    // The 9:16 screen is letterboxed inside whatever size the window has now; the bars
    // stay black and nothing drawn spills into them.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Example: a 900 x 1600 screen in a 1200 x 800 output fits at scale 0.5, as 450 x 800 starting
    // at x 375.
    const Letterbox box = Letterbox::Fit(options_.width, options_.height, w, h);
    painter_->SetLetterbox(box);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect area{box.x, box.y, box.w, box.h};
    SDL_RenderSetClipRect(renderer_, &area);
}

// Converts a window position to screen pixels with a bottom-left origin. The letterbox is fitted
// afresh from the current sizes, so the answer follows a resize even before the next frame is
// drawn.
Vec2 RenderModule::WindowToScreen(float x, float y) const {
    float px = x, py = y;
    if (window_ != nullptr && renderer_ != nullptr) {
        // Window points become output pixels (they differ on high-density displays).
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        if (ww > 0 && wh > 0) {
            // Example: a window 500 points wide with an output of 1000 pixels turns x 100 into
            // 200. A window of zero size skips this and so avoids dividing by zero.
            px = x * static_cast<float>(ow) / static_cast<float>(ww);
            py = y * static_cast<float>(oh) / static_cast<float>(wh);
        }
        const Letterbox box = Letterbox::Fit(options_.width, options_.height, ow, oh);
        return Painter::TargetToScreen(box, options_.height, px, py);
    }
    // With no window the position already counts as target pixels.
    return Painter::TargetToScreen(painter_->letterbox(), options_.height, px, py);
}

void RenderModule::DrawWorld(const Camera& camera) {
    std::vector<WorldItem> items;
    items.reserve(SpriteRenderer::All().size());
    for (SpriteRenderer* r : SpriteRenderer::All()) {
        // The sprite test also protects the drawing loop below, which dereferences the sprite
        // without checking it.
        if (!r->sprite || !r->isActiveAndEnabled() || r->color.a <= 0.0f) continue;
        items.push_back({r->sortingOrder, r->transform().position().z, r->sequence(), r, nullptr});
    }
    std::vector<WorldDrawItem> others;
    for (const DrawableKind* kind : DrawableKinds()) kind->CollectWorldItems(others);
    for (const WorldDrawItem& o : others)
        items.push_back({o.order, o.z, o.sequence, nullptr, o.drawable});
    // Lower sorting order first; within one, farther (greater z) first; then creation order.
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        // Negating z puts the greater one first: at equal order, z 5 and z 2 compare as -5 and -2,
        // so z 5 is drawn first and lies underneath. The sequence settles ties, which std::sort
        // would otherwise leave in no fixed order.
        return std::make_tuple(a.order, -a.z, a.sequence) <
               std::make_tuple(b.order, -b.z, b.sequence);
    });
    const WorldView view{camera.transform().position(), camera.PixelsPerUnit(),
                         options_.width * 0.5f, options_.height * 0.5f};
    const float k = view.pixelsPerUnit;
    for (const WorldItem& item : items) {
        if (item.sprite != nullptr) {
            const SpriteRenderer& r = *item.sprite;
            const Sprite& sprite = *r.sprite.get();
            const Transform& t = r.transform();
            const Vec3 scale = t.drawnScale();
            // A negative scale mirrors the sprite, so it cancels a flip that is already set. The
            // sign is used up here, and the sizes below take the absolute scale.
            const bool flipX = r.flipX != (scale.x < 0.0f);
            const bool flipY = r.flipY != (scale.y < 0.0f);
            const float sx = std::fabs(scale.x) * k;
            const float sy = std::fabs(scale.y) * k;
            const Vec2 size = r.LocalSize();
            // Mirroring moves the pivot to the other side: 0.2 from the left becomes 0.8.
            const float px = flipX ? 1.0f - sprite.pivot.x : sprite.pivot.x;
            const float py = flipY ? 1.0f - sprite.pivot.y : sprite.pivot.y;
            const Vec2 pivot = view.ToScreen(t.position());
            // The rectangle is laid out so that the pivot falls on the object's position. Example:
            // pivot x 100, px 0.25, size 2 and sx 50 give a width of 100 and a left edge at 100 -
            // 25 = 75.
            const ScreenQuad quad{
                {pivot.x - px * size.x * sx, pivot.y - py * size.y * sy, size.x * sx, size.y * sy},
                pivot,
                t.eulerAngles().z};
            switch (r.drawMode) {
                case SpriteDrawMode::Simple:
                    painter_->DrawSprite(sprite, sprite.rect, quad, r.color, flipX, flipY);
                    break;
                case SpriteDrawMode::Sliced:
                    // Dividing by the sprite's own density gives screen pixels per sprite pixel:
                    // at 50 pixels per unit, scale 2 and a sprite of 100 pixels per unit, the
                    // borders are drawn at 100 / 100 = 1.
                    painter_->DrawSliced(sprite, quad, r.color, sx / sprite.pixelsPerUnit);
                    break;
                case SpriteDrawMode::Tiled: {
                    // One tile is the sprite's natural world size under the object's scale, while
                    // the quad comes from LocalSize.
                    const Vec2 tile = sprite.worldSize();
                    painter_->DrawTiled(sprite, quad, r.color, {tile.x * sx, tile.y * sy});
                    break;
                }
            }
        } else {
            item.other->DrawInWorld(*painter_, view);
        }
    }
}

void RenderModule::DrawScreenLayers() {
    for (const DrawableKind* kind : DrawableKinds()) kind->DrawScreen(*painter_);
}

SDL_Texture* RenderModule::TextureOf(const std::shared_ptr<const SpriteTexture>& texture) {
    if (!texture || renderer_ == nullptr) return nullptr;
    auto it = textures_.find(texture.get());
    if (it != textures_.end()) return it->second.second;
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer_, texture->surface());
    if (made == nullptr) {
        Log::Error("Cannot make a texture of '" + texture->file() + "': " + SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    }
    // A failed texture is stored as null too, so the error is logged once and later calls return
    // null straight away. The entry gets the shared pointer along with the texture, since the key
    // is just the address.
    textures_.emplace(texture.get(), std::make_pair(texture, made));
    return made;
}

TTF_Font* RenderModule::FontOf(const std::string& path, int pixelSize) {
    // Clamped before the key is built, so sizes 0 and -3 share the entry for size 1.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Error(std::string("Cannot start the font library: ") + TTF_GetError());
    }
    TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
    if (opened == nullptr) Log::Error("Cannot open font '" + path + "': " + TTF_GetError());
    // Null is kept as well, so a font that cannot be opened is neither retried nor logged again.
    fonts_[key] = opened;
    return opened;
}

// The texture stays the module's property: it is valid until it is replaced, its owner is
// destroyed or the module goes away.
SDL_Texture* RenderModule::CachedTexture(const Behaviour& owner) const {
    auto it = ownedTextures_.find(owner.InstanceId());
    return it == ownedTextures_.end() ? nullptr : it->second;
}

// Hands TEXTURE over to the module, which destroys the one it replaces. Null drops the owner's
// entry, and does nothing when there is none.
void RenderModule::SetCachedTexture(const Behaviour& owner, SDL_Texture* texture) {
    auto it = ownedTextures_.find(owner.InstanceId());
    if (it != ownedTextures_.end()) {
        // Storing the same texture again must not destroy it, as the entry would then point at
        // freed memory.
        if (it->second != texture) SDL_DestroyTexture(it->second);
        if (texture == nullptr) {
            ownedTextures_.erase(it);
            return;
        }
        it->second = texture;
        return;
    }
    if (texture != nullptr) ownedTextures_.emplace(owner.InstanceId(), texture);
}

}  // namespace engine
