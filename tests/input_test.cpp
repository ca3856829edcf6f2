// The input module's injected actions and its polled view.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace {

// Drives the input module without a window: a test injects an action, runs a frame and then reads
// the outcome through the static Input view, a subscribed callback or the world. The fixture
// installs the module on its own world, and the polled state is checked across following frames to
// see it clear. The click test at the end builds a separate world for each case, so one spoiled
// button cannot affect the next.
class InputTest : public ::testing::Test {
  protected:
    InputTest() { input_ = &engine::InputModule::Install(world_); }
    engine::World world_;
    engine::InputModule* input_ = nullptr;
};

// Down, held and up are all true in the same frame, so code polling any one of them sees the tap.
// The next frame clears them.
TEST_F(InputTest, ATapIsAPressAndReleaseWithinOneFrame) {
    input_->Tap({100, 200});
    world_.Frame();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(engine::Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, 200.0f);
    world_.Frame();
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

// The event and the polled flag are separate: a second frame clears the flag and must not raise
// the event again.
TEST_F(InputTest, BackRaisesTheEventOnceAndIsSeenForOneFrame) {
    int raised = 0;
    input_->backEvent.Subscribe([&](void* sender, const engine::EventArgs&) {
        EXPECT_EQ(sender, input_);
        ++raised;
    });
    input_->Back();
    world_.Frame();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(engine::Input::backPressed());
    world_.Frame();
    EXPECT_FALSE(engine::Input::backPressed());
    EXPECT_EQ(raised, 1);
}

TEST_F(InputTest, ShakeIsStrongForAFewFramesThenRestsAtOneG) {
    world_.Frame();
    EXPECT_FLOAT_EQ(engine::Input::acceleration().y, -1.0f);
    // With y at -1, a length of 1 also means that x and z are zero at rest.
    EXPECT_FLOAT_EQ(engine::Input::acceleration().Length(), 1.0f);
    input_->Shake();
    world_.Frame();
    EXPECT_GT(engine::Input::acceleration().Length(), 2.5f);
    // The frame above was already strong and is not counted, so more than 3 here means at least
    // five strong frames in all. The 30 frames also leave time to settle back to rest.
    int strong = 0;
    for (int i = 0; i < 30; ++i) {
        world_.Frame();
        if (engine::Input::acceleration().Length() > 2.5f) ++strong;
    }
    EXPECT_GT(strong, 3);
    EXPECT_FLOAT_EQ(engine::Input::acceleration().Length(), 1.0f);
}

// Two drags in one frame arrive separately, in order and with their signs; merged, they would give
// a single 0.5.
TEST_F(InputTest, DragsGoToTheRegisteredReceiver) {
    std::vector<float> got;
    EXPECT_FALSE(input_->hasDragHandler());
    input_->SetDragHandler([&](float items) { got.push_back(items); });
    input_->Drag(1.5f);
    input_->Drag(-1.0f);
    world_.Frame();
    EXPECT_EQ(got, (std::vector<float>{1.5f, -1.0f}));
}

TEST_F(InputTest, PauseAndResumeReachTheWorld) {
    input_->Pause();
    world_.Frame();
    EXPECT_TRUE(world_.applicationPaused());
    input_->Resume();
    world_.Frame();
    EXPECT_FALSE(world_.applicationPaused());
}

TEST(InputClick, ScriptedClicksReachOnlyAButtonAPlayerCouldPress) {
    // A button under a dialog's canvas group, made unpressable one way at a time.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(engine::Entity& dialog, engine::Entity& entity, engine::Button& button,
                      engine::CanvasGroup& group);
        bool clickable;
    };
    // Each row changes one thing, and the first changes nothing, as the control. Alpha blocks
    // clicks at 0 but not at 0.3, so a dialog partway through a fade can still be pressed.
    const Case cases[] = {
        {"shown", [](auto&, auto&, auto&, auto&) {}, true},
        {"dialog inactive", [](auto& d, auto&, auto&, auto&) { d.SetActive(false); }, false},
        {"button inactive", [](auto&, auto& e, auto&, auto&) { e.SetActive(false); }, false},
        {"button disabled", [](auto&, auto&, auto& b, auto&) { b.SetInteractable(false); }, false},
        {"group not interactable", [](auto&, auto&, auto&, auto& g) { g.SetInteractable(false); },
         false},
        {"group lets pointers through",
         [](auto&, auto&, auto&, auto& g) { g.SetBlocksRaycasts(false); }, false},
        {"group transparent", [](auto&, auto&, auto&, auto& g) { g.SetAlpha(0.0f); }, false},
        {"group faded in part", [](auto&, auto&, auto&, auto& g) { g.SetAlpha(0.3f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::InputModule& input = engine::InputModule::Install(world);
        engine::Entity* dialog = world.CreateEntity("Dialog");
        auto* group = dialog->AddBehaviour<engine::CanvasGroup>();
        // A child of the dialog, so the button is affected by its parent's active state and canvas
        // group.
        engine::Entity* entity = world.CreateEntity("Press", dialog);
        auto* button = entity->AddBehaviour<engine::Button>();
        int clicks = 0;
        button->onClick.AddListener([&clicks] { ++clicks; });
        world.Frame();
        // Spoiled only after a frame has run, so the button is already set up when it becomes
        // unpressable.
        c.spoil(*dialog, *entity, *button, *group);
        // The reason must be empty exactly when the click below lands, so the explanation and the
        // behaviour cannot drift apart.
        EXPECT_EQ(input.WhyNotClickable("Press").empty(), c.clickable)
            << input.WhyNotClickable("Press");
        // Sent in the blocked cases too, where it must leave the count at 0.
        input.Click("Press");
        world.Frame();
        EXPECT_EQ(clicks, c.clickable ? 1 : 0);
    }
}

}  // namespace
