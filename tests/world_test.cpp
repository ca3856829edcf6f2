// The frame loop's order (scene loads and routines included), lifecycle hooks, routines and
// the clocks.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "tests/framework_fixture.h"

using namespace engine;

namespace {

// Shared by every recording class below, and it outlives each test. Tests also clear it midway to
// look at one frame alone.
std::vector<std::string> g_trace;

// Records every hook it receives.
class Tracer : public Behaviour {
    ENGINE_TYPE("Test.Tracer")
  public:
    std::string label = "t";
    // Lets the scene's "fields" set the label. It is applied before Awake, which is why the first
    // entry of a loaded tracer reads "a.Awake" and not "t.Awake".
    void VisitFields(FieldVisitor& v) override { v.Field("label", label); }
    void Awake() override { g_trace.push_back(label + ".Awake"); }
    void OnEnable() override { g_trace.push_back(label + ".OnEnable"); }
    void Start() override { g_trace.push_back(label + ".Start"); }
    void Update() override { g_trace.push_back(label + ".Update"); }
    void LateUpdate() override { g_trace.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_trace.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(label + ".OnDestroy"); }
};
ENGINE_REGISTER(Tracer);

// Defers its registration to the end of its first frame, like a navigation root.
class FrameEndRegistrar : public Behaviour {
    ENGINE_TYPE("Test.FrameEndRegistrar")
  public:
    // The routine starts here and at once waits, so its entry is written after the other
    // behaviours have had their turns in the frame.
    void Start() override { StartRoutine(AtFrameEnd()); }
    Routine AtFrameEnd() {
        co_await WaitForEndOfFrame{};
        g_trace.push_back("registered");
    }
};
ENGINE_REGISTER(FrameEndRegistrar);

// Gives each test a new world and an empty trace. Tests run the frames themselves, so nothing
// happens between two calls of Frame.
class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trace is global, so entries from an earlier test would otherwise show up in this
        // one.
        g_trace.clear();
        Prefs::OpenInMemory();
        WorldConfig config;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/tests/fixtures/assets";
        world = std::make_unique<World>(config);
    }
    void TearDown() override { world.reset(); }

    // Builds a scene in the running world and returns it, or records the error and returns null.
    // Calling it twice adds the second scene beside the first.
    Scene* Load(const char* json) {
        std::string error;
        Scene* s = world->LoadSceneFromJson("Test", nlohmann::ordered_json::parse(json), error);
        EXPECT_TRUE(s != nullptr) << error;
        return s;
    }
    bool Has(const std::string& entry) const {
        return std::find(g_trace.begin(), g_trace.end(), entry) != g_trace.end();
    }
    // Gives the trace's length for an entry that is absent, so a missing entry counts as later
    // than all present ones. Check with Has first where the entry might not be there.
    std::size_t IndexOf(const std::string& entry) const {
        return static_cast<std::size_t>(std::find(g_trace.begin(), g_trace.end(), entry) -
                                        g_trace.begin());
    }

    std::unique_ptr<World> world;
};

// Uses no fixture, because it needs worlds that it creates, nests and destroys itself.
TEST(WorldRandom, EachWorldOwnsItsGeneratorSeededFromItsConfig) {
    Prefs::OpenInMemory();
    WorldConfig config;
    config.seed = 9;
    std::vector<float> first;
    {
        World a(config);
        // Random::Value draws from the current world's generator, here the one of a.
        for (int i = 0; i < 3; ++i) first.push_back(Random::Value());
    }
    {
        // A new world is a clean run: the draws before it do not carry over.
        World b(config);
        // Same seed, same first number: the three draws made in a left no mark.
        EXPECT_EQ(Random::Value(), first[0]);
        // Another world's draws leave this one's sequence alone.
        RandomState& own = b.random();
        // A copy of the generator, while own stays a reference to the live one in b.
        const RandomState saved = own;
        {
            WorldConfig other;
            other.seed = 123;
            // Becomes the current world for as long as this block lasts, so the two draws below
            // are its own.
            World c(other);
            Random::Value();
            Random::Value();
        }
        RandomState expected = saved;
        // Stepping the saved copy gives the number b should produce next. Had the draws in c
        // advanced b's generator, the two would differ.
        EXPECT_EQ(own.Next(), expected.Next());
    }
}

