// The windowed path, on SDL's offscreen video driver: the 9:16 screen letterboxed in a window
// of another shape, mouse clicks reaching the button drawn under them through the letterbox
// (also after a resize), clicks in the bars reaching nothing, keys as taps, back and carousel
// drags; minimise and restore as one pause and one resume, a loss of focus freezing the world
// without a pause; a full-screen ad that waits for its close button after a countdown, and
// whose closing click reaches nothing under it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdOverlay.h"

namespace {

using engine::Vec2;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Software drawing into the driver's own framebuffer: a GL context would load the
        // system's GL libraries, whose start-up allocations leak checkers report once they
        // are unloaded, and the window path under test is the same either way.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        world_ = std::make_unique<engine::World>(
            engine::WorldConfig{.headless = true, .assetsDir = SOARY_SOURCE_DIR "/assets"});
        render_ = &engine::RenderModule::Install(
            *world_, {.headless = false, .windowWidth = 700, .windowHeight = 600, .vsync = false});
        if (render_->headless()) GTEST_SKIP() << "no offscreen video driver here";
        input_ = &engine::InputModule::Install(*world_);
        auto* cam = world_->CreateEntity("Camera");
        cam->transform().SetPosition({0, 0, -10});
        camera_ = cam->AddBehaviour<engine::Camera>();
        camera_->backgroundColor = {0, 0, 1, 1};

        auto* canvas = world_->CreateEntity("Canvas");
        canvas->AddBehaviour<engine::Canvas>();
        button_ = AddButton(*canvas, "Corner", {330, 700}, false, corner_);
        AddButton(*canvas, "TapControl", {-300, -600}, true, taps_);
        world_->Frame();
    }

    void TearDown() override {
        world_.reset();
        unsetenv("SDL_VIDEODRIVER");
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }

    engine::Button* AddButton(engine::Entity& canvas, const char* name, Vec2 at, bool tapControl,
                              int& counter) {
        auto* e = world_->CreateEntity(name);
        e->transform().SetParent(&canvas.transform(), false);
        auto* rt = e->AddBehaviour<engine::RectTransform>();
        rt->SetSizeDelta({120, 120});
        rt->SetAnchoredPosition(at);
        e->AddBehaviour<engine::Image>();
        auto* b = e->AddBehaviour<engine::Button>();
        b->tapControl = tapControl;
        b->onClick.AddListener([&counter] { ++counter; });
        return b;
    }

    // The window point over the centre of BUTTON, through the letterbox as it is now.
    Vec2 WindowPointOf(const engine::Button& button) {
        const auto c = button.GetBehaviour<engine::RectTransform>()->worldCorners();
        const Vec2 screen{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
        const engine::Letterbox& box = render_->painter().letterbox();
        return {box.x + screen.x * box.scale, box.y + (960.0f - screen.y) * box.scale};
    }

    // A left button going down or up (TYPE) at a window point.
    void PushButton(Uint32 type, Vec2 window) {
        SDL_Event e{};
        e.button.windowID = SDL_GetWindowID(render_->window());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(window.x);
        e.button.y = static_cast<int>(window.y);
        e.type = type;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    void PushClick(Vec2 window) {
        PushButton(SDL_MOUSEBUTTONDOWN, window);
        PushButton(SDL_MOUSEBUTTONUP, window);
    }

    void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.key.windowID = SDL_GetWindowID(render_->window());
        e.key.keysym.sym = key;
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(render_->window());
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    // The drawn colour at a window pixel, read back from the renderer.
    Uint32 PixelAt(int x, int y) {
        Uint32 value = 0;
        const SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(render_->renderer(), &r, SDL_PIXELFORMAT_RGB888, &value, 4);
        return value & 0xFFFFFF;
    }

    std::unique_ptr<engine::World> world_;
    engine::RenderModule* render_ = nullptr;
    engine::InputModule* input_ = nullptr;
    engine::Camera* camera_ = nullptr;
    engine::Button* button_ = nullptr;
    int corner_ = 0;
    int taps_ = 0;
};

TEST_F(WindowTest, TheScreenIsLetterboxedAtNineBySixteen) {
    const engine::Letterbox& box = render_->painter().letterbox();
    // 700 x 600: the screen is 600 high and 337.5 (338) wide, centred, bars left and right.
    EXPECT_EQ(box.h, 600);
    EXPECT_EQ(box.w, 338);
    EXPECT_EQ(box.x, 181);
    EXPECT_EQ(box.y, 0);
    render_->DrawFrame(false);
    EXPECT_EQ(PixelAt(box.x + 5, 300), 0x0000FFu);  // the camera's blue
    EXPECT_EQ(PixelAt(box.x - 5, 300), 0x000000u);  // the bar stays black
    EXPECT_EQ(PixelAt(box.x + box.w + 4, 300), 0x000000u);
}

TEST_F(WindowTest, ClicksReachTheButtonUnderThemThroughTheLetterbox) {
    const struct { int width, height; } windows[] = {{700, 600}, {400, 900}, {450, 800}};
    int expected = 0;
    for (const auto& w : windows) {
        SDL_SetWindowSize(render_->window(), w.width, w.height);
        world_->Frame();  // draws: the letterbox follows the window
        PushClick(WindowPointOf(*button_));
        world_->Frame();
        EXPECT_EQ(corner_, ++expected) << w.width << " x " << w.height;
        EXPECT_EQ(taps_, 0);
    }
    // A click in the bar beside the screen reaches nothing.
    SDL_SetWindowSize(render_->window(), 700, 600);
    world_->Frame();
    PushClick({20, 300});
    world_->Frame();
    EXPECT_EQ(corner_, expected);
    EXPECT_EQ(taps_, 0);
}

TEST_F(WindowTest, KeysTapBackAndDrag) {
    int backs = 0;
    input_->backEvent.Subscribe([&](void*, const engine::EventArgs&) { ++backs; });
    std::vector<float> drags;
    input_->SetDragHandler([&](float items) { drags.push_back(items); });
    PushKey(SDLK_SPACE);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_AC_BACK);
    PushKey(SDLK_RIGHT);
    PushKey(SDLK_LEFT);
    world_->Frame();
    EXPECT_EQ(taps_, 2);
    EXPECT_EQ(corner_, 0);
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(drags, (std::vector<float>{-1.0f, 1.0f}));
}

