// The scene transition: the overlay flashes opaque and fades out on game time, the half-way
// call runs on real time.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "framework/SceneTransitionManager.h"
#include "framework_fixture.h"

namespace {

using Quill::SceneTransitionManager;

// Length of one test frame in seconds, so 30 frames make half a second.
constexpr double kFrame = 1.0 / 60.0;

class TransitionTest : public testing_support::WorldFixture {
  protected:
    // Writes a scene whose manager refers to the overlay image by id, then starts the world on it.
    // The image is disabled in the scene, so finding it enabled later shows that the transition
    // did it.
    void StartWith(float duration) {
        WriteScene(
            "Boot",
            engine::Json::array(
                {{{"name", "SceneTransition"},
                  {"behaviours",
                   {{{"type", "SceneTransitionManager"},
                     {"fields",
                      {{"imageTransition", {{"ref", "overlay"}}}, {"duration", duration}}}}}},
                  {"children",
                   {{{"name", "Overlay"},
                     {"behaviours",
                      {{{"type", "Image"},
                        {"id", "overlay"},
                        {"enabled", false},
                        {"fields", {{"color", {0.1, 0.2, 0.3, 1.0}}}}}}}}}}}}));
        StartWorld();
        // With a linear ease the alpha is one minus the elapsed share of the fade, which gives the
        // exact 0.5 expected after 30 of 60 frames.
        engine::Tween::SetDefaultEase(engine::Ease::Linear);
        Frames(2);
        manager_ = SceneTransitionManager::I();
        ASSERT_NE(manager_, nullptr);
        image_ = manager_->imageTransition.get();
        ASSERT_NE(image_, nullptr);
    }
    // Starts a transition that records when each callback ran, in real seconds.
    void Start() {
        // Taken before the call, so that the differences checked later count from the moment the
        // transition was asked for.
        startedAt_ = engine::Time::realtimeSinceStartup();
        SceneTransitionManager::StartTranstion(
            [this] { crossAt_.push_back(engine::Time::realtimeSinceStartup()); },
            [this] { completeAt_.push_back(engine::Time::realtimeSinceStartup()); });
    }

