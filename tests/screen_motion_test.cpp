// The decorative motion components: tweens of scale, rotation and alpha started once or
// looping, restarts and stops, endless spins (also about x and y, drawn projected), scale
// pulses, scrolling textures, the two-state mover, the progress bar and the animator queries.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "screen/AnimationUtils.h"
#include "screen/InfinityRotate.h"
#include "screen/InfinityScaleAnimation.h"
#include "screen/ProgressBar.h"
#include "screen/StateMovableObject.h"
#include "screen/UIScrollImage.h"
#include "screen/UUAnimation.h"

namespace {

using engine::Vec3;

// The base of these tests: GoogleTest builds a new fixture for each test, so each starts with its
// own headless world and one plain entity. A test adds the behaviour it is about, steps the world
// by hand and reads the result from the transform or the component.
class MotionTest : public ::testing::Test {
  protected:
    MotionTest() : world_(engine::WorldConfig{.headless = true}) {
        // Expected values halfway through a tween rest on this: with a linear ease, 15 of 30
        // frames from 1 to 2 give exactly 1.5, and a curved ease would give something else.
        engine::Tween::SetDefaultEase(engine::Ease::Linear);
        entity_ = world_.CreateEntity("Thing");
    }
    // The tests count 60 frames to the second, so a tween of 0.5 s is over after Frames(30).
    // Change the frame step and the expected numbers throughout go with it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_.Frame();
    }
    // Only configures the component; the caller still has to call StartAnimation. It works on
    // whatever entity_ points to at that moment, as ScaleX() does, so a test that assigns another
    // entity moves both helpers to it. Yoyo is set even for a one-shot tween, where it must have
    // no effect.
    UUAnimation* ScaleAnimation(bool infinity) {
        auto* a = entity_->AddBehaviour<UUAnimation>();
        a->type = UUAnimation::Type::Scale;
        a->startSize = {1, 1, 1};
        a->endSize = {2, 2, 2};
        a->duration = 0.5f;
        a->isInfinity = infinity;
        a->loopType = engine::LoopType::Yoyo;
        return a;
    }
    float ScaleX() const { return entity_->transform().localScale().x; }

    engine::World world_;
    engine::Entity* entity_ = nullptr;
};

TEST_F(MotionTest, AScaleTweenCompletesOnceUnlessItLoopsForever) {
    for (bool infinity : {false, true}) {
        SCOPED_TRACE(infinity);
        // A new entity for each pass, so the component left by the first pass does not share a
        // scale with the second.
        entity_ = world_.CreateEntity(infinity ? "Looping" : "Once");
        UUAnimation* a = ScaleAnimation(infinity);
        int completions = 0;
        a->StartAnimation([&completions] { ++completions; });
        EXPECT_FLOAT_EQ(ScaleX(), 1.0f) << "starts from startSize at once";
        Frames(30);
        EXPECT_NEAR(ScaleX(), 2.0f, 1e-4);
        // Another 15 frames are 0.25 s, half of a leg. The looping tween is then on its way from 2
        // back to 1 and stands at 1.5, while the finished one stays at 2.
        Frames(15);
        if (infinity) {
            EXPECT_NEAR(ScaleX(), 1.5f, 1e-3) << "yoyo: on its way back";
            // Ten seconds are twenty more legs of 0.5 s. The scale must stay between the two sizes
            // all that time, and the end of a leg must not count as a completion.
            Frames(600);
            EXPECT_GE(ScaleX(), 1.0f - 1e-4);
            EXPECT_LE(ScaleX(), 2.0f + 1e-4);
            EXPECT_EQ(completions, 0);
            EXPECT_TRUE(a->tweener().IsActive());
        } else {
            EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
            EXPECT_EQ(completions, 1);
        }
        // The completion holds a reference to this pass's counter, so the tween is ended before
        // the counter goes out of scope.
        a->ForceStopAnimation();
    }
}

TEST_F(MotionTest, RestartingKillsTheRunningTweenWithoutItsCompletion) {
    UUAnimation* a = ScaleAnimation(true);
    int first = 0;
    int second = 0;
    a->StartAnimation([&first] { ++first; });
    Frames(10);
    // Changed on the same component while its endless tween is running: the new value has to take
    // effect at the next StartAnimation.
    a->isInfinity = false;
    a->StartAnimation([&second] { ++second; });
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
    // Twice the length of the second tween. Had the first one lived on, it would be 70 frames old
    // by now, two full legs and 10 frames up, and would write about 1.33 instead of 2.
    Frames(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f) << "the endless first tween no longer writes";
    EXPECT_FALSE(engine::Tween::IsTweening(*entity_));
}

