// Animator controllers: states play their clips on the entity's renderer, at a speed, from a
// normalised time, move on to their next state; particle effects play and stop.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Json;

// The numbers are chosen for easy halves. Half way through "pop", at 0.25 s, the scale is (1.5,
// 2), the rotation 45 degrees and the alpha 0.5. A single scale value stands for both axes, a pair
// sets x and y apart. "Fast" reuses the idle clip at double speed, and "Pop" hands over to "Idle"
// when it ends.
const char* kController = R"({
  "defaultState": "Idle",
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true,
     "sprites": [{"t": 0, "sprite": "bird_0_0"}, {"t": 0.5, "sprite": "bird_0_1"}]},
    {"name": "pop", "length": 0.5, "loop": false,
     "scale": [{"t": 0, "value": 1}, {"t": 0.5, "value": [2, 3]}],
     "rotation": [{"t": 0, "value": 0}, {"t": 0.5, "value": 90}],
     "alpha": [{"t": 0, "value": 1}, {"t": 0.5, "value": 0}]}],
  "states": [
    {"name": "Idle", "clip": "idle"},
    {"name": "Pop", "clip": "pop", "next": "Idle"},
    {"name": "Fast", "clip": "idle", "speed": 2}]})";

class AnimTest : public ::testing::Test {
  protected:
    AnimTest()
        : world_(engine::WorldConfig{.headless = true, .assetsDir = SOARY_SOURCE_DIR "/assets"}) {
        std::string error;
        controller_ = engine::AnimatorController::FromJson("test", Json::parse(kController),
                                                           "test.json", error);
        // An expectation, since googletest's ASSERT macros cannot be used in a constructor. The
        // error text is printed with it to show why the controller did not parse.
        EXPECT_NE(controller_, nullptr) << error;
        auto* e = world_.CreateEntity("Bird");
        renderer_ = e->AddBehaviour<engine::SpriteRenderer>();
        animator_ = e->AddBehaviour<engine::Animator>();
        // Setting the controller enters the default state at once: the first test reads "Idle" and
        // its sprite before a single frame has run.
        animator_->SetController({"test", controller_});
    }
    // The tests count 60 frames to the second, so 30 frames are half a second of clip time at
    // speed 1.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_.Frame();
    }

    engine::World world_;
    std::shared_ptr<const engine::AnimatorController> controller_;
    engine::SpriteRenderer* renderer_ = nullptr;
    engine::Animator* animator_ = nullptr;
};

TEST_F(AnimTest, TheDefaultStateKeysSpriteFramesAndLoops) {
    EXPECT_EQ(animator_->GetCurrentAnimatorStateInfo(0).name, "Idle");
    EXPECT_EQ(renderer_->sprite->name, "bird_0_0");
    Frames(31);  // just past half a second
    EXPECT_EQ(renderer_->sprite->name, "bird_0_1");
    Frames(30);  // a second and a bit: looped back to the first frame
    EXPECT_EQ(renderer_->sprite->name, "bird_0_0");
    // Normalised time keeps counting through the loops: 61 frames into a one-second clip give
    // about 1.017, not 0.017.
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 61.0f / 60.0f, 1e-4);
}

TEST_F(AnimTest, PlayAtANormalisedTimePosesAtOnceAndSpeedZeroHoldsIt) {
    // With the speed at zero before Play, the pose checked below can only come from Play itself,
    // and the ten frames later must not move it.
    animator_->SetSpeed(0.0f);
    animator_->Play("Pop", -1, 0.5f);
    // Read without running a frame, so Play has to apply the pose before it returns. The values
    // lie half way between the two keys: x from 1 to 2, y from 1 to 3.
    EXPECT_NEAR(animator_->transform().localScale().x, 1.5f, 1e-5);
    EXPECT_NEAR(animator_->transform().localScale().y, 2.0f, 1e-5);
    EXPECT_NEAR(animator_->transform().localEulerAngles().z, 45.0f, 1e-4);
    EXPECT_NEAR(renderer_->color.a, 0.5f, 1e-5);
    Frames(10);
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5);
    // The length stays the clip's own half second and is not stretched by the zero speed.
    EXPECT_FLOAT_EQ(animator_->GetCurrentAnimatorStateInfo(0).length, 0.5f);
}

// The pose goes to the renderer there now: one that joins or leaves is followed, and a held
// scale someone else changed is put back.
TEST_F(AnimTest, ThePoseFollowsTheRendererThereNowAndPutsAHeldScaleBack) {
    // The second renderer joins while the first is still there. Once the first is destroyed, the
    // sprite keys must land on the second, without the controller being set again.
    auto* second = animator_->entity().AddBehaviour<engine::SpriteRenderer>();
    world_.Destroy(renderer_);  // the first is going at once, freed at the frame's end
    Frames(31);
    EXPECT_EQ(second->sprite->name, "bird_0_1");
    world_.Destroy(second);
    // One frame runs with no renderer on the entity at all, which the animator has to survive.
    Frames(1);
    auto* third = animator_->entity().AddBehaviour<engine::SpriteRenderer>();
    // That makes 62 frames since the start, or 1.03 s, so the looped clip is back on its first
    // sprite and the new renderer must show it.
    Frames(30);
    ASSERT_TRUE(third->sprite);
    EXPECT_EQ(third->sprite->name, "bird_0_0");

    animator_->SetSpeed(0.0f);
    animator_->Play("Pop", -1, 0.5f);  // held half way
    // A copy, taken before the scale is overwritten from outside, to compare with after the next
    // frame.
    const engine::Vec3 held = animator_->transform().localScale();
    animator_->transform().SetLocalScale({5, 5, 1});
    Frames(1);
    // Compared bit for bit without a tolerance: the same held value has to be written again, not
    // one close to it.
    EXPECT_TRUE(engine::math::SameBits(animator_->transform().localScale(), held));
}

