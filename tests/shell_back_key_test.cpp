// The back action reaches a scene's back-key handler once per press, however often the
// handler was switched off and on, and never while it is off.
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputModule.h"
#include "shell/BackKeyHandler.h"
#include "tests/framework_fixture.h"

using engine::Json;

namespace {

// Counts back presses that travel from the input module through a BackKeyHandler to an operation
// named in the scene. The scene's onBack list points at the counter by its id, the handler is
// switched off and on, and a frame runs after each press before the count is read. The input
// module is installed only once the world has started.
class BackCounter : public engine::Behaviour {
    ENGINE_TYPE("Test.BackCounter")
  public:
    void VisitOperations(engine::OperationVisitor& v) override {
        // The scene's "op" must match this name exactly. The lambda holds this, so the count lands
        // on the instance that the scene refers to.
        v.Op("Count", [this] { ++presses; });
    }
    int presses = 0;
};
ENGINE_REGISTER(BackCounter);

class BackKeyTest : public testing_support::WorldFixture {};

TEST_F(BackKeyTest, EachPressReachesAnEnabledHandlerOnce) {
    WriteScene(
        "S", Json::array({Json{
                 {"name", "Game"},
                 {"behaviours",
                  Json::array({Json{{"type", "Test.BackCounter"}, {"id", "counter"}},
                               Json{{"type", "BackKeyHandler"},
                                    {"fields",
                                     {{"onBack", Json::array({Json{{"target", {{"ref", "counter"}}},
                                                                   {"op", "Count"}}})}}}}})}}}));
    StartWorld();
    engine::InputModule& input = engine::InputModule::Install(world());
    Frames(1);
    auto* handler = Find<BackKeyHandler>("Game");
    auto* counter = Find<BackCounter>("Game");
    // If switching on added a listener without the earlier one being dropped, three rounds would
    // make a single press count more than once.
    for (int i = 0; i < 3; ++i) {
        handler->SetEnabled(false);
        handler->SetEnabled(true);
    }
    input.Back();
    Frames(1);
    EXPECT_EQ(counter->presses, 1);
    handler->SetEnabled(false);
    input.Back();
    Frames(1);
    EXPECT_EQ(counter->presses, 1) << "a handler that is off hears nothing";
}

}  // namespace
