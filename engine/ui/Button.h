// A clickable UI element. A click runs, in order, the scene's bindings and then the
// listeners that code added:
//   "onClick": [ {"target": {"ref": ...}, "op": "OnClickRetry"},
//                {"target": ..., "op": "SetIndexState", "arg": "1"} ]
// A binding's target is a behaviour (its VisitOperations names the operation) or an
// entity (the operation of the first behaviour on it that declares one of that name, or
// the entity's own "SetActive"). "arg" is text, read as the operation's argument type
// (int, float, bool "true"/"false", or string). A name that nothing declares is an error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace engine {

struct ButtonBinding {
    Handle<Object> target;  // "target": a behaviour or an entity of the same file
    std::string op;         // "op": the operation's name
    std::string arg;        // "arg": its argument, when it takes one

    void VisitFields(FieldVisitor& v);

  private:
    std::string expected_;  // what the target must be, for the loader's error message
};

// The click event: the scene's bindings plus code listeners.
class ClickEvent {
  public:
    std::vector<ButtonBinding> bindings;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Runs every binding, then every listener. False when a binding could not be run.
    bool Invoke() const;

  private:
    std::vector<std::function<void()>> listeners_;
};

class Button : public Behaviour {
    ENGINE_TYPE("Button")
  public:
    // --- fields (scene JSON) ---
    bool interactable = true;  // "interactable"
    ClickEvent onClick;        // "onClick": list of bindings
    // "tapControl": the scene's tap control, clicked by Space/Enter and by a tap without
    // a position when nothing covers it.
    bool tapControl = false;
    // "pressedScale": the pressed look, a quick scale-down to this share of the rest scale
    // while a pointer holds the button (1: no pressed look).
    float pressedScale = 0.9f;
    // "clickFeedback": whether the pressed look and the app-wide click answers apply (false
    // for a tap-anywhere area, whose tap is the game's own input).
    bool clickFeedback = true;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    void SetInteractable(bool i) { interactable = i; }
    // Whether a click would act now: active, enabled, interactable and every canvas group
    // above interactable.
    bool IsInteractable() const;
    // Clicks the button when it IsInteractable(); answers whether it did.
    bool Click();

    // The pressed look: a pointer went down on the button, or came up.
    void Press();
    void Release();
    bool pressed() const { return pressed_; }

    // Raised after every click of a button with clickFeedback (sender: the button), for
    // app-wide answers such as a click sound.
    static EventHandler& anyClick();

    // Checks every binding against its target's declared operations. ERROR names the
    // binding index and what was wrong.
    bool ValidateBindings(std::string& error) const;
    // Resolves one binding to a callable; none when the target or the operation is missing.
    static std::function<void()> Resolve(const ButtonBinding& binding, std::string& error);

  private:
    bool pressed_ = false;
    Vec3 restScale_{1.0f, 1.0f, 1.0f};
    TweenHandle pressTween_;
};

}  // namespace engine