// Nav is listed first, so its start comes before those of A and B. Waiting for the frame's end is
// what puts the registration after them.
TEST_F(WorldTest, FrameEndRegistrationSeesEveryStartOfThatFrame) {
    Load(R"({"entities": [
        {"name": "Nav", "behaviours": [{"type": "Test.FrameEndRegistrar"}]},
        {"name": "A", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "a"}}]},
        {"name": "B", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "b"}}]}]})");
    world->Frame();
    // Must hold before the comparisons, since IndexOf would place a missing entry after everything
    // and let them pass.
    ASSERT_TRUE(Has("registered"));
    EXPECT_LT(IndexOf("a.Start"), IndexOf("registered"));
    EXPECT_LT(IndexOf("b.Start"), IndexOf("registered"));
    EXPECT_LT(IndexOf("b.LateUpdate"), IndexOf("registered"));
}

TEST_F(WorldTest, HooksRunInTheDocumentedOrder) {
    Load(
        R"({"entities": [{"name": "A", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "a"}}]}]})");
    // Creation and enabling happen inside the load, before any frame has run.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world->Frame();
    // The trace was not cleared, so the frame's hooks follow the two from the load.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                                 "a.LateUpdate"}));
}

TEST_F(WorldTest, PerFrameHooksKeepTheirOrderAsBehavioursComeAndGo) {
    // A behaviour with no per-frame hooks of its own sits between the tracers throughout.
    Load(R"({"entities": [
        {"name": "A", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "a"}}]},
        {"name": "Quiet", "behaviours": [{"type": "Test.FrameEndRegistrar"}]},
        {"name": "B", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "b"}}]},
        {"name": "C", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "c"}}]}]})");
    world->Frame();
    // Only marks B. It still belongs to the world while the next frame runs.
    world->Destroy(world->FindEntity("B"));
    world->Frame();  // B goes at the end of this frame
    Load(R"({"entities": [
        {"name": "D", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "d"}}]}]})");
    // Disabling writes its own entry at once, so the trace is cleared after this and not before.
    world->FindEntity("A")->SetActive(false);
    g_trace.clear();
    world->Frame();
    // D starts before any update of the frame, then takes its place behind C. A is switched off, B
    // is gone and Quiet leaves no entries.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"d.Start", "c.Update", "d.Update", "c.LateUpdate",
                                                 "d.LateUpdate"}));
    world->FindEntity("A")->SetActive(true);
    g_trace.clear();
    world->Frame();
    // A returns to its first place instead of joining the end, and it does not start a second
    // time.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Update", "c.Update", "d.Update", "a.LateUpdate",
                                                 "c.LateUpdate", "d.LateUpdate"}));
}

TEST_F(WorldTest, InactiveEntityGetsCreationStepOnFirstActivation) {
    Load(R"({"entities": [{"name": "A", "active": false,
        "behaviours": [{"type": "Test.Tracer", "fields": {"label": "a"}}]}]})");
    world->Frame();
    // An entity that is inactive from the start receives no hook at all, not even after a frame.
    EXPECT_TRUE(g_trace.empty());
    world->FindEntity("A")->SetActive(true);
    // Switching it on runs creation and enabling within the call. The start waits for the next
    // frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world->Frame();
    EXPECT_TRUE(Has("a.Start"));
}

