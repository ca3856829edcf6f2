#include "engine/host/QuitConfirmation.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

// The name under which the confirmation holds the game still.
constexpr const char* kHolder = "quit confirmation";

struct State {
    Handle<Entity> root;
};

// The confirmation is the run's: a new world has none open.
State& Current() {
    return RunState<State>();
}

void OnClick(Entity& root, const std::string& name, std::function<void()> action) {
    Entity* entity = root.transform().FindInDescendants(name);
    Button* button = entity != nullptr ? entity->GetBehaviour<Button>() : nullptr;
    if (button == nullptr) {
        Log::Error("QuitConfirm: no button '" + name + "'");
        return;
    }
    button->onClick.AddListener(std::move(action));
}

}  // namespace

bool QuitConfirmation::IsOpen() {
    return static_cast<bool>(Current().root);
}

void QuitConfirmation::BackAction() {
    if (!World::Exists()) return;
    if (IsOpen()) {
        World::Get().Quit();
    } else {
        Open();
    }
}

void QuitConfirmation::Open() {
    if (IsOpen() || !World::Exists()) return;
    World& world = World::Get();
    auto tmpl = Assets::Get<Template>("QuitConfirm");
    Entity* root = tmpl ? world.Instantiate(*tmpl) : nullptr;
    if (root == nullptr) {
        // Without its picture the confirmation cannot be answered: the back action quits.
        Log::Error("QuitConfirm: the template cannot be read; quitting");
        world.Quit();
        return;
    }
    world.DontDestroyOnLoad(*root);
    State& state = Current();
    state.root = root;
    // The game stands still under it without its time scale being touched, so whatever the
    // game sets meanwhile (a Retry that ran when an ad closed) is what it runs at afterwards.
    world.SetTimeHeld(kHolder, true);
    OnClick(*root, "QuitConfirmQuit", [] {
        if (World::Exists()) World::Get().Quit();
    });
    OnClick(*root, "QuitConfirmKeep", [] { QuitConfirmation::Close(); });
}

void QuitConfirmation::Close() {
    State& state = Current();
    if (!state.root) return;
    if (World::Exists()) {
        World::Get().Destroy(state.root.get());
        World::Get().SetTimeHeld(kHolder, false);
    }
    state.root.Reset();
}

}  // namespace engine
