#include "engine/input/InputModule.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace engine {
namespace {

// How many frames a scripted shake lasts, and how hard it shakes (in g).
constexpr int kShakeFrames = 10;
constexpr float kShakeStrength = 3.0f;

// A press that moves further than this (a fraction of the screen width) is a drag, not a tap.
constexpr float kDragThreshold = 0.02f;

// Whether a player could press B now: it acts on a click, and it is not in a subtree that is
// see-through for pointers or fully transparent (a hidden dialog keeps its buttons
// interactable, but nobody can see or reach them).
bool Pressable(const Button& b) {
    return b.IsInteractable() && CanvasGroup::BlocksRaycastsOf(b.entity()) &&
           CanvasGroup::AlphaOf(b.entity()) > 0.0f;
}

}  // namespace

InputModule& InputModule::Install(World& world) {
    return *world.AddModule(std::make_unique<InputModule>());
}

InputModule::InputModule() = default;

InputModule::~InputModule() = default;

void InputModule::Input() {
    mouseDown_ = false;
    mouseUp_ = false;
    backThisFrame_ = false;
    for (bool& k : keysDown_) k = false;
    touchCount_ = static_cast<int>(fingers_.size());

    if (shakeFramesLeft_ > 0) {
        const float side = (shakeFramesLeft_ % 2 == 0) ? kShakeStrength : -kShakeStrength;
        acceleration_ = {side, restAcceleration_.y, restAcceleration_.z};
        --shakeFramesLeft_;
    } else {
        acceleration_ = restAcceleration_;
    }

    if (World::Exists() && World::Get().focusFrozen()) {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) ReadWhileFrozen();
        return;  // injected actions wait for the frame that runs
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) ReadSdlEvents();
    ApplyPending();
}

void InputModule::ApplyPending() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& action : pending) action();
}

// ---------------------------------------------------------------- injected actions

void InputModule::Tap(Vec2 screen) {
    pending_.push_back([this, screen] { PointerTap(screen); });
}

void InputModule::Tap() {
    pending_.push_back([this] {
        Vec2 at{Screen::width() * 0.5f, Screen::height() * 0.5f};
        if (Button* control = UIEventSystem::TapControl()) {
            if (auto* rt = control->GetBehaviour<RectTransform>()) {
                const auto corners = rt->worldCorners();
                at = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
            }
        }
        PointerTap(at);
    });
}

void InputModule::Click(const std::string& entityName) {
    pending_.push_back([this, entityName] {
        const std::string problem = WhyNotClickable(entityName);
        if (!problem.empty()) {
            Log::Error("Click: " + problem);
            return;
        }
        for (Button* b : World::Get().FindObjectsOfType<Button>(true)) {
            if (b->entity().name() == entityName && Pressable(*b)) {
                b->Click();
                return;
            }
        }
    });
}

std::string InputModule::WhyNotClickable(const std::string& entityName) const {
    if (!World::Exists()) return "no world";
    bool named = false;
    for (Button* b : World::Get().FindObjectsOfType<Button>(true)) {
        if (b->entity().name() != entityName) continue;
        if (Pressable(*b)) return "";
        named = true;
    }
    return named ? "button '" + entityName + "' is not active and interactable"
                 : "no button named '" + entityName + "'";
}

void InputModule::Drag(float items) {
    pending_.push_back([this, items] {
        if (Covered()) {
            Log::Info("Drag: covered by an overlay");
        } else if (dragHandler_) {
            dragHandler_(items);
        } else {
            Log::Info("Drag: nothing receives drags");
        }
    });
}

void InputModule::Back() {
    pending_.push_back([this] { RaiseBack(); });
}

void InputModule::Shake() {
    pending_.push_back([this] {
        shakeFramesLeft_ = kShakeFrames;
        acceleration_ = {kShakeStrength, restAcceleration_.y, restAcceleration_.z};
    });
}

void InputModule::Pause() {
    pending_.push_back([] {
        if (World::Exists()) World::Get().SetApplicationPaused(true);
    });
}

void InputModule::Resume() {
    pending_.push_back([] {
        if (World::Exists()) World::Get().SetApplicationPaused(false);
    });
}

void InputModule::SetDragHandler(std::function<void(float)> handler, float pixelsPerItem) {
    dragHandler_ = std::move(handler);
    pixelsPerItem_ = pixelsPerItem > 0.0f ? pixelsPerItem : 200.0f;
}

// ---------------------------------------------------------------- the pointer

Button* InputModule::PointerPress(Vec2 screen) {
    mouseDown_ = true;
    mouseHeld_ = true;
    mousePosition_ = screen;
    pressStart_ = screen;
    lastDragPoint_ = screen;
    dragging_ = false;
    Button* button = UIEventSystem::ButtonAt(screen);
    pressedButton_.Reset(button);
    if (button != nullptr) button->Press();
    return button;
}

void InputModule::PointerMove(Vec2 screen) {
    mousePosition_ = screen;
    if (!mouseHeld_) return;
    if (!dragging_ && std::fabs(screen.x - pressStart_.x) > kDragThreshold * Screen::width())
        dragging_ = true;
    if (dragging_ && dragHandler_ && !Covered()) {
        const float items = (screen.x - lastDragPoint_.x) / pixelsPerItem_;
        lastDragPoint_ = screen;
        if (items != 0.0f) dragHandler_(items);
    }
}