TEST_F(WorldTest, DestructionIsDeferredToTheEndOfTheFrame) {
    Load(R"({"entities": [{"name": "A", "children": [{"name": "Child"}],
        "behaviours": [{"type": "Test.Tracer", "fields": {"label": "a"}}]}]})");
    world->Frame();
    Entity* a = world->FindEntity("A");
    // A handle can be tested after its entity is gone, which the raw pointer beside it cannot.
    Handle<Entity> handle(a);
    Handle<Entity> child(world->FindEntity("Child"));
    const int before = world->entityCount();
    world->Destroy(a);
    EXPECT_TRUE(handle) << "still alive until the end of the frame";
    EXPECT_EQ(world->FindEntity("A"), nullptr) << "but no longer found";
    world->Frame();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(child);
    // Two fewer: A and the child that went with it.
    EXPECT_EQ(world->entityCount(), before - 2);
    EXPECT_LT(IndexOf("a.OnDisable"), IndexOf("a.OnDestroy"));
}

// Offers one routine for each kind of wait, with a counter that moves when the wait is over.
class Waiter : public Behaviour {
    ENGINE_TYPE("Test.Waiter")
  public:
    int scaledDone = 0;
    int realDone = 0;
    int frames = 0;
    Routine Scaled(float s) {
        co_await WaitForSeconds{s};
        ++scaledDone;
    }
    Routine Real(float s) {
        co_await WaitForSecondsRealtime{s};
        ++realDone;
    }
    // Never finishes by itself, so it runs until it is stopped. The first part runs up to the
    // wait, and each later frame adds one.
    Routine Ticker() {
        for (;;) {
            co_await WaitForNextFrame{};
            ++frames;
        }
    }
};
ENGINE_REGISTER(Waiter);

TEST_F(WorldTest, TimeScaleZeroFreezesScaledWaitsButNotRealWaits) {
    Load(R"({"entities": [{"name": "W", "behaviours": [{"type": "Test.Waiter"}]}]})");
    auto* w = world->FindEntity("W")->GetBehaviour<Waiter>();
    world->Frame();
    w->StartRoutine(w->Scaled(0.5f));
    w->StartRoutine(w->Real(0.5f));
    world->SetTimeScale(0.0f);
    // At 1/60 second a frame this is two seconds of real time, well past the half second of the
    // real wait, while scaled time stands still.
    for (int i = 0; i < 120; ++i) world->Frame();
    EXPECT_EQ(w->scaledDone, 0);
    EXPECT_EQ(w->realDone, 1);
    world->SetTimeScale(1.0f);
    // 30 frames make the half second at full scale, and one more leaves room for rounding. The
    // scaled wait goes on from where it was held.
    for (int i = 0; i < 31; ++i) world->Frame();
    EXPECT_EQ(w->scaledDone, 1);
}

TEST_F(WorldTest, RoutinesStopOnDeactivationAndByHandle) {
    Load(R"({"entities": [{"name": "W", "behaviours": [{"type": "Test.Waiter"}]}]})");
    Entity* e = world->FindEntity("W");
    auto* w = e->GetBehaviour<Waiter>();
    world->Frame();
    RoutineHandle ticker = w->StartRoutine(w->Ticker());
    world->Frame();
    world->Frame();
    EXPECT_EQ(w->frames, 2);
    // Off and on again with no frame between them: the switch itself ends the routine, and
    // switching on does not bring it back.
    e->SetActive(false);
    e->SetActive(true);
    world->Frame();
    EXPECT_EQ(w->frames, 2) << "deactivation stopped the routine";
    EXPECT_FALSE(w->IsRunning(ticker));

    RoutineHandle again = w->StartRoutine(w->Ticker());
    world->Frame();
    w->StopRoutine(again);
    world->Frame();
    // The second ticker counted one frame, 2 to 3, before it was stopped. The frame after that
    // added nothing.
    EXPECT_EQ(w->frames, 3);
}

