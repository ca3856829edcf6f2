// The input module runs in the frame's input phase. Windowed, it reads SDL's events:
// mouse and touch (taps and drags; clicks go to the UI), keys (Space/Enter tap the scene's
// tap control, Escape and the Android back key raise the back action, Left/Right drag by
// one item), minimising or hiding the window and the app lifecycle as pause and resume
// (World::SetApplicationPaused), a loss of window focus as a frozen world (World::SetFocusFrozen),
// and quit (World::Quit). Headless, nothing is read from SDL; the harness injects the same
// actions through the methods below, which all take effect in the next input phase (call
// them before World::Frame() for the frame they are due in).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class Button;

// The argument of the back event (it carries nothing).
struct BackEventArgs : EventArgs {};

class InputModule final : public WorldModule {
  public:
    static InputModule& Install(World& world);

    InputModule();
    ~InputModule() override;

    void Input() override;

    // --- injected actions (the harness's script commands) ---
    // A press and release at SCREEN in one frame; a UI button under it is clicked.
    void Tap(Vec2 screen);
    // A tap on the scene's tap control when it has one that nothing covers, or else at the
    // screen's centre.
    void Tap();
    // Clicks the Button on the entity named NAME when a player could press it: active,
    // interactable, and under no canvas group that lets pointers through or has alpha 0
    // (position and covering elements are not considered). Logs an error line otherwise.
    void Click(const std::string& entityName);
    // Why a click on NAME would not act now (no such button, inactive, not interactable,
    // hidden), or empty when it would.
    std::string WhyNotClickable(const std::string& entityName) const;
    // A horizontal drag of ITEMS carousel items (positive: the finger moves right).
    void Drag(float items);
    void Back();
    // A strong accelerometer sample for a few frames, then rest again.
    void Shake();
    void Pause();
    void Resume();

    // --- receivers ---
    // Drags go to one receiver (the skin carousel); PIXELSPERITEM converts pointer drags.
    void SetDragHandler(std::function<void(float items)> handler, float pixelsPerItem = 200.0f);
    void ClearDragHandler() { dragHandler_ = nullptr; }
    bool hasDragHandler() const { return static_cast<bool>(dragHandler_); }
    // What stands over the whole game (a full-screen ad, the quit confirmation), asked on each
    // back action and drag: TAKESBACK answers whether it took the back action itself (the back
    // event is then not raised); while COVERED answers true, drags reach no receiver.
    void SetOverlay(std::function<bool()> takesBack, std::function<bool()> covered) {
        overlayTakesBack_ = std::move(takesBack);
        overlayCovers_ = std::move(covered);
    }
    // Raised once per back action (sender: this module).
    EventHandler backEvent;

    // --- polled state (see Input) ---
    bool mouseDown() const { return mouseDown_; }
    bool mouseHeld() const { return mouseHeld_; }
    bool mouseUp() const { return mouseUp_; }
    Vec2 mousePosition() const { return mousePosition_; }
    int touchCount() const { return touchCount_; }
    bool keyDown(Key key) const { return keysDown_[static_cast<int>(key)]; }
    bool keyHeld(Key key) const { return keysHeld_[static_cast<int>(key)]; }
    bool backPressed() const { return backThisFrame_; }
    Vec3 acceleration() const { return acceleration_; }
    // Scripts may set the accelerometer directly (held until changed).
    void SetAcceleration(Vec3 a) {
        restAcceleration_ = a;
        acceleration_ = a;
    }

  private:
    void ReadSdlEvents();
    void ReadWhileFrozen();
    void WindowEvent(std::uint8_t event);
    void ApplyPending();
    // Answers the button the press went to (the hit), if any.
    Button* PointerPress(Vec2 screen);
    void PointerMove(Vec2 screen);
    // HIT: the button under SCREEN when the caller knows it; otherwise the UI is hit-tested.
    void PointerRelease(Vec2 screen, std::optional<const Button*> hit = std::nullopt);
    // A press and a release at SCREEN within one action.
    void PointerTap(Vec2 screen);
    void RaiseBack();
    void KeyPressed(Key key);
    Vec2 WindowToScreen(float x, float y) const;

    std::vector<std::function<void()>> pending_;
    std::function<void(float)> dragHandler_;
    std::function<bool()> overlayTakesBack_;
    std::function<bool()> overlayCovers_;
    bool Covered() const { return overlayCovers_ && overlayCovers_(); }
    float pixelsPerItem_ = 200.0f;

    bool mouseDown_ = false;
    bool mouseHeld_ = false;
    bool mouseUp_ = false;
    Vec2 mousePosition_;
    int touchCount_ = 0;
    std::set<std::int64_t> fingers_;
    bool keysDown_[static_cast<int>(Key::Count)] = {};
    bool keysHeld_[static_cast<int>(Key::Count)] = {};
    bool backThisFrame_ = false;

    // The press in progress: where it started, how far it moved, what it pressed.
    Handle<Object> pressedButton_;
    Vec2 pressStart_;
    Vec2 lastDragPoint_;
    bool dragging_ = false;

    Vec3 acceleration_{0.0f, -1.0f, 0.0f};
    Vec3 restAcceleration_{0.0f, -1.0f, 0.0f};
    int shakeFramesLeft_ = 0;
};

}  // namespace engine
