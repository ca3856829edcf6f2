// Tweens: eases, loops, kills, time scale, fast rotation, delays and destroyed targets.
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/TweenModule.h"

using namespace engine;

namespace {

// A behaviour with plain values to tween through getters and setters, for the tweens that do not
// work on a transform.
class Holder : public Behaviour {
    ENGINE_TYPE("Test.TweenHolder")
  public:
    float value = 0.0f;
    int writes = 0;
    // Opaque white, so that tweens towards other colours or towards zero alpha have a known start.
    Color colour{1, 1, 1, 1};
};
ENGINE_REGISTER(Holder);

class TweenTest : public ::testing::Test {
  protected:
    // The tween module goes into the world before any test makes a tween. The default ease is
    // shared by the whole app, so it is set again for each test; otherwise an ease chosen by one
    // test would carry over into the next.
    void SetUp() override {
        world = std::make_unique<World>(WorldConfig{});
        TweenModule::Install(*world);
        Tween::SetDefaultEase(Ease::Linear);
        entity = world->CreateEntity("Thing");
    }
    void TearDown() override { world.reset(); }
    // Frames of 1/60 s: frame k ends with k/60 s elapsed on every tween made before it.
    void Seconds(float s) {
        // Rounded and not cut, because the product may fall just below a whole number in float,
        // and a lost frame would shift each expected value by 1/60 s.
        const int n = static_cast<int>(std::lround(s * 60.0f));
        for (int i = 0; i < n; ++i) world->Frame();
    }
    float X() const { return entity->transform().position().x; }

    std::unique_ptr<World> world;
    Entity* entity = nullptr;
};

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so a curve is covered only while it lies between Linear and
    // OutBounce and the values have no gaps.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutBounce); ++e) {
        SCOPED_TRACE(e);
        // Exact equality on purpose: a tween can only land precisely on its end value if the curve
        // gives exactly 1 there.
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.5f), 1.0f) << "progress is clamped";
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    // OutQuad is 1 - (1 - t)², so 0.5 gives 0.75; InQuad is t², which gives 0.25.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    // Only the progress put in is clamped, not the result, or the overshoot would be lost.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f) << "back overshoots";
}

TEST_F(TweenTest, TheAppWideDefaultEaseAppliesToNewTweens) {
    Tween::SetDefaultEase(Ease::OutQuad);
    Tween::MoveX(*entity, 1.0f, 1.0f);
    Seconds(0.5f);
    // Half-way in time under OutQuad is three quarters of the way; a linear tween would be at 0.5.
    EXPECT_NEAR(X(), 0.75f, 1e-3f);
    Tween::SetDefaultEase(Ease::Linear);
    Entity* other = world->CreateEntity("Other");
    Tween::MoveX(*other, 1.0f, 1.0f).SetEase(Ease::InQuad);
    Seconds(0.5f);
    EXPECT_NEAR(other->transform().position().x, 0.25f, 1e-3f) << "a tween's own ease wins";
}