TEST_F(WindowTest, AHeldButtonLooksPressedUntilItIsLetGo) {
    const Vec2 at = WindowPointOf(*button_);
    int anyClicks = 0;
    const int token = engine::Button::anyClick().Subscribe(
        [&anyClicks](void*, const engine::EventArgs&) { ++anyClicks; });
    auto push = [this, at](Uint32 type) { PushButton(type, at); };
    push(SDL_MOUSEBUTTONDOWN);
    for (int i = 0; i < 10; ++i) world_->Frame();
    EXPECT_NEAR(button_->transform().localScale().x, 0.9f, 1e-4) << "a quick scale-down";
    EXPECT_EQ(corner_, 0);
    push(SDL_MOUSEBUTTONUP);
    for (int i = 0; i < 10; ++i) world_->Frame();
    EXPECT_NEAR(button_->transform().localScale().x, 1.0f, 1e-4);
    EXPECT_EQ(corner_, 1);
    EXPECT_EQ(anyClicks, 1) << "the app hears every click (its click sound)";

    // A tap-anywhere area has neither the look nor the app-wide click.
    button_->clickFeedback = false;
    push(SDL_MOUSEBUTTONDOWN);
    for (int i = 0; i < 10; ++i) world_->Frame();
    EXPECT_FLOAT_EQ(button_->transform().localScale().x, 1.0f);
    push(SDL_MOUSEBUTTONUP);
    world_->Frame();
    EXPECT_EQ(corner_, 2);
    EXPECT_EQ(anyClicks, 1);
    engine::Button::anyClick().Unsubscribe(token);
}

// A tap settles its click on the one hit test of its press; a press and a release of the
// pointer are two moments, and the release asks again what lies under it.
TEST_F(WindowTest, AButtonThatMovesAwayWhileHeldIsNotClickedByTheRelease) {
    const Vec2 at = WindowPointOf(*button_);
    auto* rt = button_->GetBehaviour<engine::RectTransform>();
    const Vec2 home = rt->anchoredPosition();
    PushButton(SDL_MOUSEBUTTONDOWN, at);
    world_->Frame();
    EXPECT_TRUE(button_->pressed());
    rt->SetAnchoredPosition({home.x - 300, home.y});
    PushButton(SDL_MOUSEBUTTONUP, at);
    world_->Frame();
    EXPECT_FALSE(button_->pressed());
    EXPECT_EQ(corner_, 0) << "the release was not over the button";

    // Back in place, the same press and release click it.
    rt->SetAnchoredPosition(home);
    PushButton(SDL_MOUSEBUTTONDOWN, at);
    world_->Frame();
    PushButton(SDL_MOUSEBUTTONUP, at);
    world_->Frame();
    EXPECT_EQ(corner_, 1);
}

class PauseCounter : public engine::Behaviour {
    ENGINE_TYPE("Test.PauseCounter")
  public:
    void OnApplicationPause(bool paused) override { (paused ? pauses : resumes)++; }
    int pauses = 0;
    int resumes = 0;
};
ENGINE_REGISTER(PauseCounter);

TEST_F(WindowTest, ALossOfFocusFreezesTheWorldWithoutAPause) {
    auto* counter = world_->CreateEntity("Counter")->AddBehaviour<PauseCounter>();
    world_->Frame();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    world_->Frame();
    const auto frozenAt = world_->frameCount();
    const double timeAt = world_->realTime();
    PushClick(WindowPointOf(*button_));  // a click on the unfocused window is dropped
    for (int i = 0; i < 30; ++i) world_->Frame();
    EXPECT_TRUE(world_->focusFrozen());
    EXPECT_EQ(world_->frameCount(), frozenAt) << "no frame advances";
    EXPECT_EQ(world_->realTime(), timeAt);
    EXPECT_FALSE(world_->applicationPaused());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    world_->Frame();
    EXPECT_FALSE(world_->focusFrozen());
    EXPECT_EQ(world_->frameCount(), frozenAt + 1);
    EXPECT_EQ(counter->pauses, 0);
    EXPECT_EQ(counter->resumes, 0);
    EXPECT_EQ(corner_, 0);
}

