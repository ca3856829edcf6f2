// A headless 540 x 960 world with the render module and an orthographic camera showing five
// units above and below the centre (96 screen pixels per unit), and a reader of drawn pixels.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

namespace render_test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The pixel at (X, Y) of S, Y counted from the top.
inline Rgb PixelOf(SDL_Surface* s, int x, int y) {
    Uint32 value = 0;
    SDL_LockSurface(s);
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

class RenderFixture : public ::testing::Test {
  protected:
    explicit RenderFixture(engine::Color background)
        : world_(engine::WorldConfig{.headless = true, .assetsDir = SOARY_SOURCE_DIR "/assets"}) {
        render_ =
            &engine::RenderModule::Install(world_, {.headless = true, .width = 540, .height = 960});
        auto* cam = world_.CreateEntity("Camera");
        cam->transform().SetPosition({0, 0, -10});
        camera_ = cam->AddBehaviour<engine::Camera>();
        camera_->orthographicSize = 5.0f;  // 96 screen pixels per unit
        camera_->backgroundColor = background;
    }

    engine::World world_;
    engine::RenderModule* render_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

}  // namespace render_test
