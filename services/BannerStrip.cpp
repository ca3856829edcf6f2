/*
 * Keeps one strip entity on screen while at least one banner key is held. Show and Hide edit the
 * run's key set, then Refresh creates or destroys the entity to match it.
 */
#include "services/BannerStrip.h"

#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace services {
namespace {

struct State {
    std::set<std::string> shown;
    engine::Handle<engine::Entity> strip;
};

// The strip is the run's: a new world shows none.
State& Current() {
    return engine::RunState<State>();
}

void Refresh() {
    State& state = Current();
    if (!engine::World::Exists()) return;
    engine::World& world = engine::World::Get();
    if (state.shown.empty()) {
        if (state.strip) world.Destroy(state.strip.get());
        state.strip.Reset();
        return;
    }
    // A second key, or the same key shown again, reuses the live strip.
    if (state.strip) return;
    auto tmpl = engine::Assets::Get<engine::Template>("BannerStrip");
    engine::Entity* strip = tmpl ? world.Instantiate(*tmpl) : nullptr;
    // The keys stay recorded, so a later Show or Hide that leaves a key in the set tries the
    // template again.
    if (strip == nullptr) {
        engine::Log::Error("BannerStrip: the template cannot be read");
        return;
    }
    world.DontDestroyOnLoad(*strip);
    state.strip = strip;
}

}  // namespace

void BannerStrip::Show(const std::string& key) {
    Current().shown.insert(key);
    Refresh();
}

void BannerStrip::Hide(const std::string& key) {
    Current().shown.erase(key);
    Refresh();
}

bool BannerStrip::IsShown() {
    return !Current().shown.empty();
}

void BannerStrip::Reset() {
    Current() = State{};
}

}  // namespace services