TEST_F(TweenTest, EachLoopTypeGoesItsWayAndEndsWhereItShould) {
    struct Case {
        LoopType type;
        const char* name;
        float atHalf;    // 0.5 s
        float inSecond;  // 1.25 s, in the second loop
        float end;       // after both loops
    };
    // At 1.25 s the second loop is a quarter done. Restart begins again at 0 and is at 0.25, Yoyo
    // comes back from 1 and is at 0.75, Incremental goes on from 1 and is at 1.25. After 2 s they
    // stand at 1, 0 and 2.
    const Case cases[] = {{LoopType::Restart, "restart", 0.5f, 0.25f, 1.0f},
                          {LoopType::Yoyo, "yoyo", 0.5f, 0.75f, 0.0f},
                          {LoopType::Incremental, "incremental", 0.5f, 1.25f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends somewhere else, so the position is put back before the next tween takes
        // its start value from it.
        entity->transform().SetPosition({0, 0, 0});
        int completions = 0;
        // The duration is that of one loop, so two loops last 2 s.
        TweenHandle h = Tween::MoveX(*entity, 1.0f, 1.0f).SetLoops(2, c.type).OnComplete([&] {
            ++completions;
        });
        Seconds(0.5f);
        EXPECT_NEAR(X(), c.atHalf, 1e-3f);
        Seconds(0.75f);
        EXPECT_NEAR(X(), c.inSecond, 1e-3f);
        EXPECT_TRUE(h.IsActive());
        Seconds(0.75f);
        EXPECT_NEAR(X(), c.end, 1e-4f);
        EXPECT_FALSE(h.IsActive());
        // Completion belongs to the whole tween: it runs once after the last loop, not at the end
        // of each.
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    bool completed = false;
    TweenHandle h = Tween::MoveX(*entity, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        completed = true;
    });
    // Loops of 0.5 s make 20 full ones in 10 s; the remaining 0.25 s is half of the next, so x is
    // at 0.5 on its way out.
    Seconds(10.25f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_NEAR(X(), 0.5f, 1e-3f);
}

TEST_F(TweenTest, KillingSkipsTheCompletionUnlessAskedToComplete) {
    int completions = 0;
    TweenHandle h = Tween::MoveX(*entity, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    Seconds(0.5f);
    h.Kill();
    Seconds(1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(X(), 0.5f, 1e-3f) << "stays where it was killed";
    EXPECT_FALSE(h.IsActive());

    TweenHandle finished = Tween::MoveX(*entity, 3.0f, 1.0f).OnComplete([&] { ++completions; });
    Seconds(0.25f);
    // No frame runs after this, so the jump to the end value and the completion must both happen
    // inside the call.
    finished.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(X(), 3.0f);
}

TEST_F(TweenTest, KillingByTargetTakesTheEntitysTweensAndThoseOfItsBehaviours) {
    auto* holder = entity->AddBehaviour<Holder>();
    Entity* other = world->CreateEntity("Other");
    bool completed = false;
    Tween::MoveX(*entity, 1.0f, 1.0f).OnComplete([&] { completed = true; });
    // The holder is named as the target, not the entity, so killing by entity has to look at the
    // behaviours on it as well.
    Tween::Float(
        *holder, [holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 1.0f,
        1.0f);
    Tween::MoveX(*other, 1.0f, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(*entity));
    // Returns how many were killed: the move and the holder's float. The other entity's move is
    // not among them.
    EXPECT_EQ(Tween::Kill(*entity), 2);
    Seconds(1.0f);
    EXPECT_FALSE(completed);
    // Killed before the first frame, so neither tween has written a value.
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(holder->value, 0.0f);
    EXPECT_FLOAT_EQ(other->transform().position().x, 1.0f);
    EXPECT_FALSE(Tween::IsTweening(*entity));
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotRealTimeOnes) {
    Entity* realTime = world->CreateEntity("RealTime");
    Tween::MoveX(*entity, 1.0f, 1.0f);
    // True puts the tween on real time, so the time scale does not reach it.
    Tween::MoveX(*realTime, 1.0f, 1.0f).SetUpdate(true);
    bool scaledCall = false;
    bool realCall = false;
    // The last argument is false for game time. The call below leaves it out and gets real time.
    Tween::DelayedCall(
        0.5f, [&] { scaledCall = true; }, false);
    Tween::DelayedCall(0.5f, [&] { realCall = true; });
    world->SetTimeScale(0.0f);
    Seconds(0.5f);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_FALSE(scaledCall);
    EXPECT_NEAR(realTime->transform().position().x, 0.5f, 1e-3f);
    EXPECT_TRUE(realCall);
    world->SetTimeScale(1.0f);
    // The frozen tween goes on from where it stood: after 0.5 s of game time it is half-way, with
    // nothing made up for the stop.
    Seconds(0.5f);
    EXPECT_NEAR(X(), 0.5f, 1e-3f);
    EXPECT_TRUE(scaledCall);
}

TEST_F(TweenTest, FastRotationTakesTheShortWayAndNeverTurnsMoreThan360) {
    struct Case {
        float from;
        float to;
        RotateMode mode;
        float turn;  // the signed turn it makes
    };
    // Fast reduces the difference by whole turns to the nearest way round: 0 to 350 becomes -10,
    // -90 to 540 is 630, then 270, then -90, and 0 to 720 is no turn at all. FastBeyond360 takes
    // the 720 as written.
    const Case cases[] = {
        {0, 350, RotateMode::Fast, -10},         {170, -170, RotateMode::Fast, 20},
        {10, -350, RotateMode::Fast, 0},         {0, 720, RotateMode::Fast, 0},
        {-90, 540, RotateMode::Fast, -90},       {0, 190, RotateMode::Fast, -170},
        {0, 720, RotateMode::FastBeyond360, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        entity->transform().SetLocalEulerAngles({0, 0, c.from});
        Tween::LocalRotate(*entity, {0, 0, c.to}, 1.0f, c.mode);
        float widest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            world->Frame();
            // The angle has to come back unwrapped for this: from 170 a turn of +20 must read as
            // 190, not -170.
            const float turned = entity->transform().localEulerAngles().z - c.from;
            // The end angle alone would not show a tween that went the long way and then jumped,
            // so the largest turn over all 60 frames is kept.
            widest = std::max(widest, std::fabs(turned));
        }
        EXPECT_NEAR(entity->transform().localEulerAngles().z - c.from, c.turn, 1e-3f);
        // The other mode may pass half a turn, as its case goes through 720 degrees.
        if (c.mode == RotateMode::Fast) {
            EXPECT_LE(widest, 180.0f + 1e-3f);
        }
    }
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadWhenItEnds) {
    TweenHandle h = Tween::MoveX(*entity, 2.0f, 1.0f).SetDelay(0.5f);
    Seconds(0.25f);
    entity->transform().SetPosition({1.0f, 0, 0});  // moved during the delay
    // The delay has just ended and x is still where the test put it.
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    Seconds(0.5f);
    // Half-way from 1 to 2. With a start value read when the tween was made, 0 to 2 would give 1.0
    // here.
    EXPECT_NEAR(X(), 1.5f, 1e-3f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesQuietly) {
    auto* holder = entity->AddBehaviour<Holder>();
    int completions = 0;
    Tween::Float(
        *holder, [holder] { return holder->value; },
        [holder](float v) {
            holder->value = v;
            ++holder->writes;
        },
        1.0f, 1.0f)
        .OnComplete([&] { ++completions; });
    TweenHandle move = Tween::Move(*entity, {5, 5, 0}, 1.0f).OnComplete([&] { ++completions; });
    Entity* other = world->CreateEntity("Other");
    auto* otherHolder = other->AddBehaviour<Holder>();
    TweenHandle fade = Tween::Fade(
                           *otherHolder, [otherHolder] { return otherHolder->colour; },
                           [otherHolder](Color c) { otherHolder->colour = c; }, 0.0f, 1.0f)
                           .OnComplete([&] { ++completions; });
    // A delayed call has no target of its own; naming one makes it die with the holder.
    TweenHandle call = Tween::DelayedCall(0.5f, [&] { ++completions; }).SetTarget(*otherHolder);
    Seconds(0.25f);
    // The getters and setters hold raw pointers, so they must not be called once their target is
    // gone. This line takes an entity along with its behaviour, the next only a behaviour whose
    // entity stays.
    world->Destroy(entity);
    world->Destroy(otherHolder);
    // Longer than any of the tweens, so a completion still to come would have run by now.
    Seconds(2.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(call.IsActive());
    move.Kill(true);  // a handle to a dead tween is harmless
    EXPECT_EQ(completions, 0);
    // The dead tweens were also taken out of the module, not just skipped.
    EXPECT_EQ(world->GetModule<TweenModule>()->activeCount(), 0);
}

TEST_F(TweenTest, ColourAndScaleTweensReachTheirEnds) {
    auto* holder = entity->AddBehaviour<Holder>();
    Tween::Colour(
        *holder, [holder] { return holder->colour; }, [holder](Color c) { holder->colour = c; },
        Color{0, 0.5f, 0, 0}, 0.5f);
    // A single number scales all three axes: from 1 to 2 gives 1.5 at half time.
    Tween::Scale(*entity, 2.0f, 0.5f);
    Seconds(0.25f);
    EXPECT_NEAR(holder->colour.r, 0.5f, 1e-3f);
    EXPECT_NEAR(entity->transform().localScale().y, 1.5f, 1e-3f);
    Seconds(0.25f);
    EXPECT_EQ(holder->colour, (Color{0, 0.5f, 0, 0}));
    EXPECT_EQ(entity->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, CompletionsMayStartAndKillTweens) {
    TweenHandle second;
    Tween::MoveX(*entity, 1.0f, 0.5f).OnComplete([&] {
        // Runs while the module is finishing a tween, so tweens are added and killed during its
        // own pass. The first of the two is killed at once; only the last one moves the entity
        // back.
        second = Tween::MoveX(*entity, 0.0f, 0.5f);
        Tween::Kill(*entity);  // kills only the new one: the finishing tween is done
        second = Tween::MoveX(*entity, 0.0f, 0.5f);
    });
    Seconds(0.5f);
    // The completion ran at the end of this very frame, and the new tween has not moved anything
    // yet.
    EXPECT_FLOAT_EQ(X(), 1.0f);
    Seconds(0.5f);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
}

// A tween that is dropped lets go of what it held (its callables' captures) then, and the
// next tween made starts from nothing of it.
TEST_F(TweenTest, ADroppedTweenLetsGoOfItsCapturesAndLeavesNothingToTheNext) {
    auto* holder = entity->AddBehaviour<Holder>();
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    int oldCompletions = 0;
    // Loops, delay and ease all differ from the defaults, so that anything left over would show in
    // the next tween.
    Tween::Float(
        *holder, [held] { return static_cast<float>(*held); },
        [holder](float v) { holder->value = v; }, 1.0f, 0.5f)
        .SetLoops(3, LoopType::Yoyo)
        .SetDelay(0.25f)
        .SetEase(Ease::OutQuad)
        .OnComplete([&oldCompletions, held] { ++oldCompletions; })
        .Kill();
    // From here only the two captured copies keep the value alive, so the weak pointer tells when
    // the callables are let go.
    held.reset();
    world->Frame();  // its tween phase drops the killed tween
    EXPECT_TRUE(watch.expired());

    int completions = 0;
    TweenHandle next = Tween::MoveX(*entity, 1.0f, 0.5f).OnComplete([&] { ++completions; });
    Seconds(0.25f);
    // A leftover OutQuad would give 0.75 here and a leftover delay 0.
    EXPECT_NEAR(X(), 0.5f, 1e-3f) << "linear and without a delay";
    Seconds(0.25f);
    EXPECT_EQ(completions, 1) << "one loop";
    EXPECT_FALSE(next.IsActive());
    EXPECT_EQ(oldCompletions, 0);
    // Killed during its delay, so the setter never ran.
    EXPECT_EQ(holder->value, 0.0f);
}

// Handles keep naming their own tween while others die and are dropped around them, and a
// tween may kill itself or a newer one from its completion.
TEST_F(TweenTest, HandlesNameTheirTweenAsOthersDieAroundThem) {
    std::vector<TweenHandle> handles;
    std::vector<Entity*> things;
    for (int i = 0; i < 6; ++i) {
        things.push_back(world->CreateEntity("T" + std::to_string(i)));
        handles.push_back(Tween::MoveX(*things.back(), 1.0f, 1.0f));
    }
    int completions = 0;
    TweenHandle self;
    TweenHandle younger;
    // The callback reads its own handle by reference. That works because it runs in a later frame,
    // after the assignment.
    self = Tween::MoveX(*entity, 1.0f, 0.25f).OnComplete([&] {
        ++completions;
        self.Kill(true);  // already finishing: no second completion
        younger = Tween::MoveY(*entity, 1.0f, 1.0f);
        younger.Kill();
    });
    // Taken from the middle, so that those after them show whether a handle still finds its own
    // tween.
    handles[1].Kill();
    handles[4].Kill();
    Seconds(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(younger.IsActive());
    // The younger tween was killed before it could advance, so y has not moved.
    EXPECT_EQ(entity->transform().position().y, 0.0f);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(handles[i].IsActive(), i != 1 && i != 4);
    }
    // A setter through a surviving handle reaches that tween alone.
    handles[3].SetLoops(2, LoopType::Yoyo);
    Seconds(0.5f);
    for (int i : {0, 2, 5}) EXPECT_FLOAT_EQ(things[i]->transform().position().x, 1.0f);
    EXPECT_TRUE(handles[3].IsActive());
    Seconds(1.0f);
    EXPECT_NEAR(things[3]->transform().position().x, 0.0f, 1e-4f) << "back after the yoyo";
    EXPECT_FALSE(handles[3].IsActive());
}

}  // namespace