TEST_F(WorldTest, DelayedCallsAndMainThreadTimers) {
    Load(R"({"entities": [{"name": "W", "behaviours": [{"type": "Test.Waiter"}]}]})");
    auto* w = world->FindEntity("W")->GetBehaviour<Waiter>();
    world->Frame();
    int calls = 0;
    int timers = 0;
    // The name given here is what IsInvoking and CancelInvoke look for. The lambdas refer to the
    // test's local counters.
    w->InvokeCall([&] { ++calls; }, 1.0f, "tick");
    EXPECT_TRUE(w->IsInvoking("tick"));
    world->PostAfterRealtime(0.5, [&] { ++timers; });
    // 29 frames are about 0.483 seconds, just short of the timer's 0.5. The next frame reaches it.
    for (int i = 0; i < 29; ++i) world->Frame();
    EXPECT_EQ(timers, 0);
    world->Frame();
    EXPECT_EQ(timers, 1);
    // Brings the total to 61 frames, a little over the one second of the delayed call, which has
    // then run once.
    for (int i = 0; i < 31; ++i) world->Frame();
    EXPECT_EQ(calls, 1);
    w->InvokeCall([&] { ++calls; }, 0.1f, "tick");
    w->CancelInvoke("tick");
    // Half a second is far past the 0.1 of the cancelled call, so a count still at 1 shows that it
    // was dropped.
    for (int i = 0; i < 30; ++i) world->Frame();
    EXPECT_EQ(calls, 1);
}

// Looks for a Tracer in its creation step, like a singleton's lookup.
class Seeker : public Behaviour {
    ENGINE_TYPE("Test.Seeker")
  public:
    Tracer* found = nullptr;
    // Begins as true, so that false can only mean that a tracer was found and was not yet awake.
    bool foundWasAwake = true;
    // The search runs inside the creation step, when behaviours listed later in the scene have yet
    // to have theirs.
    void Awake() override {
        found = World::Get().FindObjectOfType<Tracer>();
        if (found != nullptr) foundWasAwake = found->awoken();
    }
};
ENGINE_REGISTER(Seeker);

TEST_F(WorldTest, CreationStepFindsObjectsLaterInTheSameScene) {
    Load(R"({"entities": [{"name": "S", "behaviours": [{"type": "Test.Seeker"}]},
        {"name": "A", "behaviours": [{"type": "Test.Tracer", "fields": {"label": "a"}}]}]})");
    auto* seeker = world->FindEntity("S")->GetBehaviour<Seeker>();
    EXPECT_EQ(seeker->found, world->FindEntity("A")->GetBehaviour<Tracer>());
    // S is listed before A, so the search succeeds only if the scene's objects are all made before
    // the first creation step.
    EXPECT_FALSE(seeker->foundWasAwake) << "found before its own creation step ran";
}

// A Tracer of its own kind: a search for Tracers finds it too.
class LateTracer : public Tracer {
    ENGINE_TYPE("Test.LateTracer")
};
ENGINE_REGISTER(LateTracer);

// A search for a type no behaviour is finds nothing while others come, and finds one (of a
// kind derived from it, too) the moment it is added, as it does one added switched off and
// later switched on.
TEST_F(WorldTest, ASearchForATypeNoneIsOfFindsOneAsSoonAsItIsAdded) {
    Load(R"({"entities": [{"name": "S", "behaviours": [{"type": "Test.Seeker"}]}]})");
    // Searching before there is anything to find matters: an empty answer remembered from here
    // must not hide the tracer added later.
    EXPECT_EQ(world->FindObjectOfType<Tracer>(), nullptr);
    // Another kind of behaviour arrives, and the answer has to stay empty.
    world->CreateEntity("Other")->AddBehaviour<Seeker>();
    EXPECT_EQ(world->FindObjectOfType<Tracer>(), nullptr);
    auto* late = world->CreateEntity("Late")->AddBehaviour<LateTracer>();
    EXPECT_EQ(world->FindObjectOfType<Tracer>(), late);
    late->entity().SetActive(false);
    // A search passes over behaviours on an inactive entity.
    EXPECT_EQ(world->FindObjectOfType<Tracer>(), nullptr);
    late->entity().SetActive(true);
    EXPECT_EQ(world->FindObjectOfType<Tracer>(), late);
}

