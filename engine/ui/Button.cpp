/*
 * Turns the text of a click binding, an operation name and an argument, into a callable by
 * matching it against what the target declares. Button::Resolve is the shared path: the target's
 * reference slot, ValidateBindings and ClickEvent::Invoke all go through it, and no resolved
 * callable is kept between clicks. A click passes IsInteractable first, then runs the bindings,
 * the code listeners and last the app-wide event. Press and Release drive the scale look apart
 * from that path, sharing pressed_, restScale_ and the tween handle.
 */
#include "engine/ui/Button.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {
constexpr float kPressSeconds = 0.06f;
}  // namespace

ENGINE_REGISTER(engine::Button);

namespace {

// The whole text must be the number: for "12px" parsing stops at the 'p', short of the end, and
// the answer is false. A value too large for int fails through r.ec.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // Text with no number in it fails here too: strtof then leaves end at the first character,
    // which is not the terminator.
    return end != nullptr && *end == '\0';
}
bool ParseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "1") {
        out = true;
        return true;
    }
    if (s == "false" || s == "0") {
        out = false;
        return true;
    }
    return false;
}

// Finds the operation NAME among a behaviour's declared ones and binds ARG to it. With
// several of one name, one taking no argument wins when ARG is empty, otherwise the first
// whose argument type reads ARG.
class OperationFinder final : public OperationVisitor {
  public:
    OperationFinder(const std::string& name, const std::string& arg) : name_(name), arg_(arg) {}

    void Op(std::string_view name, std::function<void()> call) override {
        if (name != name_) return;
        named_ = true;
        // With an argument given, an operation that takes none is only a stand-by: it is stored
        // while nothing else is, and exact_ stays false so that a later overload able to read the
        // argument replaces it.
        if (arg_.empty() || !call_) call_ = std::move(call), exact_ = arg_.empty();
    }
    void OpInt(std::string_view name, std::function<void(int)> call) override {
        int v = 0;
        const bool parsed = ParseInt(arg_, v);
        // The argument is parsed once, during the visit, and the value is captured by copy, so the
        // callable does not depend on the finder.
        Offer(name, parsed, [call, v] { call(v); });
    }
    void OpBool(std::string_view name, std::function<void(bool)> call) override {
        bool v = false;
        const bool parsed = ParseBool(arg_, v);
        Offer(name, parsed, [call, v] { call(v); });
    }
    void OpFloat(std::string_view name, std::function<void(float)> call) override {
        float v = 0.0f;
        const bool parsed = ParseFloat(arg_, v);
        Offer(name, parsed, [call, v] { call(v); });
    }
    void OpString(std::string_view name, std::function<void(const std::string&)> call) override {
        // Any text reads as a string, so for the argument "5" a string overload declared before an
        // int one is the one bound.
        Offer(name, true, [call, arg = arg_] { call(arg); });
    }

    bool named() const { return named_; }
    std::function<void()> call() const { return call_; }

  private:
    void Offer(std::string_view name, bool parsed, std::function<void()> bound) {
        if (name != name_) return;
        named_ = true;
        // Once exact_ is set, later overloads are ignored. With an empty argument only a string
        // overload gets past this line, and it leaves exact_ false so that an overload without an
        // argument can still take its place.
        if (exact_ || !parsed) return;
        if (!arg_.empty()) exact_ = true;
        call_ = std::move(bound);
    }
    // References, not copies: both strings must outlive the finder, which FindOperation keeps as a
    // local for one visit.
    const std::string& name_;
    const std::string& arg_;
    bool named_ = false;
    bool exact_ = false;
    std::function<void()> call_;
};

// The result is an empty function when no declared operation fits, which callers test as false.
// Nothing is run here.
std::function<void()> FindOperation(Behaviour& b, const std::string& op, const std::string& arg) {
    OperationFinder finder(op, arg);
    b.VisitOperations(finder);
    return finder.call();
}

}  // namespace

// The target's reference slot checks, when the loader resolves it, that the target declares
// the operation: a misspelt name stops the load with the binding's path.
void ButtonBinding::VisitFields(FieldVisitor& v) {
    v.Field("op", op);
    v.Field("arg", arg);
    // Built after op and arg have been visited, since it quotes both, and kept in a member because
    // the slot receives only a bare pointer to its characters.
    expected_ = "behaviour declaring the operation '" + op + "'" +
                (arg.empty() ? "" : " for the argument \"" + arg + "\"");
    v.Ref("target", RefSlot{[this]() -> Object* { return target.get(); },
                            [this](Object* o) {
                                // A null reference is accepted and clears the target; Resolve
                                // reports the unset target later.
                                if (o == nullptr) {
                                    target.Reset();
                                    return true;
                                }
                                // The candidate is tried on a separate binding, so a refused
                                // object leaves this binding's target as it was. Resolve only
                                // builds the callable, so the check does not run the operation.
                                ButtonBinding probe;
                                probe.target.Reset(o);
                                probe.op = op;
                                probe.arg = arg;
                                std::string error;
                                if (!Button::Resolve(probe, error)) return false;
                                target.Reset(o);
                                return true;
                            },
                            expected_.c_str()});
}

