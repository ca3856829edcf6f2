// The render module owns the SDL window and renderer (or the offscreen target when
// headless) and draws, in the render phase: the world seen by the drawing camera
// (sprite renderers and the world items of every drawable kind, such as particle effects,
// sorted), then every kind's screen layer (the UI canvases). See engine/render/Drawable.h.
//
// Headless runs draw only when a screenshot is due (alwaysRender draws every frame, for
// benchmarks), so tests pay nothing for rendering.
//
//   auto& render = engine::RenderModule::Install(world, {.headless = true});
//   ...
//   render.SaveScreenshot("out.png", error);   // draws the current frame and writes a PNG
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/render/Painter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Camera;
class SpriteTexture;

struct RenderOptions {
    bool headless = true;
    // Headless: the offscreen target. Windowed: the logical 9:16 screen drawn letterboxed.
    int width = 540;
    int height = 960;
    // Windowed: the initial window size (resizable).
    int windowWidth = 450;
    int windowHeight = 800;
    std::string title = "Soary";
    bool alwaysRender = false;  // headless: draw every frame, not only for screenshots
    bool vsync = true;
};

class RenderModule final : public WorldModule {
  public:
    // Creates the module, adds it to WORLD, registers the sprite and font loaders and sets
    // the screen size. On failure to open a window it logs the SDL error and falls back
    // to the offscreen target.
    static RenderModule& Install(World& world, const RenderOptions& options = {});

    explicit RenderModule(const RenderOptions& options);
    ~RenderModule() override;

    void Render() override;
    void OnBehaviourDestroyed(Behaviour& behaviour) override;

    // Draws the current state now and writes it as a PNG. False (logged, ERROR says why) on
    // failure, a write cut short by a full disk included.
    bool SaveScreenshot(const std::string& path, std::string& error);
    // Writes a screenshot at the next render phase.
    void RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }
    // Draws everything into the target (and presents it when windowed and PRESENT).
    void DrawFrame(bool present = true);
    void SetAlwaysRender(bool always) { options_.alwaysRender = always; }
    bool alwaysRender() const { return options_.alwaysRender; }
    bool headless() const { return headless_; }
    int framesDrawn() const { return framesDrawn_; }

    int width() const { return options_.width; }
    int height() const { return options_.height; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Headless: the surface drawn into (none when windowed).
    SDL_Surface* target() const { return target_; }

    // The GPU (or software) texture of a sprite texture, made on first use.
    SDL_Texture* TextureOf(const std::shared_ptr<const SpriteTexture>& texture);
    // The font file at PATH opened at a pixel size, cached; none (logged once) when it
    // cannot be opened.
    TTF_Font* FontOf(const std::string& path, int pixelSize);
    // A cached texture that a behaviour owns (a text label's rendering), dropped with it.
    SDL_Texture* CachedTexture(const Behaviour& owner) const;
    void SetCachedTexture(const Behaviour& owner, SDL_Texture* texture);

    Painter& painter() { return *painter_; }

    // A point of the window (SDL's mouse coordinates, top-left origin) in screen pixels
    // (bottom-left origin), through the letterbox. Points in the bars fall outside the screen.
    Vec2 WindowToScreen(float x, float y) const;

  private:
    void FitWindow();
    void DrawWorld(const Camera& camera);
    void DrawScreenLayers();
    bool WriteScreenshot(const std::string& path, std::string& error);

    RenderOptions options_;
    bool headless_ = true;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::string pendingScreenshot_;
    int framesDrawn_ = 0;
    std::unordered_map<const SpriteTexture*,
                       std::pair<std::shared_ptr<const SpriteTexture>, SDL_Texture*>>
        textures_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::uint64_t, SDL_Texture*> ownedTextures_;
};

}  // namespace engine
