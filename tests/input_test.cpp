// The input module's injected actions and its polled view.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputModule.h"

namespace {

class InputTest : public ::testing::Test {
  protected:
    InputTest() { input_ = &engine::InputModule::Install(world_); }
    engine::World world_;
    engine::InputModule* input_ = nullptr;
};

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
    EXPECT_FLOAT_EQ(engine::Input::acceleration().Length(), 1.0f);
    input_->Shake();
    world_.Frame();
    EXPECT_GT(engine::Input::acceleration().Length(), 2.5f);
    int strong = 0;
    for (int i = 0; i < 30; ++i) {
        world_.Frame();
        if (engine::Input::acceleration().Length() > 2.5f) ++strong;
    }
    EXPECT_GT(strong, 3);
    EXPECT_FLOAT_EQ(engine::Input::acceleration().Length(), 1.0f);
}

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

}  // namespace