    SceneTransitionManager* manager_ = nullptr;
    engine::Image* image_ = nullptr;
    double startedAt_ = 0.0;
    // Lists and not flags: the size shows when a callback ran twice.
    std::vector<double> crossAt_;
    std::vector<double> completeAt_;
};

TEST_F(TransitionTest, HalfWayOnRealTimeAndCompletionWhenTheFadeEnds) {
    StartWith(1.0f);
    Start();
    EXPECT_TRUE(image_->enabled()) << "the overlay is drawn from the call on";
    EXPECT_FLOAT_EQ(image_->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(image_->GetColor().r, 0.1f) << "only the alpha changes";

    // 29 frames are about 0.483 s, just short of half the duration. The next frame reaches 0.5 s,
    // which pins the call to one frame.
    Frames(29);
    EXPECT_TRUE(crossAt_.empty());
    Frames(1);
    ASSERT_EQ(crossAt_.size(), 1u);
    EXPECT_NEAR(crossAt_[0] - startedAt_, 0.5, 1e-6);
    EXPECT_NEAR(image_->GetColor().a, 0.5f, 1e-4f) << "half covered at the crossing";

    // The same edge for the end: 59 frames in all leave the fade running, the 60th completes it.
    Frames(29);
    EXPECT_TRUE(completeAt_.empty());
    EXPECT_TRUE(image_->enabled());
    Frames(1);
    ASSERT_EQ(completeAt_.size(), 1u);
    EXPECT_NEAR(completeAt_[0] - startedAt_, 1.0, 1e-6);
    EXPECT_FALSE(image_->enabled()) << "disabled again when the fade ends";
    EXPECT_FLOAT_EQ(image_->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(image_->GetColor().b, 0.3f);

    // Two more seconds, to catch a callback that repeats.
    Frames(120);
    EXPECT_EQ(crossAt_.size(), 1u);
    EXPECT_EQ(completeAt_.size(), 1u);
}

TEST_F(TransitionTest, PausedGameTimeStopsTheFadeButNotTheHalfWayCall) {
    StartWith(1.0f);
    world().SetTimeScale(0.0f);
    Start();
    // Two seconds of real time, four times the half-way wait, while no game time passes.
    Frames(120);
    ASSERT_EQ(crossAt_.size(), 1u);
    EXPECT_NEAR(crossAt_[0] - startedAt_, 0.5, 1e-6);
    EXPECT_TRUE(completeAt_.empty());
    EXPECT_TRUE(image_->enabled());
    EXPECT_FLOAT_EQ(image_->GetColor().a, 1.0f) << "the fade has not moved";

    world().SetTimeScale(0.5f);  // slowed: the 1 s fade now takes 2 s of real time
    // At half speed 119 frames give about 0.992 s of game time, and one more gives exactly 1 s.
    Frames(119);
    EXPECT_TRUE(completeAt_.empty());
    Frames(1);
    EXPECT_EQ(completeAt_.size(), 1u);
    EXPECT_FALSE(image_->enabled());
}

TEST_F(TransitionTest, HalfWayWaitInWholeMilliseconds) {
    StartWith(1.0f);
    const struct {
        float duration;
        int milliseconds;
    } cases[] = {{1.0f, 500}, {0.25f, 125}, {0.001f, 0}, {0.003f, 1}, {2.5f, 1250}};
    // Half the duration in milliseconds with the fraction cut off, not rounded: 0.003 s gives 1.5
    // and so 1, and 0.001 s gives 0.5 and so 0. The duration is changed on the live manager, so
    // the wait must be worked out at each call.
    for (const auto& c : cases) {
        manager_->duration = c.duration;
        EXPECT_EQ(manager_->DelayMilliseconds(), c.milliseconds) << c.duration;
    }
}

TEST_F(TransitionTest, ZeroWaitRunsTheHalfWayCallAtTheNextMainThreadTurn) {
    StartWith(0.001f);
    Start();
    Frames(1);
    ASSERT_EQ(crossAt_.size(), 1u);
    // The time is one frame after the start and not zero, so even a wait of 0 ms does not run the
    // callback inside the starting call.
    EXPECT_NEAR(crossAt_[0] - startedAt_, kFrame, 1e-6) << "the first main-thread turn";
    ASSERT_EQ(completeAt_.size(), 1u) << "a 1 ms fade ends in the first frame";
}

TEST_F(TransitionTest, WithoutCallbacksTheOverlayStillFlashesAndFades) {
    StartWith(1.0f);
    // Both callbacks are optional; the overlay must go through its whole course without them.
    SceneTransitionManager::StartTranstion(nullptr, nullptr);
    EXPECT_TRUE(image_->enabled());
    EXPECT_FLOAT_EQ(image_->GetColor().a, 1.0f);
    Frames(60);
    EXPECT_FALSE(image_->enabled());
    EXPECT_FLOAT_EQ(image_->GetColor().a, 0.0f);
}

TEST_F(TransitionTest, SecondCallStartsAnotherFadeAndTheFirstToEndHidesTheOverlay) {
    StartWith(1.0f);
    Start();
    Frames(30);
    Start();  // opaque again; the first fade keeps running
    EXPECT_FLOAT_EQ(image_->GetColor().a, 1.0f);
    // One second after the first start and half a second after the second. The first fade ends
    // here and hides the overlay although the second still has 0.5 s to go.
    Frames(30);
    EXPECT_EQ(completeAt_.size(), 1u);
    EXPECT_FALSE(image_->enabled()) << "the first fade to finish disables the overlay";
    // At 1.5 s the second fade ends too. Each start has then had its own crossing, at 0.5 s and
    // 1.0 s, and its own completion.
    Frames(30);
    EXPECT_EQ(completeAt_.size(), 2u);
    EXPECT_EQ(crossAt_.size(), 2u);
}

TEST_F(TransitionTest, FailingHalfWayCallIsLoggedAndTheFadeCompletes) {
    StartWith(1.0f);
    bool completed = false;
    // The exception must stay inside the frame that runs the callback: it ends up in the log, and
    // the separate completion callback still runs.
    SceneTransitionManager::StartTranstion([] { throw std::runtime_error("cross broke"); },
                                           [&completed] { completed = true; });
    Frames(60);
    EXPECT_TRUE(Logged("cross broke"));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(image_->enabled());
}

}  // namespace