TEST_F(MotionTest, ForceStopLeavesTheValueWhereItStoppedAndSkipsTheCompletion) {
    UUAnimation* a = ScaleAnimation(false);
    int completions = 0;
    a->StartAnimation([&completions] { ++completions; });
    // Half of the 30 frames the tween needs, so the scale has come from 1 to 1.5. The 60 frames
    // after the stop are far more than the 15 it had left.
    Frames(15);
    const float stopped = ScaleX();
    a->ForceStopAnimation();
    Frames(60);
    EXPECT_NEAR(stopped, 1.5f, 1e-3);
    EXPECT_FLOAT_EQ(ScaleX(), stopped);
    EXPECT_EQ(completions, 0);
    // Works after the tween has been stopped, and writes startSize at once: no frame runs before
    // the check.
    a->ResetToDefault();
    EXPECT_FLOAT_EQ(ScaleX(), 1.0f);
}

TEST_F(MotionTest, RotateAndFadeStartFromTheirStartValues) {
    auto* rotate = entity_->AddBehaviour<UUAnimation>();
    rotate->type = UUAnimation::Type::Rotate;
    rotate->startRotation = {0, 0, 10};
    rotate->endRotation = {0, 0, 70};
    // No duration is set for the rotation or for the fade below, so both use the component's
    // default. A fade that is half done after 30 frames fits a default of one second, and so the
    // 60 frames here reach the end.
    rotate->StartAnimation([] {});
    EXPECT_FLOAT_EQ(entity_->transform().localEulerAngles().z, 10.0f);
    Frames(60);
    EXPECT_NEAR(entity_->transform().localEulerAngles().z, 70.0f, 1e-3);

    auto* renderer = entity_->AddBehaviour<engine::SpriteRenderer>();
    // The three colour channels differ from one another and from the alpha, so a fade that wrote
    // over more than the alpha would show.
    renderer->color = {0.2f, 0.4f, 0.6f, 1.0f};
    auto* fade = entity_->AddBehaviour<UUAnimation>();
    fade->type = UUAnimation::Type::Fade;
    fade->spriteRender = renderer;
    fade->startAlpha = 1.0f;
    fade->endAlpha = 0.0f;
    fade->StartAnimation([] {});
    Frames(30);
    EXPECT_NEAR(renderer->color.a, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(renderer->color.g, 0.4f) << "the colour is kept";

    // A fade whose chosen target is not set makes no tween and says nothing.
    auto* missing = entity_->AddBehaviour<UUAnimation>();
    missing->type = UUAnimation::Type::Fade;
    missing->fadeTarget = UUAnimation::FadeTarget::Image;
    // A renderer is set, but fadeTarget chooses the image, which is not. The choice alone decides:
    // the renderer is not used in its place.
    missing->spriteRender = renderer;
    missing->StartAnimation([] {});
    EXPECT_FALSE(missing->tweener().IsActive());
}

TEST_F(MotionTest, InfinityRotateTurnsAboutItsAxisAndXOrYTurnsAreDrawnProjected) {
    // Pairs each direction with the angles expected after one second. No speed is set, so 30
    // degrees per second is the component's default. The negative turns are expected as -30 and
    // not as 330, so the angles must not be wrapped into 0 to 360.
    const struct {
        InfinityRotate::RotateDirection direction;
        Vec3 perSecond;
    } cases[] = {{InfinityRotate::RotateDirection::FOWARD, {0, 0, 30}},
                 {InfinityRotate::RotateDirection::BACKWARD, {0, 0, -30}},
                 {InfinityRotate::RotateDirection::LEFT, {-30, 0, 0}},
                 {InfinityRotate::RotateDirection::RIGHT, {30, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        engine::Entity* e = world_.CreateEntity("Spinner");
        // Keeps the entity inactive while it is set up, so the direction is in place before the
        // spinner first runs.
        e->SetActive(false);
        auto* spin = e->AddBehaviour<InfinityRotate>();
        spin->rotateDirection = c.direction;
        e->SetActive(true);
        Frames(60);
        const Vec3 angles = e->transform().localEulerAngles();
        EXPECT_NEAR(angles.x, c.perSecond.x, 1e-3);
        EXPECT_NEAR(angles.z, c.perSecond.z, 1e-3);
        world_.Destroy(e);
    }
    // A quarter turn about x flattens the drawing to nothing; 60 degrees halves its height.
    entity_->transform().SetLocalEulerAngles({60, 0, 0});
    EXPECT_NEAR(entity_->transform().drawnScale().y, 0.5f, 1e-5);
    // The turn is about x, so lengths along x are unchanged; only y shrinks, by the cosine of 60
    // degrees.
    EXPECT_FLOAT_EQ(entity_->transform().drawnScale().x, 1.0f);
    EXPECT_FLOAT_EQ(entity_->transform().lossyScale().y, 1.0f) << "physics keeps the real scale";
}

TEST_F(MotionTest, InfinityScalePulsesWithoutEnd) {
    auto* pulse = entity_->AddBehaviour<InfinityScaleAnimation>();
    pulse->scaleValue = 1.5f;
    pulse->duration = 1.0f;
    pulse->loopType = engine::LoopType::Yoyo;
    // Nothing starts the pulse by hand; it begins on its own as the world runs. A leg is 60 frames
    // and one more is allowed for the start. A linear step is 0.5 / 60, about 0.008, so being one
    // frame off still fits the tolerance of 0.01.
    Frames(61);
    EXPECT_NEAR(ScaleX(), 1.5f, 1e-2);
    Frames(60);
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-2);
    EXPECT_TRUE(pulse->tween.IsActive());
}

TEST_F(MotionTest, AScrollImageMovesItsTextureOnScaledTime) {
    // The image is added before the scroller and nothing hands it over: the scroller has to find
    // it on its own entity.
    auto* raw = entity_->AddBehaviour<engine::RawImage>();
    auto* scroll = entity_->AddBehaviour<UIScrollImage>();
    scroll->speed = 0.5f;
    Frames(60);
    EXPECT_NEAR(raw->uvRect.x, 0.5f, 1e-4);
    // Only the offset of the texture rectangle moves; its size must stay as it was, or the picture
    // would be stretched.
    EXPECT_FLOAT_EQ(raw->uvRect.w, 1.0f);
    engine::Time::SetTimeScale(0.0f);
    // Frames still run here, but scaled time stands still. A scroller on unscaled time would have
    // moved on to 1.0.
    Frames(60);
    EXPECT_NEAR(raw->uvRect.x, 0.5f, 1e-4) << "still while the time scale is 0";
    // The scale is set through a static call, so it is put back before the test ends. A failed
    // EXPECT does not leave the function, so this line is still reached.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(MotionTest, TheMovableObjectGoesToTheTargetAndBack) {
    engine::Entity* target = world_.CreateEntity("Target");
    target->transform().SetPosition({4, 2, 0});
    // Has to come before Awake, which takes the rest position from here: the way back is checked
    // against x = 1.
    entity_->transform().SetPosition({1, 1, 0});
    auto* mover = entity_->AddBehaviour<Quill::StateMovableObject>();
    mover->targetTransform = target;
    mover->moveDurationInSecond = 0.5f;
    mover->Awake();  // the rest position is where the entity stands when it wakes

    // From state 0 a toggle goes to the target and leaves the state at 0.
    mover->ToggleState(0);
    EXPECT_EQ(mover->currentState(), 0);
    // The move of 0.5 s takes 30 frames; one more is run to spare.
    Frames(31);
    EXPECT_NEAR(entity_->transform().position().x, 4.0f, 1e-4);

    // Brings the mover out of state 0 first. From there ToggleState(0) alternates: the next call
    // ends in STATE_DEFAULT and the one after it in STATE_TARGET. No frame runs between these two
    // calls, so the later one must win, and the entity ends at its rest position.
    mover->ToggleState(Quill::StateMovableObject::STATE_TARGET);
    mover->ToggleState(0);
    EXPECT_EQ(mover->currentState(), Quill::StateMovableObject::STATE_DEFAULT);
    Frames(31);
    EXPECT_NEAR(entity_->transform().position().x, 1.0f, 1e-4);
    mover->ToggleState(0);
    // Read with no frame in between: the state changes with the call, not on arrival.
    EXPECT_EQ(mover->currentState(), Quill::StateMovableObject::STATE_TARGET);
}

TEST_F(MotionTest, TheProgressBarFillsAndMovesItsThumb) {
    auto makeImage = [this](const char* name, engine::Vec2 size) {
        engine::Entity* e = world_.CreateEntity(name);
        e->AddBehaviour<engine::RectTransform>()->SetSizeDelta(size);
        return e->AddBehaviour<engine::Image>();
    };
    engine::Image* background = makeImage("Background", {400, 40});
    engine::Image* mask = makeImage("Mask", {400, 40});
    engine::Image* thumb = makeImage("Thumb", {40, 40});
    engine::Entity* barEntity = world_.CreateEntity("Bar");
    // Inactive until the three images are set, because the limits checked below are worked out
    // from them when the bar becomes active.
    barEntity->SetActive(false);
    auto* bar = barEntity->AddBehaviour<ProgressBar>();
    bar->background = background;
    bar->mask = mask;
    bar->thumb = thumb;
    barEntity->SetActive(true);
    // The thumb travels half the background's width to each side of the centre: 400 / 2 = 200.
    EXPECT_FLOAT_EQ(bar->minThumbPosX, -200.0f);
    EXPECT_FLOAT_EQ(bar->maxThumbPosX, 200.0f);
    EXPECT_FLOAT_EQ(bar->sizeThumbX, 40.0f);

    // The thumb stands at -200 + 400 * current / duration, capped only at the right end. So 150 of
    // 100 would give 400 and is held at 200, while -50 of 100 gives -400 and is left there. The
    // fill is kept within 0 to 1 at both ends.
    const struct {
        float current, duration, fill, thumbX;
    } cases[] = {
        {50, 100, 0.5f, 0.0f},      // half: the thumb at the centre
        {150, 100, 1.0f, 200.0f},   // beyond full: clamped at the right end
        {-50, 100, 0.0f, -400.0f},  // negative: empty, the thumb left of the bar
        {0, 100, 0.0f, -200.0f},
        {30, 0, 0.0f, -200.0f},  // no duration: empty, no division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // The duration goes first, so that the progress is measured against this case's duration
        // and not the one before. The same bar serves all the cases.
        bar->SetDuration(c.duration);
        bar->SetProgress(c.current);
        Frames(1);
        EXPECT_FLOAT_EQ(mask->fillAmount, c.fill);
        EXPECT_FLOAT_EQ(thumb->rectTransform()->anchoredPosition().x, c.thumbX);
        EXPECT_FALSE(std::isnan(thumb->rectTransform()->anchoredPosition().x));
    }
}

TEST_F(MotionTest, AnimatorQueriesFindClipsAndCompareNormalisedTime) {
    std::string error;
    // Two clips share the name "twin" and differ in length, so the answer tells which one was
    // found. No state uses them, so the lookup has to go through the controller's clips and not
    // through its states.
    auto controller =
        engine::AnimatorController::FromJson("pop", engine::Json::parse(R"({"defaultState": "Pop",
          "clips": [{"name": "pop", "length": 0.5, "loop": false},
                    {"name": "twin", "length": 3, "loop": false},
                    {"name": "twin", "length": 9, "loop": false},
                    {"name": "idle", "length": 2, "loop": true}],
          "states": [{"name": "Pop", "clip": "pop"}, {"name": "Idle", "clip": "idle"}]})"),
                                             "pop.json", error);
    // An ASSERT, because the rest of the test cannot run without a controller; it also prints the
    // parser's error.
    ASSERT_NE(controller, nullptr) << error;
    auto* animator = entity_->AddBehaviour<engine::Animator>();
    animator->SetController({"pop", controller});
    using AppUtils::AnimationUtils;
    EXPECT_FLOAT_EQ(AnimationUtils::GetAnimationLengthByName(*animator, "pop"), 0.5f);
    EXPECT_FLOAT_EQ(AnimationUtils::GetAnimationLengthByName(*animator, "twin"), 3.0f)
        << "the first clip of that name";
    // A missing name gives -1 and not 0, so a caller has to check for it before using the result
    // as a duration.
    EXPECT_FLOAT_EQ(AnimationUtils::GetAnimationLengthByName(*animator, "jump"), -1.0f);
    EXPECT_EQ(AnimationUtils::GetAnimationByName(*animator, "jump"), nullptr);

    // Asks by the name of the state, "Pop", and not of its clip, "pop". The default state is
    // already current, though no frame has run.
    EXPECT_TRUE(AnimationUtils::IsAnimationRunning(*animator, "Pop"));
    EXPECT_FALSE(AnimationUtils::IsAnimationRunning(*animator, "Idle"));
    // A third of a second into a half-second clip (normalised time 0.67): still playing. A
    // comparison of the normalised time with the length in seconds (0.5) would say stopped.
    Frames(20);
    EXPECT_TRUE(AnimationUtils::AnimatorIsPlaying(*animator));
    // Two thirds of a second: played through (normalised time 1.33).
    Frames(20);
    EXPECT_FALSE(AnimationUtils::AnimatorIsPlaying(*animator))
        << "normalised time " << animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

}  // namespace