// A binding that cannot be resolved is logged by its index, counting from 0, and skipped; the
// bindings after it and the listeners still run, and the result is false.
bool ClickEvent::Invoke() const {
    bool ok = true;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        std::string error;
        auto call = Button::Resolve(bindings[i], error);
        if (!call) {
            Log::Error("onClick/" + std::to_string(i) + ": " + error);
            ok = false;
            continue;
        }
        // An operation that fails stops there, named with its behaviour, like any hook.
        if (auto* b = dynamic_cast<Behaviour*>(bindings[i].target.get())) {
            World::CallHook(*b, "onClick", call);
        } else {
            // An entity target has no behaviour to name in a failure, so its callable runs
            // directly.
            call();
        }
    }
    auto listeners = listeners_;  // a listener may add or remove listeners
    for (auto& l : listeners) l();
    return ok;
}

void Button::VisitFields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("onClick", onClick.bindings);
    v.Field("tapControl", tapControl);
    v.Field("pressedScale", pressedScale);
    v.Field("clickFeedback", clickFeedback);
}

void Button::Awake() {
    std::string error;
    // A bad binding is only logged and the button stays in use. ValidateBindings stops at the
    // first one, so later ones are not named here.
    if (!ValidateBindings(error)) Log::Error("Button '" + name() + "': " + error);
}

bool Button::IsInteractable() const {
    // The group check walks up the parents, so it comes last and is skipped when a cheaper test
    // has already failed.
    return isActiveAndEnabled() && !IsDestroying() && interactable &&
           CanvasGroup::InteractableOf(entity());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // The result of Invoke is dropped: Click answers whether the button accepted the click, not
    // whether each binding ran.
    onClick.Invoke();
    if (clickFeedback) anyClick().Raise(this, EventArgs{});
    return true;
}

// The listeners are the run's: a new world starts with none.
EventHandler& Button::anyClick() {
    struct AnyClick {
        EventHandler handler;
    };
    return RunState<AnyClick>().handler;
}

// The look runs on real time: buttons are pressed while the game's time stands still.
void Button::Press() {
    // Leaving here does not touch pressed_, so after a refused first press Release finds nothing
    // to undo.
    if (!clickFeedback || pressedScale == 1.0f || !IsInteractable()) return;
    if (!pressed_) restScale_ = transform().localScale();
    pressed_ = true;
    // The earlier tween is stopped first, otherwise two could drive the same scale at once.
    pressTween_.Kill();
    pressTween_ = Tween::Scale(entity(), restScale_ * pressedScale, kPressSeconds).SetUpdate(true);
}

void Button::Release() {
    // Only pressed_ is tested, not IsInteractable, so a button disabled while held still leaves
    // its pressed look.
    if (!pressed_) return;
    pressed_ = false;
    pressTween_.Kill();
    pressTween_ = Tween::Scale(entity(), restScale_, kPressSeconds).SetUpdate(true);
}

bool Button::ValidateBindings(std::string& error) const {
    for (std::size_t i = 0; i < onClick.bindings.size(); ++i) {
        std::string what;
        if (!Resolve(onClick.bindings[i], what)) {
            error = "onClick/" + std::to_string(i) + ": " + what;
            return false;
        }
    }
    return true;
}

// ERROR is written only when the result is empty. The target is tried as a behaviour first, then
// as an entity.
std::function<void()> Button::Resolve(const ButtonBinding& binding, std::string& error) {
    Object* target = binding.target.get();
    if (target == nullptr) {
        error = "the target of '" + binding.op + "' is not set (or is gone)";
        return nullptr;
    }
    if (binding.op.empty()) {
        error = "no operation named in \"op\"";
        return nullptr;
    }
    if (auto* b = dynamic_cast<Behaviour*>(target)) {
        if (auto call = FindOperation(*b, binding.op, binding.arg)) return call;
        error = std::string(b->TypeName()) + " on '" + b->name() + "' declares no operation '" +
                binding.op + "'" + (binding.arg.empty() ? "" : " taking \"" + binding.arg + "\"");
        return nullptr;
    }
    if (auto* e = dynamic_cast<Entity*>(target)) {
        bool active = false;
        // The entity's own SetActive comes before any behaviour's. An argument that is not a bool,
        // such as "yes", falls through to the behaviours, which may declare a SetActive of their
        // own.
        if (binding.op == "SetActive" && ParseBool(binding.arg, active)) {
            // The callable holds a handle and looks the entity up when run, so it does nothing if
            // the entity has gone in the meantime.
            Handle<Entity> handle(e);
            return [handle, active] {
                if (Entity* live = handle.get()) live->SetActive(active);
            };
        }
        // A behaviour that declares the name but cannot read the argument yields an empty function
        // and is passed over, so the search goes on to the next one.
        for (auto& b : e->behaviours()) {
            if (auto call = FindOperation(*b, binding.op, binding.arg)) return call;
        }
        error = "entity '" + e->name() + "' has no behaviour declaring the operation '" +
                binding.op + "'";
        return nullptr;
    }
    error = "the target of '" + binding.op + "' is neither an entity nor a behaviour";
    return nullptr;
}

}  // namespace engine
