// The frame's phases that a plain behaviour does not show: a scene load requested in one
// frame is built at the start of the next (before the new behaviours start), and routines
// and delayed calls resume between update and the tweens.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "tests/framework_fixture.h"

using engine::Json;

namespace {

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
    void Start() override {
        g_phases.push_back(label + " start");
        if (label != "first") return;
        engine::World::Get().LoadSceneAdditive("Second");
        StartRoutine(NextFrame());
        InvokeCall([] { g_phases.push_back("delayed call"); }, 1.0f / 120.0f);
    }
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

Json Probe(const std::string& label) {
    return Json::array({Json{{"name", label},
                             {"behaviours", Json::array({Json{{"type", "Test.LoadPhaseProbe"},
                                                              {"fields", {{"label", label}}}}})}}});
}

TEST_F(FramePhasesTest, SceneLoadsComeAfterInputAndRoutinesBetweenUpdateAndTweens) {
    WriteScene("First", Probe("first"));
    WriteScene("Second", Probe("second"));
    StartWorld();
    world().AddModule(std::make_unique<PhaseModule>());
    g_phases.clear();
    world().Frame();
    EXPECT_EQ(g_phases,
              (std::vector<std::string>{"input", "first creation", "first enable", "first start",
                                        "fixed step", "update", "tweens", "render"}));
    g_phases.clear();
    world().Frame();
    EXPECT_EQ(g_phases, (std::vector<std::string>{"input", "second creation", "second enable",
                                                  "second start", "fixed step", "update", "routine",
                                                  "delayed call", "tweens", "render"}));
}

}  // namespace
