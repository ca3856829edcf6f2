// One frame of 500 moving sprites, 50 of them on Box2D bodies, drawn offscreen at 540x960:
// through the engine (world frame: physics module, behaviours, sorted sprite drawing) against
// the same moving, stepping and drawing done with raw SDL2 and Box2D calls. The interleaved
// benchmark reports the ratio (goal: the engine costs at most 1.2 times the raw libraries).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"

namespace {

constexpr int kSprites = 500;
constexpr int kBodies = 50;
constexpr int kWidth = 540;
constexpr int kHeight = 960;
// An orthographic size of 5 is half the view's height, so 10 units fill 960 pixels: 96 pixels per
// unit.
constexpr float kPixelsPerUnit = kHeight / 10.0f;  // camera size 5
constexpr float kDt = 1.0f / 60.0f;
constexpr const char* kSprite = "bird_0_0";

// Where sprite I starts and how fast it drifts.
void Layout(int i, float& x, float& y, float& speed) {
    // 37 and 53 share no factor with 100, so each run of 100 sprites uses every one of the 100
    // steps once on both axes. Sprite 3 gets remainders 11 and 59, so it starts at (-1.95, 0.81)
    // with speed 1.25. Places repeat after 100 sprites, but those sharing a place have different
    // speeds.
    x = -2.5f + 5.0f * static_cast<float>((i * 37) % 100) / 100.0f;
    y = -4.5f + 9.0f * static_cast<float>((i * 53) % 100) / 100.0f;
    speed = 0.5f + static_cast<float>(i % 7) * 0.25f;
}

// Wraps by subtracting the full 6 units, which keeps the overshoot: 3.01 becomes -2.99. The top
// speed of 2 moves a sprite only 0.033 units a step, so one subtraction is enough. Both variants
// use this function with the fixed kDt, so their sprites drift alike.
float Drift(float x, float speed) {
    x += speed * kDt;
    return x > 3.0f ? x - 6.0f : x;
}

// ---------------------------------------------------------------- the engine

class BenchDrift : public engine::Behaviour {
    ENGINE_TYPE("BenchRenderDrift")