void InputModule::PointerRelease(Vec2 screen, std::optional<const Button*> hit) {
    mouseUp_ = true;
    mouseHeld_ = false;
    mousePosition_ = screen;
    // A click is a press and a release on the same button without a drag in between.
    auto* pressed = dynamic_cast<Button*>(pressedButton_.get());
    pressedButton_.Reset();
    if (pressed == nullptr) return;
    pressed->Release();
    if (dragging_) return;
    const Button* now = hit ? *hit : UIEventSystem::ButtonAt(screen);
    if (now == pressed) pressed->Click();
}

// Between the press and the release of a tap only the pressed look runs, and it only starts
// tweens, which move nothing before the tween phase: what the press hit is what the release
// would hit, so the UI is hit-tested once.
void InputModule::PointerTap(Vec2 screen) {
    const Button* hit = PointerPress(screen);
    touchCount_ = std::max(touchCount_, 1);
    PointerRelease(screen, hit);
}

void InputModule::RaiseBack() {
    if (overlayTakesBack_ && overlayTakesBack_()) return;
    backThisFrame_ = true;
    backEvent.Raise(this, BackEventArgs{});
}

void InputModule::KeyPressed(Key key) {
    keysDown_[static_cast<int>(key)] = true;
    keysHeld_[static_cast<int>(key)] = true;
    switch (key) {
        case Key::Space:
        case Key::Return:
            Tap();
            break;
        case Key::Escape:
        case Key::Back:
            RaiseBack();
            break;
        case Key::Left:
            Drag(1.0f);
            break;
        case Key::Right:
            Drag(-1.0f);
            break;
        default:
            break;
    }
}

Vec2 InputModule::WindowToScreen(float x, float y) const {
    // The render module knows where the letterboxed screen sits in the window now.
    if (const RenderModule* render = FindModule<RenderModule>())
        return render->WindowToScreen(x, y);
    return {x, static_cast<float>(Screen::height()) - y};
}

namespace {
bool MapKey(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_SPACE:
            key = Key::Space;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            key = Key::Return;
            return true;
        case SDLK_ESCAPE:
            key = Key::Escape;
            return true;
        case SDLK_AC_BACK:
            key = Key::Back;
            return true;
        case SDLK_LEFT:
            key = Key::Left;
            return true;
        case SDLK_RIGHT:
            key = Key::Right;
            return true;
        case SDLK_UP:
            key = Key::Up;
            return true;
        case SDLK_DOWN:
            key = Key::Down;
            return true;
        default:
            return false;
    }
}

void SetPaused(bool paused) {
    if (World::Exists() && World::Get().applicationPaused() != paused)
        World::Get().SetApplicationPaused(paused);
}
}  // namespace

// Pause and resume mean the app left the screen and came back: the window was minimised or
// hidden, then restored or shown. Focus alone only freezes the world.
void InputModule::WindowEvent(std::uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (World::Exists()) World::Get().SetFocusFrozen(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (World::Exists()) World::Get().SetFocusFrozen(false);
            break;
        default:
            break;
    }
}

// While frozen only window and quit events count; pointer and key events of an unfocused
// window are dropped. Once the focus is back the rest of the queue is left for the next frame.
void InputModule::ReadWhileFrozen() {
    SDL_Event e;
    while (World::Get().focusFrozen() && SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) {
            World::Get().Quit();
        } else if (e.type == SDL_WINDOWEVENT) {
            WindowEvent(e.window.event);
        } else if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
            SetPaused(e.type == SDL_APP_WILLENTERBACKGROUND);
        }
    }
}

void InputModule::ReadSdlEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                if (World::Exists()) World::Get().Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                WindowEvent(e.window.event);
                // Whatever follows a loss of focus waits in the queue for the focus to return.
                if (World::Exists() && World::Get().focusFrozen()) return;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    PointerPress(WindowToScreen(static_cast<float>(e.button.x),
                                                static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                PointerMove(
                    WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    PointerRelease(WindowToScreen(static_cast<float>(e.button.x),
                                                  static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                fingers_.insert(e.tfinger.fingerId);
                touchCount_ = std::max(touchCount_, static_cast<int>(fingers_.size()));
                break;
            case SDL_FINGERUP:
                fingers_.erase(e.tfinger.fingerId);
                break;
            case SDL_KEYDOWN: {
                Key key;
                if (e.key.repeat == 0 && MapKey(e.key.keysym.sym, key)) KeyPressed(key);
                break;
            }
            case SDL_KEYUP: {
                Key key;
                if (MapKey(e.key.keysym.sym, key)) keysHeld_[static_cast<int>(key)] = false;
                break;
            }
            default:
                break;
        }
    }
}

// ---------------------------------------------------------------- the polled view

namespace {
const InputModule* Module() {
    return FindModule<InputModule>();
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Module() != nullptr && Module()->mouseDown();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Module() != nullptr && (Module()->mouseHeld() || Module()->mouseDown());
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Module() != nullptr && Module()->mouseUp();
}
Vec3 Input::mousePosition() {
    return Module() != nullptr ? Vec3(Module()->mousePosition()) : Vec3{};
}
int Input::touchCount() {
    return Module() != nullptr ? Module()->touchCount() : 0;
}
bool Input::GetKeyDown(Key key) {
    return Module() != nullptr && Module()->keyDown(key);
}
bool Input::GetKey(Key key) {
    return Module() != nullptr && (Module()->keyHeld(key) || Module()->keyDown(key));
}
bool Input::backPressed() {
    return Module() != nullptr && Module()->backPressed();
}
Vec3 Input::acceleration() {
    return Module() != nullptr ? Module()->acceleration() : Vec3{0.0f, -1.0f, 0.0f};
}

}  // namespace engine