TEST_F(WindowTest, MinimiseAndRestoreGiveExactlyOnePauseAndOneResume) {
    auto* counter = world_->CreateEntity("Counter")->AddBehaviour<PauseCounter>();
    world_->Frame();
    // A window manager sends focus, minimise and hide events together, in its own order.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    for (int i = 0; i < 5; ++i) world_->Frame();
    EXPECT_TRUE(world_->applicationPaused());
    EXPECT_EQ(counter->pauses, 1);
    PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    for (int i = 0; i < 5; ++i) world_->Frame();
    EXPECT_FALSE(world_->applicationPaused());
    EXPECT_FALSE(world_->focusFrozen());
    EXPECT_EQ(counter->pauses, 1);
    EXPECT_EQ(counter->resumes, 1);
}

TEST_F(WindowTest, AnAdWaitsForItsCloseAfterACountdownAndTheClosingClickReachesNothingElse) {
    // A button of the game right under the ad's close button.
    int under = 0;
    auto* canvas = world_->FindEntity("Canvas");
    engine::Button* underButton = AddButton(*canvas, "Under", {-440, 860}, false, under);
    int closes = 0;
    services::AdOverlay::Open("mediation", "interstitial", 1.0, [&closes] { ++closes; });
    world_->Frame();
    engine::Entity* close = world_->FindEntity("AdClose");
    ASSERT_NE(close, nullptr);
    auto countdown = [this] {
        return world_->FindEntity("AdCountdownText")->GetBehaviour<engine::Text>()->text;
    };
    EXPECT_FALSE(close->activeSelf()) << "no close button during the countdown";
    EXPECT_EQ(countdown(), "3");
    for (int i = 0; i < 70; ++i) world_->Frame();
    EXPECT_EQ(countdown(), "2");
    for (int i = 0; i < 120; ++i) world_->Frame();
    EXPECT_TRUE(close->activeSelf());
    EXPECT_FALSE(world_->FindEntity("AdCountdown")->activeSelf());
    for (int i = 0; i < 600; ++i) world_->Frame();  // ten seconds past its show time
    EXPECT_TRUE(services::AdOverlay::IsOpen()) << "a windowed ad waits for its close";
    EXPECT_EQ(closes, 0);

    const Vec2 at = WindowPointOf(*close->GetBehaviour<engine::Button>());
    EXPECT_NEAR(at.x, WindowPointOf(*underButton).x, 2.0f) << "the close lies over the button";
    EXPECT_NEAR(at.y, WindowPointOf(*underButton).y, 2.0f);
    PushClick(at);
    world_->Frame();
    world_->Frame();
    EXPECT_FALSE(services::AdOverlay::IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(under, 0) << "the closing click reached the game";
}

}  // namespace

TEST_F(WindowTest, EscapeUnderAShownAdIsTheAdsAndTheGameStandsStillUntilItCloses) {
    // As the app wires it: a shown ad takes the back action first.
    input_->SetOverlay([] { return services::AdOverlay::TakeBack(); },
                       [] { return services::AdOverlay::IsOpen(); });
    int backs = 0;
    input_->backEvent.Subscribe([&](void*, const engine::EventArgs&) { ++backs; });
    world_->SetTimeScale(0.5f);
    int closes = 0;
    services::AdOverlay::Open("adnetwork", "app_open", 1.0, [&closes] { ++closes; });
    world_->Frame();
    const double heldAt = world_->gameTime();
    EXPECT_TRUE(world_->timeHeld());

    PushKey(SDLK_ESCAPE);  // during the countdown: ignored
    world_->Frame();
    EXPECT_TRUE(services::AdOverlay::IsOpen());
    EXPECT_EQ(backs, 0) << "the back action reached the game under the ad";
    for (int i = 0; i < 200; ++i) world_->Frame();
    EXPECT_EQ(world_->gameTime(), heldAt) << "the game ran under the ad";
    EXPECT_FLOAT_EQ(world_->timeScale(), 0.5f) << "the game's time scale is its own";

    PushKey(SDLK_ESCAPE);  // the close button shows: back closes the ad, and only the ad
    world_->Frame();
    EXPECT_FALSE(services::AdOverlay::IsOpen());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(world_->timeHeld());
    world_->Frame();
    EXPECT_GT(world_->gameTime(), heldAt) << "the game goes on at its own time scale";

    PushKey(SDLK_ESCAPE);  // no ad: the game's back action again
    world_->Frame();
    EXPECT_EQ(backs, 1);
}