// A module that records its turns in the frame.
class PhaseRecorder : public WorldModule {
  public:
    // A module's turns go into the same trace as the hooks, so one list shows how the two
    // interleave.
    void Input() override { g_trace.push_back("input"); }
    void FixedStep(float) override { g_trace.push_back("fixed step"); }
    void Tweens() override { g_trace.push_back("tweens"); }
    void Render() override { g_trace.push_back("render"); }
};

// Takes a turn in every phase a behaviour can reach, once, in the frame after its start.
class PhaseProbe : public Behaviour {
    ENGINE_TYPE("Test.PhaseProbe")
  public:
    // Queues three things that come due at different times: a routine for the next frame, one for
    // the end of this frame and a call on the main-thread queue.
    void Start() override {
        g_trace.push_back("start");
        StartRoutine(NextFrame());
        StartRoutine(EndOfFrame());
        World::Get().Post([] { g_trace.push_back("main-thread queue"); });
    }
    void FixedUpdate() override { g_trace.push_back("fixed update"); }
    void Update() override { g_trace.push_back("update"); }
    void LateUpdate() override { g_trace.push_back("late update"); }
    void OnDestroy() override { g_trace.push_back("destroy"); }
    Routine NextFrame() {
        co_await WaitForNextFrame{};
        g_trace.push_back("routine");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        g_trace.push_back("end of frame");
        // Destroying its own entity here still takes effect in the same frame, and it ends the
        // NextFrame routine that was waiting.
        World::Get().Destroy(&entity());
    }
};
ENGINE_REGISTER(PhaseProbe);

TEST_F(WorldTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    world->AddModule(std::make_unique<PhaseRecorder>());
    Load(R"({"entities": [{"name": "P", "behaviours": [{"type": "Test.PhaseProbe"}]}]})");
    world->Frame();
    // Behaviours take their fixed update before the modules' fixed step. The entity is destroyed
    // after the end-of-frame routines, and the posted call comes last although it was queued
    // during the start.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "start", "fixed update", "fixed step",
                                                 "update", "tweens", "late update", "render",
                                                 "end of frame", "destroy", "main-thread queue"}));
    g_trace.clear();
    world->Frame();
    // Only the module's turns remain, since the probe is gone.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"input", "fixed step", "tweens", "render"}))
        << "the routine waiting for the next frame died with its entity";
}

}  // namespace

namespace {

// Kept apart from g_trace. WorldTest's set-up does not clear it, so the test that uses it does.
std::vector<std::string> g_phases;

class PhaseModule : public engine::WorldModule {
  public:
    void Input() override { g_phases.push_back("input"); }
    void FixedStep(float) override { g_phases.push_back("fixed step"); }
    void Tweens() override { g_phases.push_back("tweens"); }
    void Render() override { g_phases.push_back("render"); }
};

// The first scene's probe asks for the second scene and waits on a routine and a delayed
// call; the second scene's probe reports its creation, enable and start.
class LoadPhaseProbe : public engine::Behaviour {
    ENGINE_TYPE("Test.LoadPhaseProbe")
  public:
    std::string label;
    void VisitFields(engine::FieldVisitor& v) override { v.Field("label", label); }
    void Awake() override { g_phases.push_back(label + " creation"); }
    void OnEnable() override { g_phases.push_back(label + " enable"); }
    // Both scenes use this class, and the label tells them apart. Only the first goes past the
    // check, so the second scene does not request itself again.
    void Start() override {
        g_phases.push_back(label + " start");
        if (label != "first") return;
        engine::World::Get().LoadSceneAdditive("Second");
        StartRoutine(NextFrame());
        // Half of a 1/60 second frame. The test expects the call in the following frame, after the
        // routine.
        InvokeCall([] { g_phases.push_back("delayed call"); }, 1.0f / 120.0f);
    }
    // The second probe stays silent here, so "update" appears once a frame and not twice.
    void Update() override {
        if (label == "first") g_phases.push_back("update");
    }
    engine::Routine NextFrame() {
        co_await engine::WaitForNextFrame{};
        g_phases.push_back("routine");
    }
};
ENGINE_REGISTER(LoadPhaseProbe);

class FramePhasesTest : public testing_support::WorldFixture {};

// A scene reduced to a list with one entity, whose name and label are the same word.
Json Probe(const std::string& label) {
    return Json::array({Json{{"name", label},
                             {"behaviours", Json::array({Json{{"type", "Test.LoadPhaseProbe"},
                                                              {"fields", {{"label", label}}}}})}}});
}

TEST_F(FramePhasesTest, SceneLoadsComeAfterInputAndRoutinesBetweenUpdateAndTweens) {
    WriteScene("First", Probe("first"));
    WriteScene("Second", Probe("second"));
    StartWorld();
    // Added after the world has started and before its first frame, so the module's turns frame
    // everything the probe records.
    world().AddModule(std::make_unique<PhaseModule>());
    g_phases.clear();
    world().Frame();
    // The first scene too is built inside a frame, after input and before its own start. Nothing
    // of the second shows yet, though it was requested during this start.
    EXPECT_EQ(g_phases,
              (std::vector<std::string>{"input", "first creation", "first enable", "first start",
                                        "fixed step", "update", "tweens", "render"}));
    g_phases.clear();
    world().Frame();
    // The requested scene is created, enabled and started before the fixed step. The first probe
    // does not start again, and its waiting routine and delayed call resume between update and the
    // tweens.
    EXPECT_EQ(g_phases, (std::vector<std::string>{"input", "second creation", "second enable",
                                                  "second start", "fixed step", "update", "routine",
                                                  "delayed call", "tweens", "render"}));
}

}  // namespace

