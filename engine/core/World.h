// The world: loaded scenes, their entities and behaviours, the clocks and the frame loop.
//
// One frame, in this order (the app relies on it):
//   1. input                         (modules' Input)
//   2. scene loads due this frame    (entities built; creation step + enable)
//   3. start for new behaviours
//   4. fixed steps                   (modules' FixedStep: physics, then its buffered contacts)
//   5. update
//   6. routines waiting on time or next frame, and delayed calls
//   7. tweens                        (modules' Tweens)
//   8. late update
//   9. render                        (modules' Render)
//  10. end-of-frame routines
//  11. deferred destruction          (and scene unloads)
//  12. main-thread queue             (background completions, due timers)
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/EventLog.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace engine {

struct WorldConfig {
    bool headless = true;
    std::string assetsDir = "assets";
    std::uint64_t seed = 1;
    std::time_t startDate = 0;  // 0: 2026-01-01 12:00:00 local when headless, the clock otherwise
    float fixedDeltaTime = 1.0f / 60.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
};

// A part of the engine that takes a turn in the frame (physics, tweens, render, input).
class WorldModule {
  public:
    virtual ~WorldModule() = default;
    virtual void Input() {}
    virtual void FixedStep(float dt) { (void)dt; }
    virtual void Tweens() {}
    virtual void Render() {}
    // Told before an entity is freed, so the module drops what it keeps of it.
    virtual void OnEntityDestroyed(Entity& entity) { (void)entity; }
    virtual void OnBehaviourDestroyed(Behaviour& behaviour) { (void)behaviour; }
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world (the one made last and not yet freed). Inline: asked all over a frame.
    static World& Get() { return *current_; }
    static bool Exists() { return current_ != nullptr; }

    // --- the loop ---
    // Runs one frame. realDelta is the measured frame time (ignored when headless).
    void Frame(float realDelta = 0.0f);
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // True while the world is being torn down (its trees freed): modules skip user hooks.
    bool tearingDown() const { return tearingDown_; }
    bool headless() const { return config_.headless; }
    const WorldConfig& config() const { return config_; }
    // This world's random generator (seeded from the config); Random draws from it.
    RandomState& random() { return random_; }
    // The directory assets are read from (the config's, until a test points it elsewhere);
    // Assets reads the current world's.
    const std::string& assetsRoot() const { return assetsRoot_; }
    void SetAssetsRoot(std::string directory) { assetsRoot_ = std::move(directory); }
    // The frame phase running now, for tests of the order.
    const char* Phase() const { return phase_; }

    // --- clocks (see Time for the static view) ---
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float fixedDeltaTime() const { return config_.fixedDeltaTime; }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    std::int64_t frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    std::time_t Now() const;

    // --- scenes ---
    // The scene names of the build list (assets/scenes/build.json), first one opened first.
    const std::vector<std::string>& BuildList() const { return buildList_; }
    // Loads NAME additively: its entities exist from the next frame. False (logged) when
    // NAME is not in the build list.
    bool LoadSceneAdditive(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // Loaded scenes in load order (the scene that survives loads is not among them).
    Scene* SceneAt(int index) const { return scenes_[index].get(); }
    Scene* GetSceneByName(const std::string& name) const;
    Scene* dontDestroyScene() const { return dontDestroy_.get(); }
    // Moves ENTITY's root to the scene that survives loads.
    void DontDestroyOnLoad(Entity& entity);
    // Builds a scene now from parsed JSON (tests); errors as for files.
    Scene* LoadSceneFromJson(const std::string& name, const nlohmann::ordered_json& json,
                             std::string& error, const std::string& file = "<memory>");
    // The first error of a failed load; empty when every load succeeded.
    const std::string& loadError() const { return loadError_; }

    // --- entities ---
    // A new empty entity at the root of the first loaded scene (or under PARENT).
    Entity* CreateEntity(const std::string& name, Entity* parent = nullptr);
    // Clones a template or a live entity tree; references inside it are remapped to the copy.
    Entity* Instantiate(const Template& tmpl, Entity* parent = nullptr);
    Entity* Instantiate(const TemplateRef& tmpl, Entity* parent = nullptr);
    Entity* Instantiate(Entity& original, Entity* parent = nullptr);
    // Deferred to the end of the frame (with children); delay > 0 waits scaled seconds.
    void Destroy(Entity* entity, float delay = 0.0f);
    void Destroy(Behaviour* behaviour);
    int entityCount() const { return static_cast<int>(entityTotal_); }

    // The first active object of type T in the loaded scenes (or any, with includeInactive).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        // A type that no behaviour is stays absent until a behaviour of it is added.
        AbsentType* known = nullptr;
        for (AbsentType& a : absentTypes_) {
            if (a.type == &typeid(T)) known = &a;
        }
        if (known != nullptr && known->absent) return nullptr;
        bool any = false;
        for (Behaviour* b : behaviours_) {
            auto* t = b != nullptr ? As<T>(b) : nullptr;
            if (t == nullptr) continue;
            any = true;
            if (Findable(b, includeInactive)) return t;
        }
        if (any) return nullptr;
        if (known != nullptr) {
            known->absent = true;
        } else {
            absentTypes_.push_back(
                {&typeid(T), [](Behaviour& b) { return As<T>(&b) != nullptr; }, true});
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Behaviour* b : behaviours_) {
            if (!Findable(b, includeInactive)) continue;
            if (auto* t = As<T>(b)) out.push_back(t);
        }
        return out;
    }
    // Every behaviour of the loaded scenes and the surviving scene, in load and tree order.
    void ForEachBehaviour(const std::function<void(Behaviour&)>& fn) const;
    Entity* FindEntity(const std::string& name) const;

    // --- the main-thread queue ---
    // Thread-safe: background work posts its completion here; runs at step 12.
    void Post(std::function<void()> fn);
    // Runs FN on the main thread once SECONDS of real time have passed (simulated headless).
    void PostAfterRealtime(double seconds, std::function<void()> fn);

    // --- app pause and resume ---
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // A desktop window without focus freezes the world: a frame runs only its input phase
    // (which watches for the focus coming back) and nothing advances, not even the frame
    // count. It is not a pause: no pause hook runs.
    void SetFocusFrozen(bool frozen) { focusFrozen_ = frozen; }
    bool focusFrozen() const { return focusFrozen_; }
    // Something drawn over the whole game (a full-screen ad, the quit confirmation) holds the
    // game still while it is up: scaled time stands, as if the time scale were 0, but the time
    // scale the game set is left alone, so it is exactly as it was when the last holder lets go.
    // Real time, the frame count and the main-thread queue go on (the holder runs on them).
    void SetTimeHeld(const std::string& holder, bool held);
    bool timeHeld() const { return !timeHolders_.empty(); }

    // --- modules ---
    // Installing is explicit (app/Modules.cpp, test fixtures: M::Install(world)); finding a
    // module is a lookup with no side effect: FindModule<M>(world), or FindModule<M>() for the
    // current world.
    template <class M>
    M* AddModule(std::unique_ptr<M> module) {
        M* raw = module.get();
        modules_.push_back(std::move(module));
        foundModules_.clear();
        return raw;
    }
    template <class M>
    M* GetModule() const {
        // Game code looks its modules up many times a frame: the answer for each type is kept
        // (one slot per type, as for run state) until a module is added. A world being torn
        // down frees its modules one by one, so it always searches.
        static const std::size_t slot = NextModuleSlot();
        if (slot < foundModules_.size() && foundModules_[slot].known && !tearingDown_)
            return static_cast<M*>(foundModules_[slot].module);
        M* found = nullptr;
        for (auto& m : modules_) {
            if (auto* t = As<M>(m.get())) {
                found = t;
                break;
            }
        }
        if (!tearingDown_) {
            if (slot >= foundModules_.size()) foundModules_.resize(slot + 1);
            foundModules_[slot] = {static_cast<void*>(found), true};
        }
        return found;
    }

    // --- run state ---
    // What a part keeps for one run and no longer (the default ease, the screen size, the
    // SDK settings, the open ad overlays, the registered singletons): made on first use and
    // freed with the world, after its trees and modules, newest first. Two worlds never share
    // it and a new world starts clean. RunState<S>() reaches the current world's.
    template <class S>
    S& State() {
        static const std::size_t slot = NextStateSlot();
        if (slot < state_.size() && state_[slot]) return *static_cast<S*>(state_[slot].get());
        auto made = std::make_shared<S>();  // may itself reach other run state
        if (slot >= state_.size()) state_.resize(slot + 1);
        state_[slot] = made;
        stateOrder_.push_back(slot);
        return *made;
    }

    // --- state dump ---
    void AddDumpSection(const std::string& key, std::function<Json()> section);
    Json DumpState() const;

    // --- used by Behaviour and Entity ---
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Behaviour& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    void AddDelayedCall(Behaviour& owner, std::function<void()> call, float seconds,
                        const std::string& tag);
    void CancelDelayedCalls(const Behaviour& owner, const std::string* tag);
    bool HasDelayedCall(const Behaviour& owner, const std::string& tag) const;
    void OnBehaviourAttached(Behaviour& b);
    void OnBehaviourActivated(Behaviour& b);
    void OnBehaviourDeactivated(Behaviour& b);
    void OnEntityDeactivated(Entity& e);
    // Drops every reference the world and its modules keep to B (B is being freed).
    void ForgetBehaviour(Behaviour& b);
    // Runs one hook of B; an error it throws is logged and disables B (modules' hooks use it).
    // Hooks never let an error escape into the frame loop, and a broken behaviour does not
    // fail every frame. Inline: the frame calls it for every hook it runs.
    template <class Fn>
    static void CallHook(Behaviour& b, const char* hook, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            HookFailed(b, hook, e.what());
        } catch (...) {
            HookFailed(b, hook, "unknown error");
        }
    }
    // Logs a hook's error with the entity and the behaviour, and switches the behaviour off.
    static void HookFailed(Behaviour& b, const char* hook, const char* what);

  private:
    struct RoutineEntry;
    struct DelayedCall;
    struct Timer;
    struct PendingLoad;

    // Runs one phase of the frame; an error that escapes it is logged and the frame goes on.
    // A template so that the twelve phases of a frame cost no wrapper each.
    template <class Fn>
    void RunPhase(const char* phase, Fn&& fn);
    void PhaseFailed(const char* phase, const std::exception& e);
    void RunInput();
    void RunSceneLoads();
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates(bool late);
    // One pass of a per-frame hook over the behaviours that may have their own, in order.
    enum FrameHook : std::uint8_t { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kFrameHooks };
    template <FrameHook Hook>
    void RunFrameHook();
    void RunRoutines(bool endOfFrame);
    void RunDelayedCalls();
    void RunDestruction();
    void RunMainThreadQueue();
    void AdvanceClocks(float realDelta);
    void ResumeRoutine(RoutineEntry& entry);
    void FreeEntity(std::unique_ptr<Entity> entity);
    // Places a built tree under PARENT (or at the root of the first loaded scene) and activates it.
    Entity* PlaceTree(std::unique_ptr<Entity> tree, Entity* parent);
    // Points every entity of the tree at SCENE; answers how many there are.
    static int AssignScene(Entity& root, Scene* scene);
    Scene* BuildScene(const std::string& name, const nlohmann::ordered_json& json,
                      const std::string& file, std::string& error);
    void ReadBuildList();

    static inline World* current_ = nullptr;
    WorldConfig config_;
    RandomState random_;
    std::string assetsRoot_;
    const char* phase_ = "idle";
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    bool paused_ = false;
    bool focusFrozen_ = false;
    std::set<std::string> timeHolders_;

    float deltaTime_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    std::time_t startDate_ = 0;

    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> dontDestroy_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<Scene*, std::shared_ptr<AsyncOperation>>> pendingUnloads_;
    int nextSceneHandle_ = 1;
    std::string loadError_;

    std::vector<Behaviour*> behaviours_;  // every live behaviour, for the update passes
    // For each per-frame hook, the places in behaviours_ (rising) of those not yet found to
    // have only the empty default; an entry whose behaviour went reads as none until the list
    // is remade. Stale once a behaviour drops out or behaviours_ is compacted.
    std::array<std::vector<std::size_t>, kFrameHooks> hookPlaces_;
    std::array<bool, kFrameHooks> hookPlacesStale_{};
    // The types a search by type found no behaviour of (in any state), each marked present
    // again as soon as a behaviour of it is added: a search for a type the scenes do not hold
    // (the controller of a game not running, say) costs nothing while others come and go.
    struct AbsentType {
        const std::type_info* type = nullptr;
        bool (*holds)(Behaviour& b) = nullptr;  // whether B is of the type
        bool absent = false;
    };
    mutable std::vector<AbsentType> absentTypes_;
    // Whether a search by type sees B: in a scene, not being destroyed, and active unless
    // INCLUDEINACTIVE.
    static bool Findable(const Behaviour* b, bool includeInactive);
    std::vector<Behaviour*> startQueue_;
    std::vector<Handle<Entity>> destroyQueue_;
    std::vector<std::pair<double, Handle<Entity>>> timedDestroys_;
    std::vector<Handle<Behaviour>> behaviourDestroyQueue_;
    std::int64_t entityTotal_ = 0;
    bool behavioursDirty_ = false;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<std::unique_ptr<DelayedCall>> delayedCalls_;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::atomic<bool> queued_{false};  // something was posted since the queue was last taken
    std::vector<std::unique_ptr<Timer>> timers_;
    std::uint64_t timerSequence_ = 0;

    std::vector<std::unique_ptr<WorldModule>> modules_;
    // What GetModule found for each module type (by slot), or that it found none.
    struct FoundModule {
        void* module = nullptr;
        bool known = false;
    };
    static std::size_t NextModuleSlot();
    mutable std::vector<FoundModule> foundModules_;
    std::vector<std::pair<std::string, std::function<Json()>>> dumpSections_;
    // Run state by slot (one slot per type, numbered for the process: a type registry, so a
    // lookup is one index), and the slots in the order they were made (freed in reverse).
    static std::size_t NextStateSlot();
    std::vector<std::shared_ptr<void>> state_;
    std::vector<std::size_t> stateOrder_;
};

// The module M of WORLD; none when it is not installed. No side effect.
template <class M>
M* FindModule(const World& world) {
    return world.GetModule<M>();
}
// The module M of the current world; none without a world or when it is not installed.
template <class M>
M* FindModule() {
    return World::Exists() ? World::Get().GetModule<M>() : nullptr;
}

// The current world's run state S; with no world, a state of its own that lasts for the
// process (as Random draws from a state of its own when there is no world).
template <class S>
S& RunState() {
    if (World::Exists()) return World::Get().State<S>();
    static S worldless;
    return worldless;
}

}  // namespace engine