  public:
    float speed = 1.0f;
    void Update() override {
        engine::Vec3 p = transform().localPosition();
        p.x = Drift(p.x, speed);
        transform().SetLocalPosition(p);
    }
};

// RawScene rebuilds this scene by hand. A change to the counts, sizes, ground or layout here has
// to be made there too, or the ratio compares different work.
std::unique_ptr<engine::World> MakeEngineWorld() {
    engine::Log::SetConsole(false);
    auto world = std::make_unique<engine::World>(
        engine::WorldConfig{.headless = true, .assetsDir = SOARY_SOURCE_DIR "/assets"});
    engine::PhysicsModule::Install(*world);
    auto& render = engine::RenderModule::Install(
        *world, {.headless = true, .width = kWidth, .height = kHeight});
    // Drawing is part of what is compared, so frames are rendered although the world is headless.
    render.SetAlwaysRender(true);
    std::string error;
    world->LoadSceneFromJson("Bench", engine::Json{{"entities", engine::Json::array()}}, error);
    auto* cam = world->CreateEntity("Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddBehaviour<engine::Camera>()->orthographicSize = 5.0f;
    auto* ground = world->CreateEntity("Ground");
    // The ground is 1 unit high, so its top lies at -5, the lower edge of the view.
    ground->transform().SetPosition({0, -5.5f, 0});
    auto* groundBody = ground->AddBehaviour<engine::Rigidbody2D>();
    groundBody->SetBodyType(engine::RigidbodyType2D::Static);
    ground->AddBehaviour<engine::BoxCollider2D>()->SetSize({20, 1});
    const auto sprite = engine::Assets::Ref<engine::Sprite>(kSprite);
    for (int i = 0; i < kSprites; ++i) {
        float x, y, speed;
        Layout(i, x, y, speed);
        auto* e = world->CreateEntity("Sprite");
        e->transform().SetPosition({x, y, 0});
        auto* r = e->AddBehaviour<engine::SpriteRenderer>();
        r->sprite = sprite;
        // A sprite is moved either by its body or by the drift, not by both. The first 50 leave
        // their layout speed unused.
        if (i < kBodies) {
            e->AddBehaviour<engine::Rigidbody2D>();
            e->AddBehaviour<engine::CircleCollider2D>()->SetRadius(0.25f);
        } else {
            e->AddBehaviour<BenchDrift>()->speed = speed;
        }
    }
    world->Frame();
    return world;
}

// ---------------------------------------------------------------- the raw libraries

struct RawScene {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    float w = 0, h = 0, pivotX = 0.5f, pivotY = 0.5f;
    b2World physics{b2Vec2(0.0f, -9.81f)};
    // The b2World owns the bodies; these pointers are valid as long as physics is.
    std::vector<b2Body*> bodies;
    // Indexed by sprite. For the first 50, x and y hold only the starting place, since their live
    // pose is read from the body.
    std::vector<float> x, y, speed;

    RawScene() {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // The software renderer draws straight into the target surface, so no window is needed.
        renderer = SDL_CreateSoftwareRenderer(target);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        const std::string path =
            std::string(SOARY_SOURCE_DIR) + "/assets/sprites/" + kSprite + ".png";
        SDL_Surface* image = IMG_Load(path.c_str());
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(image);
        texture = SDL_CreateTextureFromSurface(renderer, rgba);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // The size has to be read before the surface is freed below. The texture holds its own
        // copy of the pixels.
        source = {0, 0, rgba->w, rgba->h};
        const float ppu = 200.0f;  // as in the sprite manifest
        // From image pixels to units to screen pixels: an image 100 pixels wide is 0.5 units, or
        // 48 pixels on screen.
        w = rgba->w / ppu * kPixelsPerUnit;
        h = rgba->h / ppu * kPixelsPerUnit;
        pivotY = 0.4f;
        SDL_FreeSurface(rgba);

        b2BodyDef groundDef;
        groundDef.position.Set(0.0f, -5.5f);
        b2Body* ground = physics.CreateBody(&groundDef);
        b2PolygonShape box;
        // Half extents again: this is the same 20 x 1 ground as in the engine scene.
        box.SetAsBox(10.0f, 0.5f);
        ground->CreateFixture(&box, 0.0f);
        for (int i = 0; i < kSprites; ++i) {
            float px, py, s;
            Layout(i, px, py, s);
            x.push_back(px);
            y.push_back(py);
            speed.push_back(s);
            if (i < kBodies) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.position.Set(px, py);
                b2Body* body = physics.CreateBody(&def);
                b2CircleShape circle;
                circle.m_radius = 0.25f;
                b2FixtureDef fixture;
                fixture.shape = &circle;
                fixture.density = 1.0f;
                body->CreateFixture(&fixture);
                bodies.push_back(body);
            }
        }
    }
    ~RawScene() {
        // Destroyed in reverse order of creation: the texture belongs to the renderer, which in
        // turn draws into the target surface.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }

    void Frame() {
        for (int i = kBodies; i < kSprites; ++i) x[i] = Drift(x[i], speed[i]);
        physics.Step(kDt, 8, 3);
        SDL_SetRenderDrawColor(renderer, 48, 77, 120, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < kSprites; ++i) {
            float px = x[i], py = y[i], angle = 0.0f;
            if (i < kBodies) {
                const b2Vec2 p = bodies[i]->GetPosition();
                px = p.x;
                py = p.y;
                // Box2D gives radians and SDL takes degrees.
                angle = bodies[i]->GetAngle() * 57.29578f;
            }
            // The world's origin is the middle of the screen and y is flipped, because SDL counts
            // it downwards. The point (1, 2) lands on pixel (366, 288).
            const float sx = px * kPixelsPerUnit + kWidth * 0.5f;
            const float sy = kHeight * 0.5f - py * kPixelsPerUnit;
            // SDL wants the top left corner. The pivot's height is measured from the bottom, so it
            // lies 1 - 0.4 = 0.6 of the height below the top.
            const SDL_FRect dst{sx - pivotX * w, sy - (1.0f - pivotY) * h, w, h};
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            // Sprites that are not rotated take the plain copy. For the others the angle is
            // negated, because SDL turns clockwise and Box2D counterclockwise, and the centre is
            // given relative to the destination's corner.
            if (std::fabs(angle) > 1e-4f) {
                const SDL_FPoint center{pivotX * w, (1.0f - pivotY) * h};
                SDL_RenderCopyExF(renderer, texture, &source, &dst, -angle, &center, SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(renderer, texture, &source, &dst);
            }
        }
    }
};

void BM_EngineFrame(benchmark::State& state) {
    auto world = MakeEngineWorld();
    for (auto _ : state) world->Frame();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_RawFrame(benchmark::State& state) {
    RawScene raw;
    for (auto _ : state) raw.Frame();
}
BENCHMARK(BM_RawFrame)->Unit(benchmark::kMillisecond);

// Both frames in turn, timed apart, so that both see the same machine load.
void BM_EngineOverRaw(benchmark::State& state) {
    auto world = MakeEngineWorld();
    RawScene raw;
    double engineSeconds = 0.0;
    double rawSeconds = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto a = Clock::now();
        world->Frame();
        // This reading ends the engine's share and starts the raw one, so no time falls between
        // them.
        const auto b = Clock::now();
        raw.Frame();
        const auto c = Clock::now();
        engineSeconds += std::chrono::duration<double>(b - a).count();
        rawSeconds += std::chrono::duration<double>(c - b).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1000.0;
    state.counters["raw_ms"] = rawSeconds / n * 1000.0;
    // A ratio of the summed times, so long frames weigh in fully: 2.4 ms against 2.0 ms gives 1.2.
    state.counters["ratio"] = rawSeconds > 0.0 ? engineSeconds / rawSeconds : 0.0;
}
BENCHMARK(BM_EngineOverRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