// ---------------------------------------------------------------- cached world values

namespace {

// The world values worked out from the local ones alone, the way the transform sums them.
Vec3 ScaleUp(const Transform& t) {
    // Multiplies from the transform upwards. Floating-point products depend on their order, and
    // the test compares bits, so the order must stay that of the transform.
    Vec3 s = t.localScale();
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) {
        const Vec3& ps = p->localScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}
// Adds the angles from the transform up to the root, also in a fixed order for the sake of the
// bits.
float TurnUp(const Transform& t) {
    float z = t.localEulerAngles().z;
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent())
        z += p->localEulerAngles().z;
    return z;
}
// Scales the point by the whole chain, turns it by the summed angle and adds the transform's own
// world position. That position is found by the same method one level up, until a root supplies
// its local one. For the parent below, (0.5, -1) under a scale of (2, 3) becomes (1, -3) before it
// is turned. Depth is scaled and added but not turned.
Vec3 PointUp(const Transform& t, Vec3 local) {
    const Vec3 s = ScaleUp(t);
    const Vec2 r = math::Rotate({local.x * s.x, local.y * s.y}, TurnUp(t));
    const Vec3 o =
        t.parent() != nullptr ? PointUp(*t.parent(), t.localPosition()) : t.localPosition();
    return {o.x + r.x, o.y + r.y, o.z + local.z * s.z};
}

// Plain pointers to entities that belong to the world. The cases change them through these, and
// none is destroyed during a test.
struct Chain {
    Entity* grandparent;
    Entity* parent;
    Entity* child;
    Entity* other;  // a root beside the chain
};

// One change to make between the two checks, with the name under which gtest lists it.
struct CacheCase {
    const char* name;
    void (*change)(Chain&);
};

void PrintTo(const CacheCase& c, std::ostream* os) {
    *os << c.name;
}

class TransformCacheTest : public WorldTest, public ::testing::WithParamInterface<CacheCase> {};

}  // namespace