TEST_F(AnimTest, AFinishedClipMovesToTheNextStateAndSpeedScalesTime) {
    animator_->Play("Pop");
    // 29 frames are 0.483 s, just short of the half-second clip; the two below bring it to 0.517
    // s, past its end.
    Frames(29);
    EXPECT_EQ(animator_->GetCurrentAnimatorStateInfo(0).name, "Pop");
    Frames(2);
    EXPECT_EQ(animator_->GetCurrentAnimatorStateInfo(0).name, "Idle");
    // Starts "Fast" from the beginning of its clip, so the 15 frames below count from zero: 0.25 s
    // times 2 is 0.5 s of a one-second clip.
    animator_->Play("Fast", 0, 0.0f);
    Frames(15);  // a quarter second at state speed 2: half the clip
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4);
}

// The new controller names no default state, so its only state starts. "Pop" is under way when the
// swap comes and must not carry over, as the new controller has no such state.
TEST_F(AnimTest, SwappingTheControllerStartsItsDefaultState) {
    animator_->Play("Pop");
    std::string error;
    auto other = engine::AnimatorController::FromJson(
        "other",
        Json::parse(R"({"clips": [{"name": "c", "sprites": [{"t": 0, "sprite": "bird_3_2"}]}],
                        "states": [{"name": "Bird Fly", "clip": "c"}]})"),
        "other.json", error);
    ASSERT_NE(other, nullptr) << error;
    animator_->SetController({"other", other});
    EXPECT_EQ(animator_->runtimeAnimatorController().name, "other");
    EXPECT_EQ(animator_->GetCurrentAnimatorStateInfo(0).name, "Bird Fly");
    // No frame has run since the swap, so the new state's first sprite is applied during
    // SetController.
    EXPECT_EQ(renderer_->sprite->name, "bird_3_2");
    animator_->Play("Pop");  // not in this controller: logged and ignored
    EXPECT_EQ(animator_->GetCurrentAnimatorStateInfo(0).name, "Bird Fly");
}

// Each row holds a single mistake and the part of the message that points at it. The path leads
// into the JSON by key and array index, so "/states/0/clip" is the clip of the first state. An
// unknown key is an error as well, which keeps a mistyped "length" from passing unnoticed.
TEST_F(AnimTest, ABadControllerNamesTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* part;
    };
    const Case cases[] = {
        {R"({"clips": [], "states": [{"name": "A", "clip": "x"}]})",
         "/states/0/clip: no clip named 'x'"},
        {R"({"clips": [{"name": "c", "sprites": [{"t": 0, "sprite": "nope"}]}], "states": [{"name": "A", "clip": "c"}]})",
         "/clips/0/sprites/0/sprite: missing sprite 'nope'"},
        {R"({"clips": [{"name": "c", "lenght": 1}], "states": [{"name": "A", "clip": "c"}]})",
         "/clips/0/lenght"},
        {R"({"clips": [{"name": "c"}], "states": [{"name": "A", "clip": "c", "next": "B"}]})",
         "/states/0/next"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(
            engine::AnimatorController::FromJson("bad", Json::parse(c.json), "bad.json", error),
            nullptr);
        // Only the file prefix and the expected part are searched for, so the words around them
        // may change without breaking the test.
        EXPECT_NE(error.find("bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
    }
}

// A missing controller gives null and an error that names the path looked for, animations/ plus
// the name plus .json.
TEST_F(AnimTest, ControllersLoadByNameAsAssets) {
    std::string error;
    EXPECT_EQ(engine::Assets::Load(typeid(engine::AnimatorController), "no_such_controller", error),
              nullptr);
    EXPECT_NE(error.find("animations/no_such_controller.json"), std::string::npos) << error;
}

TEST_F(AnimTest, ParticleEffectPlaysStopsAndFadesOut) {
    auto* e = world_.CreateEntity("Effect");
    e->transform().SetPosition({3, 4, 0});
    auto* fx = e->AddBehaviour<engine::ParticleEffect>();
    fx->burst = 20;
    fx->lifetime = 0.5f;
    fx->duration = 0.2f;  // emits its burst, then only lets it fade
    fx->gravity = 10.0f;
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    // The whole burst exists as soon as Play returns, before any frame.
    EXPECT_EQ(fx->particleCount(), 20);
    // 15 frames are 0.25 s: past the 0.2 s of emitting but within the 0.5 s of life, so all 20
    // particles remain and no new ones have joined.
    Frames(15);
    EXPECT_EQ(fx->particleCount(), 20);
    EXPECT_LT(fx->ColorOf(fx->particles()[0]).a, 0.6f);  // half its life: half faded
    // 35 frames in all are 0.58 s, longer than a particle lives. The effect then stops by itself,
    // with no call to Stop.
    Frames(20);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    // Stopped straight after a new burst, the effect counts as no longer playing at once, without
    // waiting for the particles to fade.
    fx->Stop(true);
    EXPECT_FALSE(fx->isPlaying());
}

}  // namespace
