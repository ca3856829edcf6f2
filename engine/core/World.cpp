/*
 * Runs the game: it owns the scenes, modules, routines, delayed calls and clocks, and moves them
 * on by one frame per call of Frame. Behaviours sit in one registry in order of attachment, and
 * the hook passes, pause and searches walk it by index. Creation builds a tree apart from the
 * world, links it into a scene and only then activates it. Destroy marks objects at once but frees
 * them in the destruction phase. Containers walked during hooks are marked or set to null instead
 * of erased, then compacted when the pass is over, because a hook may change them.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneVariant.h"

namespace engine {

namespace {
// A fixed start date lets headless runs see the same local date and time on each run. tm_year
// counts from 1900 and tm_mon from 0, so this is noon on 1 January 2026. A negative tm_isdst
// leaves the question of summer time to mktime.
std::time_t DefaultStartDate() {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The name becomes part of a path, "scenes/" + name + ".json", so characters such as a slash or a
// dot are refused: "Level-2" passes and "../x" does not. An empty name is refused too.
bool IsSceneName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// Counts E itself as well, so a lone entity gives 1.
std::size_t CountTree(const Entity& e) {
    std::size_t n = 1;
    for (const auto& c : e.children()) n += CountTree(*c);
    return n;
}

// The tree from E as a last-in-first-out walk meets it: each entity before its children, the
// last child's subtree first. (The tree is as deep as its entities' own destruction recurses.)
void ListTree(Entity& e, std::vector<Entity*>& out) {
    out.push_back(&e);
    const auto& children = e.children();
    // For a root R with children A and B the list is R, B, A.
    for (auto it = children.rbegin(); it != children.rend(); ++it) ListTree(**it, out);
}
}  // namespace

// Entries are held by pointer, so a reference to one stays good when a running routine starts
// another and the vector grows.
struct World::RoutineEntry {
    std::uint64_t id = 0;
    Handle<Behaviour> owner;
    Routine routine;
    bool stopped = false;
    // True while Resume is on the stack; the clean-up in RunRoutines must not erase such an entry.
    bool running = false;
};

// A call bound to its owner by handle, so it lapses when the owner is gone. Until is in game time
// and stands still while time is held.
struct World::DelayedCall {
    Handle<Behaviour> owner;
    std::function<void()> call;
    double until = 0.0;
    std::string tag;
    bool cancelled = false;
};

// A task due at a moment of real time; sequence settles ties between equal moments.
struct World::Timer {
    double until = 0.0;
    std::uint64_t sequence = 0;
    std::function<void()> fn;
};

// A requested load; op is null when the caller asked for no progress.
struct World::PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
};

World::World(WorldConfig config)
    : config_(std::move(config)), random_(config_.seed), assetsRoot_(config_.assetsDir) {
    current_ = this;
    // A new world reads its asset files afresh.
    Assets::ClearCache();
    // A configured date wins, then headless runs take the fixed one. Otherwise 0 is stored, which
    // tells Now to read the system clock.
    startDate_ =
        config_.startDate != 0 ? config_.startDate : (config_.headless ? DefaultStartDate() : 0);
    dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    // This scene is never read from a file, yet it has to count as loaded: PlaceTree activates a
    // new root according to its scene's isLoaded().
    dontDestroy_->loaded_ = true;
    ReadBuildList();
}

World::~World() {
    tearingDown_ = true;
    // Free every tree while the world still exists so OnDestroy hooks can reach it.
    for (auto& scene : scenes_) {
        for (auto& root : scene->roots_) FreeEntity(std::move(root));
        scene->roots_.clear();
    }
    for (auto& root : dontDestroy_->roots_) FreeEntity(std::move(root));
    dontDestroy_->roots_.clear();
    routines_.clear();
    delayedCalls_.clear();
    // One at a time, first installed first: a module's teardown that looks another up finds
    // the ones not yet freed.
    for (auto& module : modules_) module.reset();
    modules_.clear();
    // Run state last, newest first: freeing one part's state may still reach an older part's
    // (or make one again, which the loop then frees too).
    while (!stateOrder_.empty()) {
        const std::size_t slot = stateOrder_.back();
        stateOrder_.pop_back();
        // Moving the pointer out first leaves the slot empty during the teardown, so code reached
        // from it does not find a half-destroyed object there.
        std::shared_ptr<void> last = std::move(state_[slot]);
        last.reset();
    }
    // Another world may have become current since this one was made; its entry must stay.
    if (current_ == this) current_ = nullptr;
}

// Slot numbers are shared by the worlds of the process and never handed out twice, so a number
// means the same state in each world. The counter is atomic, so two threads cannot draw the same
// one.
std::size_t World::NextStateSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
std::size_t World::NextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::time_t World::Now() const {
    if (startDate_ == 0) return std::time(nullptr);
    // Whole seconds only: at a realTime_ of 1.5 the result is the start date plus 1.
    return startDate_ + static_cast<std::time_t>(realTime_);
}

void World::ReadBuildList() {
    nlohmann::ordered_json json;
    std::string error;
    const std::string file = Assets::PathOf("scenes/build.json");
    if (!Assets::ReadJson("scenes/build.json", json, error)) {
        // No file is a world without scenes (tests); a file that cannot be used is an error.
        if (std::error_code ec; std::filesystem::exists(file, ec)) loadError_ = error;
    } else if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array()) {
        loadError_ = file + ": /scenes: expected an array of scene names";
    } else {
        const auto& list = json["scenes"];
        // The loop ends at the first bad entry, so the error names that one.
        for (std::size_t i = 0; i < list.size() && loadError_.empty(); ++i) {
            if (!list[i].is_string() || !IsSceneName(list[i].get_ref<const std::string&>())) {
                loadError_ = file + ": /scenes/" + std::to_string(i) +
                             ": expected a scene name (letters, digits, _, -, space)";
            } else {
                buildList_.push_back(list[i].get<std::string>());
            }
        }
    }
    if (!loadError_.empty()) {
        Log::Error(loadError_);
        // A list with an error is dropped whole, so later loads fail instead of working from part
        // of it.
        buildList_.clear();
    }
}

// ---------------------------------------------------------------- the frame

void World::HookFailed(Behaviour& b, const char* hook, const char* what) {
    Log::Error(std::string(b.TypeName()) + "." + hook + " on '" + b.entity().name() + "': " + what +
               "; the behaviour is disabled");
    // The frame hooks skip a disabled behaviour, so one that throws each time is logged once and
    // not once a frame.
    b.SetEnabled(false);
}

// An exception ends this phase but not the frame: it is logged and the next phase still runs. The
// name in phase_ stays until another phase replaces it.
template <class Fn>
void World::RunPhase(const char* phase, Fn&& fn) {
    phase_ = phase;
    try {
        fn();
    } catch (const std::exception& e) {
        PhaseFailed(phase, e);
    }
}

void World::PhaseFailed(const char* phase, const std::exception& e) {
    // Hooks are guarded one by one; this catches what a module itself let through.
    Log::Error(std::string("Frame ") + std::to_string(frameCount_) + ", " + phase + ": " +
               e.what());
}

// The order of the phases is a contract between them. Loads come before starts, so an active
// behaviour of a scene loaded now gets Start and its first Update in this same frame. Destruction
// comes after both routine passes and the render, so an object destroyed in Update still exists
// for them.
void World::Frame(float realDelta) {
    // While frozen, the clocks and the other phases stand still, but input must go on, as that is
    // where the return of focus can be noticed.
    if (focusFrozen_) {
        phase_ = "input";
        RunInput();
        phase_ = "idle";
        if (focusFrozen_) return;
        // Focus came back: this call runs a whole frame from here.
    }
    // The clocks move before any phase, so the whole frame works with the same times.
    AdvanceClocks(realDelta);
    RunPhase("input", [this] { RunInput(); });
    RunPhase("scene loads", [this] { RunSceneLoads(); });
    RunPhase("start", [this] { RunStarts(); });
    RunPhase("fixed steps", [this] { RunFixedSteps(); });
    RunPhase("update", [this] { RunUpdates(false); });
    RunPhase("routines", [this] {
        RunRoutines(false);
        RunDelayedCalls();
    });
    RunPhase("tweens", [this] {
        for (auto& m : modules_) m->Tweens();
    });
    RunPhase("late update", [this] { RunUpdates(true); });
    RunPhase("render", [this] {
        for (auto& m : modules_) m->Render();
    });
    RunPhase("end of frame", [this] { RunRoutines(true); });
    // Objects are freed before posted tasks run, so a task meets the world after this frame's
    // removals.
    RunPhase("destruction", [this] { RunDestruction(); });
    RunPhase("main-thread queue", [this] { RunMainThreadQueue(); });
    phase_ = "idle";
}

// Real time takes the measured delta, limited to one second, while the frame deltas are also cut
// to maximumDeltaTime. With a delta of 0.5, a maximum of 0.1 and a scale of 2, realTime_ grows by
// 0.5, unscaledDelta_ is 0.1, and deltaTime_ and the growth of gameTime_ are 0.2.
void World::AdvanceClocks(float realDelta) {
    ++frameCount_;
    // Headless clocks count whole frames in double precision so they never drift.
    const double unscaled =
        config_.headless ? 1.0 / 60.0 : std::clamp(static_cast<double>(realDelta), 0.0, 1.0);
    realTime_ = config_.headless ? static_cast<double>(frameCount_) / 60.0 : realTime_ + unscaled;
    const double clamped = std::min(unscaled, static_cast<double>(config_.maximumDeltaTime));
    unscaledDelta_ = static_cast<float>(clamped);
    // One holder is enough to stop game time. The game's own scale is left as it is, so it applies
    // again once the last holder lets go.
    const double scale = timeHolders_.empty() ? timeScale_ : 0.0;
    deltaTime_ = static_cast<float>(clamped * scale);
    gameTime_ += clamped * scale;
}

void World::RunInput() {
    for (auto& m : modules_) m->Input();
}

void World::RunSceneLoads() {
    // The list is moved out first: a load requested while a scene is being built joins the new
    // list and waits for the next frame.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& load : loads) {
        nlohmann::ordered_json json;
        std::string error;
        Scene* scene = nullptr;
        const std::string file = Assets::PathOf("scenes/" + load.name + ".json");
        if (Assets::ReadJson("scenes/" + load.name + ".json", json, error)) {
            scene = BuildScene(load.name, json, file, error);
        }
        if (scene == nullptr) {
            // The first load error is kept, as later ones often follow from it; each is still
            // logged.
            if (loadError_.empty()) loadError_ = error;
            Log::Error("Scene '" + load.name + "' failed to load: " + error);
        }
        if (load.op) {
            // Set on failure too, so whoever waits on the operation is not left waiting. Done does
            // not mean that the scene exists.
            load.op->isDone = true;
            load.op->progress = 1.0f;
        }
    }
}

// Builds the entities apart from the world and adds a scene only after the loader reports no
// error, so a bad file leaves no partial scene. A variant is written out in full first and then
// built the same way, still under its own file name for errors.
Scene* World::BuildScene(const std::string& name, const nlohmann::ordered_json& json,
                         const std::string& file, std::string& error) {
    if (IsSceneVariant(json)) {
        nlohmann::ordered_json full;
        if (!ExpandSceneVariant(json, file, full, error)) return nullptr;
        return BuildScene(name, full, file, error);
    }
    SceneLoader loader(file);
    if (!json.is_object() || !json.contains("entities") || !json["entities"].is_array()) {
        error = file + ": /: expected an object with an \"entities\" array";
        return nullptr;
    }
    // Keys that start with "//" pass as comments. Another unknown key is noted in the loader and
    // makes the build fail at the ok() check below.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() != "entities" && it.key().rfind("//", 0) != 0)
            loader.Fail("/" + it.key(), "unknown key (known: entities)");
    }
    std::vector<std::unique_ptr<Entity>> roots;
    const auto& list = json["entities"];
    try {
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto e = loader.BuildEntity(list[i], "/entities/" + std::to_string(i));
            if (e) roots.push_back(std::move(e));
        }
        // Done after the last entity is built, so a reference may point to one that comes later in
        // the file.
        loader.ResolveReferences();
    } catch (const std::exception& ex) {
        // Turning the exception into a loader error leads to the clean-up below, where the roots
        // built so far are freed.
        loader.Fail("/entities", std::string("cannot be built: ") + ex.what());
    }
    if (!loader.ok()) {
        error = loader.error();
        // These trees were not given a scene yet, so FreeEntity leaves entityTotal_ unchanged for
        // them.
        for (auto& r : roots) FreeEntity(std::move(r));
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(name, nextSceneHandle_++);
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    for (auto& r : roots) {
        entityTotal_ += AssignScene(*r, raw);
        raw->roots_.push_back(std::move(r));
    }
    raw->loaded_ = true;
    // Creation step and enable for the whole scene, once every entity of it is active.
    std::vector<Entity*> changed;
    // The changes of all roots are collected before the first hook is delivered; going root by
    // root would let an Awake meet later roots that are still inactive.
    for (auto& root : raw->roots_) root->CollectActiveChange(true, changed);
    Entity::DeliverActiveChange(changed, true);
    return raw;
}

Scene* World::LoadSceneFromJson(const std::string& name, const nlohmann::ordered_json& json,
                                std::string& error, const std::string& file) {
    // Builds at once, without the build list or the queue, so the hooks of the new scene run
    // inside this call.
    return BuildScene(name, json, file, error);
}

void World::RunStarts() {
    // Behaviours created by a start get theirs in the same pass.
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (Behaviour* b : queue) {
            // A behaviour forgotten while it waited has left a null in its place.
            if (b == nullptr) continue;
            // Cleared before the checks, so a behaviour that is inactive now can be queued again
            // when it is next activated.
            b->queuedForStart_ = false;
            if (b->started_ || b->IsDestroying() || !b->isActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not tried again.
            b->started_ = true;
            CallHook(*b, "Start", [b] { b->Start(); });
        }
    }
}

// Turns the varying frame delta into steps of equal length and carries the rest over. With a step
// of 0.02 and a delta of 0.05, two steps run and 0.01 remains for the next frame. The delta is the
// scaled one, so held time adds nothing.
void World::RunFixedSteps() {
    const double step = config_.fixedDeltaTime;
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    // The small margin lets a sum that rounding left just below a full step still count as one.
    while (fixedAccumulator_ + 1e-9 >= step && steps < 8) {
        fixedAccumulator_ -= step;
        ++steps;
        RunFrameHook<kFixedUpdateHook>();
        for (auto& m : modules_) m->FixedStep(static_cast<float>(step));
    }
    if (steps == 8) fixedAccumulator_ = 0.0;  // never spiral: drop what a slow frame owes
}

void World::RunUpdates(bool late) {
    if (late) {
        RunFrameHook<kLateUpdateHook>();
    } else {
        RunFrameHook<kUpdateHook>();
    }
}

// Runs one hook over the behaviours that may implement it. hookPlaces_ holds their indexes into
// behaviours_ in ascending order, so hooks run in the order of attachment and types known to lack
// the hook cost nothing.
template <World::FrameHook Hook>
void World::RunFrameHook() {
    // Indexed by hook, as is kNames, so both tables must follow the order of the FrameHook values.
    static constexpr std::array<std::uint8_t, kFrameHooks> kLacks{
        Behaviour::kNoFixedUpdate, Behaviour::kNoUpdate, Behaviour::kNoLateUpdate};
    static constexpr std::array<const char*, kFrameHooks> kNames{"FixedUpdate", "Update",
                                                                 "LateUpdate"};
    constexpr FrameHook hook = Hook;
    constexpr std::uint8_t lacks = kLacks[hook];
    std::vector<std::size_t>& places = hookPlaces_[hook];
    // The list goes stale when behaviours_ is compacted, which shifts the indexes, or when a hook
    // turns out to be the empty default.
    if (hookPlacesStale_[hook]) {
        places.clear();
        for (std::size_t i = 0; i < behaviours_.size(); ++i) {
            const Behaviour* b = behaviours_[i];
            if (b != nullptr && (b->noHooks_ & lacks) == 0) places.push_back(i);
        }
        hookPlacesStale_[hook] = false;
    }
    // Behaviours added during the pass wait for the next one, as they always have.
    const std::size_t n = places.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Looked up by index on each round, because a hook that attaches a behaviour grows both
        // vectors and may move their storage.
        Behaviour* b = behaviours_[places[k]];
        // The list is a first sieve: it may contain freed places and newly attached behaviours, so
        // each entry is tested again here. No hook runs before Start has.
        if (b == nullptr || (b->noHooks_ & lacks) != 0 || !b->started_ || !b->isActiveAndEnabled())
            continue;
        // Called directly: no member pointer, no wrapper per call.
        CallHook(*b, kNames[hook], [b] {
            if constexpr (Hook == kFixedUpdateHook) {
                b->FixedUpdate();
            } else if constexpr (Hook == kUpdateHook) {
                b->Update();
            } else {
                b->LateUpdate();
            }
        });
        // The empty default marks itself: leave it out from the next pass on.
        if ((b->noHooks_ & lacks) != 0) hookPlacesStale_[hook] = true;
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    // An invalid routine is not stored; the caller gets a default handle.
    if (!routine.Valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = Handle<Behaviour>(&owner);
    entry->routine = std::move(routine);
    // The pointer is to the entry itself, which stays put if the first stretch of the routine
    // starts others.
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    ResumeRoutine(*raw);  // runs at once up to its first wait
    return RoutineHandle{raw->id};
}

// An exception stops this routine alone and leaves its owner enabled. The owner is looked up after
// the failure, since it may be gone by then, and is shown as "?" in that case.
void World::ResumeRoutine(RoutineEntry& entry) {
    entry.running = true;
    try {
        entry.routine.Resume();
    } catch (const std::exception& e) {
        entry.stopped = true;
        Behaviour* owner = entry.owner.get();
        Log::Error("Routine of " + std::string(owner ? owner->TypeName() : "?") + " on '" +
                   (owner ? owner->entity().name() : std::string("?")) + "' failed: " + e.what() +
                   "; it is stopped");
    }
    entry.running = false;
}

// Marks the entry and leaves the removal to RunRoutines, whose loop relies on indexes. A routine
// that stops itself goes on to its next wait and is not resumed after it.
void World::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r->id == handle.id) r->stopped = true;
    }
}

void World::StopRoutinesOf(const Behaviour& owner) {
    for (auto& r : routines_) {
        if (r->owner.get() == &owner) r->stopped = true;
    }
}

bool World::IsRoutineRunning(RoutineHandle handle) const {
    for (auto& r : routines_) {
        if (r->id == handle.id) return !r->stopped && !r->routine.Done() && r->owner;
    }
    return false;
}

// Called twice a frame, before the tweens and after the render; endOfFrame selects which waits can
// fall due.
void World::RunRoutines(bool endOfFrame) {
    // Routines started during the pass lie beyond N and are first looked at in the next one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.stopped || r.routine.Done()) continue;
        if (!r.owner) {
            r.stopped = true;
            continue;
        }
        const RoutineWait& w = r.routine.Wait();
        bool due = false;
        switch (w.kind) {
            case RoutineWait::Kind::EndOfFrame:
                // The two frame waits differ at the border: with until at 10, an end-of-frame wait
                // is due in frame 10 itself and a next-frame wait in frame 11.
                due = endOfFrame && static_cast<double>(frameCount_) >= w.until;
                break;
            case RoutineWait::Kind::NextFrame:
                due = !endOfFrame && static_cast<double>(frameCount_) > w.until;
                break;
            case RoutineWait::Kind::ScaledTime:
                due = !endOfFrame && gameTime_ >= w.until;
                break;
            case RoutineWait::Kind::RealTime:
                due = !endOfFrame && realTime_ >= w.until;
                break;
            case RoutineWait::Kind::Condition:
                // A wait without a condition is due at once.
                due = !endOfFrame && (!w.condition || w.condition());
                break;
        }
        if (due) ResumeRoutine(r);
    }
    // Erased after the loop, so the indexes hold while routines run.
    std::erase_if(routines_,
                  [](const auto& r) { return !r->running && (r->stopped || r->routine.Done()); });
}

void World::AddDelayedCall(Behaviour& owner, std::function<void()> call, float seconds,
                           const std::string& tag) {
    auto d = std::make_unique<DelayedCall>();
    d->owner = Handle<Behaviour>(&owner);
    d->call = std::move(call);
    // Negative delays count as 0. Even then the call is not made here but in a later
    // RunDelayedCalls pass.
    d->until = gameTime_ + std::max(0.0f, seconds);
    d->tag = tag;
    delayedCalls_.push_back(std::move(d));
}

// Without a tag this cancels whatever the owner has pending. Entries are marked, not erased, so a
// delayed call may cancel others during the pass.
void World::CancelDelayedCalls(const Behaviour& owner, const std::string* tag) {
    for (auto& d : delayedCalls_) {
        if (d->owner.get() == &owner && (tag == nullptr || d->tag == *tag)) d->cancelled = true;
    }
}

bool World::HasDelayedCall(const Behaviour& owner, const std::string& tag) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(), [&](const auto& d) {
        return !d->cancelled && d->owner.get() == &owner && d->tag == tag;
    });
}

void World::RunDelayedCalls() {
    // Calls added by a call wait for the next pass, so one that keeps re-adding itself with no
    // delay cannot hold up the frame.
    const std::size_t n = delayedCalls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        DelayedCall& d = *delayedCalls_[i];
        if (d.cancelled) continue;
        if (!d.owner) {
            d.cancelled = true;
            continue;
        }
        if (gameTime_ < d.until) continue;
        // Marked before it runs, so HasDelayedCall no longer counts it and it can add itself again
        // under the same tag.
        d.cancelled = true;
        // Moved to the stack, so the function does not depend on its entry while it runs.
        auto call = std::move(d.call);
        Behaviour* owner = d.owner.get();
        CallHook(*owner, "Invoke", call);
    }
    std::erase_if(delayedCalls_, [](const auto& d) { return d->cancelled; });
}

// ---------------------------------------------------------------- lifecycle

void World::OnBehaviourAttached(Behaviour& b) {
    // Registration happens once; a second entry would run the hooks twice.
    if (b.registered_) return;
    b.registered_ = true;
    b.registryIndex_ = behaviours_.size();
    behaviours_.push_back(&b);
    // Added to each list without looking at the hooks, which RunFrameHook tests itself. The new
    // index is the highest, so the lists stay in ascending order.
    for (auto& places : hookPlaces_) places.push_back(b.registryIndex_);
    for (AbsentType& a : absentTypes_) {
        // A remembered "none of this type exists" no longer holds once a matching behaviour is
        // attached.
        if (a.absent && a.holds(b)) a.absent = false;
    }
}

// Brings a behaviour to life in a fixed order: Awake once, OnEnable once per activation, and Start
// queued for the start phase.
void World::OnBehaviourActivated(Behaviour& b) {
    if (b.IsDestroying()) return;
    if (!b.awoken_) {
        b.awoken_ = true;
        CallHook(b, "Awake", [&b] { b.Awake(); });
    }
    // Tested again because Awake may have disabled or destroyed the behaviour.
    if (!b.isActiveAndEnabled() || b.IsDestroying()) return;
    if (!b.enableDelivered_) {
        // Set before the hook, so an OnEnable that disables its own behaviour still gets the
        // matching OnDisable.
        b.enableDelivered_ = true;
        CallHook(b, "OnEnable", [&b] { b.OnEnable(); });
    }
    if (!b.started_ && !b.queuedForStart_) {
        b.queuedForStart_ = true;
        startQueue_.push_back(&b);
    }
}

// OnDisable goes only to a behaviour that was given OnEnable. The flag is cleared first, so a
// nested call does not deliver it twice.
void World::OnBehaviourDeactivated(Behaviour& b) {
    if (!b.enableDelivered_) return;
    b.enableDelivered_ = false;
    CallHook(b, "OnDisable", [&b] { b.OnDisable(); });
}

void World::OnEntityDeactivated(Entity& e) {
    for (auto& b : e.behaviours_) StopRoutinesOf(*b);
}

// Removes the world's traces of a behaviour without calling OnDisable or OnDestroy.
void World::ForgetBehaviour(Behaviour& b) {
    StopRoutinesOf(b);
    for (auto& m : modules_) m->OnBehaviourDestroyed(b);
    if (b.registered_) {
        // The place is emptied, not erased, so the indexes stored in other behaviours and in
        // hookPlaces_ stay right until RunDestruction compacts the list.
        behaviours_[b.registryIndex_] = nullptr;
        b.registered_ = false;
        behavioursDirty_ = true;
    }
    if (b.queuedForStart_) {
        std::replace(startQueue_.begin(), startQueue_.end(), &b, static_cast<Behaviour*>(nullptr));
        b.queuedForStart_ = false;
    }
}

Entity* World::CreateEntity(const std::string& name, Entity* parent) {
    return PlaceTree(std::make_unique<Entity>(name), parent);
}

Entity* World::Instantiate(const Template& tmpl, Entity* parent) {
    std::string error;
    std::unique_ptr<Entity> e = SceneLoader::BuildInstance(tmpl, error);
    if (!error.empty() || !e) {
        Log::Error("Instantiate failed: " + error);
        // A partly built tree was never placed, so it is freed here directly.
        if (e) FreeEntity(std::move(e));
        return nullptr;
    }
    return PlaceTree(std::move(e), parent);
}

Entity* World::PlaceTree(std::unique_ptr<Entity> tree, Entity* parent) {
    Entity* raw = tree.get();
    // Without a parent a new tree joins the first loaded scene, as the active scene would.
    Scene* scene = parent != nullptr
                       ? parent->scene_
                       : (scenes_.empty() ? dontDestroy_.get() : scenes_.front().get());
    entityTotal_ += AssignScene(*raw, scene);
    raw->parent_ = parent;
    raw->transform_.TouchScale();
    Entity::TouchTree();
    if (parent != nullptr) {
        parent->children_.push_back(std::move(tree));
    } else {
        scene->roots_.push_back(std::move(tree));
    }
    // Activation comes last, so whatever it sets off finds the tree already linked to its parent
    // and scene.
    raw->RefreshActive(parent != nullptr ? parent->activeInHierarchy_ : scene->isLoaded());
    return raw;
}

// Walks with its own stack, so depth does not cost recursion. The count lets callers raise
// entityTotal_ for new trees; DontDestroyOnLoad ignores it, as its entities were counted before.
int World::AssignScene(Entity& root, Scene* scene) {
    int count = 0;
    std::vector<Entity*> stack{&root};
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        e->scene_ = scene;
        ++count;
        for (auto& c : e->children_) stack.push_back(c.get());
    }
    return count;
}

Entity* World::Instantiate(const TemplateRef& tmpl, Entity* parent) {
    if (!tmpl) {
        Log::Error("Instantiate: template '" + tmpl.name + "' is not set");
        return nullptr;
    }
    return Instantiate(*tmpl.get(), parent);
}

// Clones by writing the original out as a template and building from that, so the copy has what
// WriteEntity writes and starts its own life with Awake and Start.
Entity* World::Instantiate(Entity& original, Entity* parent) {
    Template copy;
    copy.name = original.name();
    copy.file = "<clone of " + original.name() + ">";
    copy.root = SceneLoader::WriteEntity(original);
    return Instantiate(copy, parent);
}

// Marks the whole tree at once, so searches skip it from now on, but leaves the memory alone until
// RunDestruction. A second call for a marked entity does nothing.
void World::Destroy(Entity* entity, float delay) {
    if (entity == nullptr || entity->IsDestroying()) return;
    if (delay > 0.0f) {
        // Held by handle, since the entity may be destroyed in some other way before the delay in
        // game time is over.
        timedDestroys_.emplace_back(gameTime_ + delay, Handle<Entity>(entity));
        return;
    }
    Entity::TouchTree();
    std::vector<Entity*> stack{entity};
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        e->destroying_ = true;
        for (auto& b : e->behaviours_) b->destroying_ = true;
        for (auto& c : e->children_) stack.push_back(c.get());
    }
    destroyQueue_.emplace_back(entity);
}

void World::Destroy(Behaviour* behaviour) {
    if (behaviour == nullptr || behaviour->IsDestroying()) return;
    behaviour->destroying_ = true;
    Entity::TouchTree();
    behaviourDestroyQueue_.emplace_back(behaviour);
}

// Works in order: due timed destroys and the roots of unloading scenes join the queues, the queues
// are emptied, the scenes are dropped, and the registry is compacted last, when no pass depends on
// its indexes.
void World::RunDestruction() {
    for (auto& [until, handle] : timedDestroys_) {
        if (handle && gameTime_ >= until) {
            Destroy(handle.get());
            handle.Reset();
        }
    }
    // Drops the entries just handled, as well as those whose entity has gone by another way.
    std::erase_if(timedDestroys_, [](const auto& t) { return !t.second; });

    for (auto& [scene, op] : pendingUnloads_) {
        // From here on GetSceneByName no longer finds the scene.
        scene->unloading_ = true;
        for (auto& root : scene->roots_) Destroy(root.get());
    }

    // OnDestroy may destroy more: go until nothing is left.
    while (!destroyQueue_.empty() || !behaviourDestroyQueue_.empty()) {
        // Moved out before the walk, so a hook that destroys more fills a fresh queue for the next
        // round.
        auto behaviourQueue = std::move(behaviourDestroyQueue_);
        behaviourDestroyQueue_.clear();
        for (auto& h : behaviourQueue) {
            Behaviour* b = h.get();
            if (b == nullptr) continue;
            OnBehaviourDeactivated(*b);
            StopRoutinesOf(*b);
            // A behaviour that was never awoken gets no OnDestroy.
            if (b->awoken_) CallHook(*b, "OnDestroy", [b] { b->OnDestroy(); });
            for (auto& m : modules_) m->OnBehaviourDestroyed(*b);
            Entity& e = b->entity();
            auto it = std::find_if(e.behaviours_.begin(), e.behaviours_.end(),
                                   [b](auto& p) { return p.get() == b; });
            if (it != e.behaviours_.end()) {
                // Keeps the behaviour alive through the clean-up below, which still reads its
                // flags; it is freed at the end of this block.
                std::unique_ptr<Behaviour> owned = std::move(*it);
                e.behaviours_.erase(it);
                ++e.behavioursVersion_;
                Entity::TouchTree();
                if (owned->registered_) behaviours_[owned->registryIndex_] = nullptr;
                if (owned->queuedForStart_)
                    std::replace(startQueue_.begin(), startQueue_.end(), b,
                                 static_cast<Behaviour*>(nullptr));
                behavioursDirty_ = true;
            }
        }
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : queue) {
            Entity* e = h.get();
            // Null when the entity was already freed along with an ancestor earlier in the queue.
            if (e == nullptr) continue;
            // Detach from the parent or the scene, then let the tree say goodbye.
            std::unique_ptr<Entity> owned;
            auto& list = e->parent_ != nullptr ? e->parent_->children_ : e->scene_->roots_;
            auto it = std::find_if(list.begin(), list.end(), [e](auto& p) { return p.get() == e; });
            if (it == list.end()) continue;
            owned = std::move(*it);
            list.erase(it);
            Entity::TouchTree();
            FreeEntity(std::move(owned));
        }
    }

    for (auto& [scene, op] : pendingUnloads_) {
        // The scene goes after its trees, because detaching a root above reads the scene's list.
        auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [s = scene](auto& p) { return p.get() == s; });
        if (it != scenes_.end()) scenes_.erase(it);
        op->isDone = true;
        op->progress = 1.0f;
    }
    pendingUnloads_.clear();

    if (behavioursDirty_) {
        std::erase(behaviours_, nullptr);
        // With A, null, C the list becomes A, C and the index of C drops from 2 to 1, so the lists
        // in hookPlaces_ must be rebuilt.
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = i;
        behavioursDirty_ = false;
        hookPlacesStale_.fill(true);
    }
}

// Takes a tree that the caller has already unlinked. The three passes keep each hook from meeting
// a part that is already freed.
void World::FreeEntity(std::unique_ptr<Entity> entity) {
    Entity::TouchTree();
    // Disable first (while every part of the tree still exists), then destroy, then free.
    std::vector<Entity*> order;
    order.reserve(CountTree(*entity));
    ListTree(*entity, order);
    for (Entity* e : order) {
        if (e->activeInHierarchy_) {
            // Cleared before OnDisable runs, so hooks see the entity as inactive.
            e->activeInHierarchy_ = false;
            Entity::TouchTree();
            for (auto& b : e->behaviours_) OnBehaviourDeactivated(*b);
        }
        for (auto& b : e->behaviours_) StopRoutinesOf(*b);
    }
    for (Entity* e : order) {
        for (auto& b : e->behaviours_) {
            if (b->awoken_) CallHook(*b, "OnDestroy", [&b] { b->OnDestroy(); });
        }
    }
    for (Entity* e : order) {
        for (auto& m : modules_) m->OnEntityDestroyed(*e);
        for (auto& b : e->behaviours_) {
            for (auto& m : modules_) m->OnBehaviourDestroyed(*b);
            // Emptying the places before the memory goes keeps later walks of the registry from
            // reaching freed behaviours.
            if (b->registered_) {
                behaviours_[b->registryIndex_] = nullptr;
                b->registered_ = false;
                behavioursDirty_ = true;
            }
            if (b->queuedForStart_) {
                std::replace(startQueue_.begin(), startQueue_.end(), b.get(),
                             static_cast<Behaviour*>(nullptr));
            }
        }
        // Trees from a failed build have no scene and were never counted.
        if (e->scene_ != nullptr) --entityTotal_;
    }
    entity.reset();
}

// ---------------------------------------------------------------- scenes

bool World::LoadSceneAdditive(const std::string& name) {
    if (!IsSceneName(name) ||
        std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end()) {
        const std::string what = "scene '" + name + "' is not in the build list (" +
                                 Assets::PathOf("scenes/build.json") + ")";
        Log::Error("Scene '" + name + "' is not in the build list (" +
                   Assets::PathOf("scenes/build.json") + ")");
        if (loadError_.empty()) loadError_ = what;
        return false;
    }
    // Only queued here; the next scene load phase builds it.
    pendingLoads_.push_back({name, nullptr});
    return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!LoadSceneAdditive(name)) {
        op->isDone = true;
        return op;
    }
    // LoadSceneAdditive has just added this load, so it is the last one in the list.
    pendingLoads_.back().op = op;
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    // Nothing to unload, or an unload already under way, gives an operation that is done at once.
    if (scene == nullptr || scene->unloading_) {
        op->isDone = true;
        return op;
    }
    op->sceneName = scene->name();
    for (auto& [s, existing] : pendingUnloads_) {
        // A repeated request shares the first operation, so both callers see the same end.
        if (s == scene) return existing;
    }
    pendingUnloads_.emplace_back(scene, op);
    return op;
}

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_) {
        if (s->name() == name && !s->unloading_) return s.get();
    }
    return nullptr;
}

// Moves the whole tree under the entity's root, not the entity alone. It changes scene without
// being deactivated, so no hooks run here.
void World::DontDestroyOnLoad(Entity& entity) {
    Entity* root = entity.root();
    Scene* from = root->scene_;
    if (from == nullptr || from == dontDestroy_.get()) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                           [root](auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<Entity> owned = std::move(*it);
    from->roots_.erase(it);
    Entity::TouchTree();
    AssignScene(*root, dontDestroy_.get());
    dontDestroy_->roots_.push_back(std::move(owned));
}

bool World::Findable(const Behaviour* b, bool includeInactive) {
    if (b == nullptr || b->entity_ == nullptr || b->entity_->scene_ == nullptr) return false;
    if (b->IsDestroying()) return false;
    return includeInactive || b->isActiveAndEnabled();
}

void World::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) const {
    const std::size_t n = behaviours_.size();
    // The second test covers a callback that makes the list shorter; behaviours it adds are not
    // visited.
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b != nullptr && b->entity_ != nullptr && b->entity_->scene_ != nullptr) fn(*b);
    }
}

Entity* World::FindEntity(const std::string& name) const {
    std::vector<Entity*> stack;
    for (auto& s : scenes_) {
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
    }
    for (auto it = dontDestroy_->roots_.rbegin(); it != dontDestroy_->roots_.rend(); ++it)
        stack.push_back(it->get());
    std::reverse(stack.begin(), stack.end());
    // Breadth-first in load order so a root wins over a deep child of the same name.
    for (std::size_t i = 0; i < stack.size(); ++i) {
        // Read by index, because adding the children below may move the storage.
        Entity* e = stack[i];
        if (e->name() == name && !e->IsDestroying()) return e;
        for (auto& c : e->children_) stack.push_back(c.get());
    }
    return nullptr;
}

// ---------------------------------------------------------------- queue, pause, dump

void World::Post(std::function<void()> fn) {
    // The lock lets other threads hand work to the thread that runs the frames.
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
    queued_.store(true, std::memory_order_release);
}

// Unlike Post this takes no lock, so it belongs on the thread that runs the frames. The delay is
// in real time and runs on while the game is held.
void World::PostAfterRealtime(double seconds, std::function<void()> fn) {
    auto t = std::make_unique<Timer>();
    t->until = realTime_ + std::max(0.0, seconds);
    t->sequence = timerSequence_++;
    t->fn = std::move(fn);
    timers_.push_back(std::move(t));
}

void World::RunMainThreadQueue() {
    // Most frames have nothing queued: an empty vector costs no allocation, as a deque would.
    std::vector<std::function<void()>> work;
    // The lock is only taken when something was posted.
    if (queued_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Cleared under the same lock as the swap, so a task posted afterwards raises the flag
        // again and is not missed. The tasks run outside the lock and may post more for the next
        // frame.
        queued_.store(false, std::memory_order_relaxed);
        work.swap(queue_);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Main-thread task failed: ") + e.what());
        }
    }
    // Due timers in the order they fall due, ties in the order they were posted.
    std::vector<std::unique_ptr<Timer>> due;
    for (auto& t : timers_) {
        // Moving a due timer out leaves a null, which the erase below removes. Timers added by
        // these tasks go to timers_ and wait for a later frame.
        if (realTime_ + 1e-9 >= t->until) due.push_back(std::move(t));
    }
    std::erase_if(timers_, [](const auto& t) { return !t; });
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->until != b->until ? a->until < b->until : a->sequence < b->sequence;
    });
    for (auto& t : due) {
        try {
            t->fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Main-thread task failed: ") + e.what());
        }
    }
}

// Holders are told apart by name, so a holder that holds twice needs to let go once. Releasing a
// name that holds nothing has no effect.
void World::SetTimeHeld(const std::string& holder, bool held) {
    if (held) {
        timeHolders_.insert(holder);
    } else {
        timeHolders_.erase(holder);
    }
}

void World::SetApplicationPaused(bool paused) {
    // Hooks are sent on a change only, so repeated reports of the same state stay silent.
    if (paused_ == paused) return;
    paused_ = paused;
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b == nullptr || !b->isActiveAndEnabled()) continue;
        CallHook(*b, "OnApplicationPause", [b, paused] { b->OnApplicationPause(paused); });
    }
}

void World::AddDumpSection(const std::string& key, std::function<Json()> section) {
    for (auto& [k, fn] : dumpSections_) {
        if (k == key) {
            // A known key gets the new function and keeps its place in the dump.
            fn = std::move(section);
            return;
        }
    }
    dumpSections_.emplace_back(key, std::move(section));
}

Json World::DumpState() const {
    Json j = Json::object();
    j["frame"] = frameCount_;
    j["time"] = realTime_;
    j["gameTime"] = gameTime_;
    // The scale the clocks run at (0 while the game is held), the game's own, and its holders.
    j["timeScale"] = timeHolders_.empty() ? timeScale_ : 0.0f;
    j["gameTimeScale"] = timeScale_;
    j["timeHeldBy"] = timeHolders_;
    j["entities"] = entityTotal_;
    Json scenes = Json::array();
    for (auto& s : scenes_) scenes.push_back(Json{{"name", s->name()}, {"rootShown", nullptr}});
    j["scenes"] = std::move(scenes);
    // Written after the built-in keys, so a section with the same key replaces that value.
    for (auto& [key, fn] : dumpSections_) j[key] = fn();
    j["prefs"] = Prefs::Snapshot();
    return j;
}

}  // namespace engine