// Every world value read once (and so kept) follows any change on the way up, bit for bit.
TEST_P(TransformCacheTest, KeptWorldValuesFollowEveryChangeOnTheWayUp) {
    Load(R"({"entities": []})");
    Chain c;
    c.grandparent = world->CreateEntity("Grandparent");
    c.parent = world->CreateEntity("Parent", c.grandparent);
    c.child = world->CreateEntity("Child", c.parent);
    c.other = world->CreateEntity("Other");
    c.grandparent->transform().SetLocalPosition({1, 2, 0});
    c.grandparent->transform().SetLocalEulerAngles({0, 0, 30});
    // Unequal scales and several angles along the chain, so that a value kept from the wrong level
    // would show.
    c.grandparent->transform().SetLocalScale({2, 3, 1});
    c.parent->transform().SetLocalPosition({0.5f, -1, 0});
    c.parent->transform().SetLocalEulerAngles({0, 0, 15});
    c.child->transform().SetLocalPosition({0.25f, 0.75f, 1});
    c.other->transform().SetLocalScale({0.5f, 0.5f, 1});
    c.other->transform().SetLocalEulerAngles({0, 0, -40});
    const Transform& t = c.child->transform();
    const Vec3 point{0.3f, -0.2f, 0.1f};
    // Compares each world value with one worked out afresh from the local values. Bits are
    // compared, not near values, so even a last-digit difference counts.
    auto same = [&](const char* when) {
        EXPECT_TRUE(math::SameBits(t.lossyScale(), ScaleUp(t))) << when;
        EXPECT_TRUE(math::SameBits(t.eulerAngles().z, TurnUp(t))) << when;
        // The parent is followed without a check, since no case turns the child into a root.
        EXPECT_TRUE(math::SameBits(t.position(), PointUp(*t.parent(), t.localPosition()))) << when;
        EXPECT_TRUE(math::SameBits(t.TransformPoint(point), PointUp(t, point))) << when;
    };
    // More than a sanity check: reading the values makes the transform keep them. Without this the
    // second check would only see values worked out for the first time.
    same("before");
    GetParam().change(c);
    same("after");
}

// Each case alters one link. The ones that change a parent also change the length or the root of
// the chain: once Parent is a root, Child has one ancestor left instead of two.
INSTANTIATE_TEST_SUITE_P(
    Changes, TransformCacheTest,
    ::testing::Values(
        CacheCase{"GrandparentMoves",
                  [](Chain& c) {
                      c.grandparent->transform().SetPosition({-3, 4, 0});
                  }},
        CacheCase{"GrandparentTurns",
                  [](Chain& c) {
                      // With the parent's 15 degrees the child's ancestors now add up to 90
                      // instead of 45.
                      c.grandparent->transform().SetLocalEulerAngles({0, 0, 75});
                  }},
        CacheCase{"GrandparentTurnsInTheWorld",
                  [](Chain& c) {
                      c.grandparent->transform().SetEulerAngles({0, 0, -20});
                  }},
        CacheCase{"GrandparentScales",
                  [](Chain& c) {
                      // One axis shrinks while the other grows, so a mix-up of the two cannot go
                      // unseen.
                      c.grandparent->transform().SetLocalScale({0.5f, 4, 1});
                  }},
        CacheCase{"ParentTurns",
                  [](Chain& c) {
                      c.parent->transform().SetLocalEulerAngles({0, 0, 90});
                  }},
        CacheCase{"ChildScales",
                  [](Chain& c) {
                      // Changes the transform that is read and none above it, so its own kept
                      // values must follow too.
                      c.child->transform().SetLocalScale({3, 3, 1});
                  }},
        CacheCase{"ParentMovesUnderAnotherRoot",
                  [](Chain& c) { c.parent->transform().SetParent(&c.other->transform()); }},
        CacheCase{"ParentMovesUnderAnotherRootKeepingLocals",
                  [](Chain& c) { c.parent->transform().SetParent(&c.other->transform(), false); }},
        CacheCase{"ParentBecomesARoot", [](Chain& c) { c.parent->transform().SetParent(nullptr); }},
        CacheCase{"ChildMovesUnderTheGrandparent",
                  [](Chain& c) { c.child->transform().SetParent(&c.grandparent->transform()); }},
        CacheCase{"AnotherRootTurns",
                  [](Chain& c) {
                      // This root is not above the child, so the change must leave the child's
                      // values as they were.
                      c.other->transform().SetLocalEulerAngles({0, 0, 10});
                  }}),
    [](const auto& info) { return std::string(info.param.name); });
