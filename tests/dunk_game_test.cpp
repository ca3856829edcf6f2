// The Dunk game's rules in a running scene: the row, the first tap, the wall, the delayed
// death at a hoop, a pass from above with and without a rim touch, the retry, and the
// guarded faults (two ends in one physics step, missing scene references, the effect's
// leftover particles).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "framework/AppConstants.h"
#include "games/dunk/GroupFollowPlayer.h"
#include "screen/UUAnimation.h"
#include "tests/dunk_fixture.h"

using GameDunk::DunkGameController;
using GameDunk::DunkHole;
using GameDunk::DunkPlayer;
using GameDunk::GroupHole;

namespace {

// Collects the log lines written while it lives.
class LogLines {
  public:
    LogLines() {
        // The callback holds this object's address, which is why copying is deleted: a copy would
        // share the id and remove the sink twice, while lines kept landing in the first object's
        // lists.
        id_ = engine::Log::AddSink([this](double, engine::LogLevel level, std::string_view text) {
            (level == engine::LogLevel::Error ? errors : infos).emplace_back(text);
        });
    }
    // The destructor body runs before the members are destroyed, so the sink is gone before the
    // two lists are.
    ~LogLines() { engine::Log::RemoveSink(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Compares whole lines and searches infos alone, so a line logged at error level is not found
    // here even when its text matches.
    bool Has(const std::string& line) const {
        for (const auto& l : infos) {
            if (l == line) return true;
        }
        return false;
    }
    std::vector<std::string> infos, errors;

  private:
    int id_ = 0;
};

}  // namespace

// Both helpers go through PlaceInPlay, which taps first, so calling one on an idle scene starts
// the play, and calling one during a play counts as a further tap before the player is moved.
class DunkGameTest : public testing_support::DunkSceneFixture {
  protected:
    // The player falling from HEIGHT above HOLE's rim so that its drift takes it through the
    // middle of the opening.
    void DropInto(DunkHole& hole, float height = 0.8f) {
        const engine::Vec3 rim = hole.transform().position();
        const float vy = -3.0f;
        const float g = 16.0f;  // the scene's gravity
        // The positive root of height = 3t + 8t². For the default height of 0.8 that is (-3 +
        // sqrt(9 + 25.6)) / 16, about 0.18 s until the player is level with the rim.
        const float t = (vy + std::sqrt(vy * vy + 2.0f * g * height)) / g;
        // The player drifts right while it falls, so it starts to the left of the middle by the
        // distance it covers in t.
        PlaceInPlay(rim.x - player().speed * t, rim.y + height, vy);
    }
    // The player rising into HOLE's bottom sensor from below.
    void RiseInto(DunkHole& hole) {
        const engine::Vec3 rim = hole.transform().position();
        // Unlike DropInto there is no lead for the drift, so the player is a little right of the
        // middle by the time it reaches the sensor. The start speed is that of a normal bounce.
        PlaceInPlay(rim.x, rim.y - 1.5f, player().bounceForce);
    }
};

TEST(DunkTilt, AimsBetweenLevelAndFullTiltAtSevenUnitsPerSecond) {
    // The rows fit (vy / 7 - 1) * 90 degrees: 3.5 gives -45, 0 gives -90 and -7 gives -180. The
    // row for 9 lies past the top of the range and must stay at 0 instead of tilting further.
    const std::pair<float, float> cases[] = {{3.5f, -45.0f}, {7.0f, 0.0f},     {9.0f, 0.0f},
                                             {0.0f, -90.0f}, {-3.5f, -135.0f}, {-7.0f, -180.0f}};
    for (auto [vy, angle] : cases) EXPECT_FLOAT_EQ(DunkPlayer::TiltAngle(vy), angle) << vy;
}

TEST_F(DunkGameTest, TheSceneStartsIdleWithAFullRowAndTheGuideUp) {
    DunkGameController& g = Open();
    EXPECT_EQ(g.gameState(), GameState::IDLE);
    EXPECT_EQ(static_cast<int>(g.Groups().size()), g.holeCount);
    // Each spawned group takes one spawn number, so after the first row the index equals the
    // number of groups.
    EXPECT_EQ(g.currentSpawnIndex(), g.holeCount);
    EXPECT_TRUE(g.dialogTap->IsVisible());
    EXPECT_FALSE(player().spriteRenderer->enabled());
    // The region that removes groups stays off until the first tap, so the row cannot lose a group
    // while the scene waits.
    EXPECT_FALSE(g.disapearRegion->regionCollider->enabled());
    EXPECT_EQ(engine::Time::targetFrameRate(), DunkGameController::TARGET_FRAME_RATE);
}

TEST_F(DunkGameTest, TheFirstTapStartsThePlayBouncesAndTheViewFollows) {
    DunkGameController& g = Open();
    // Measured before the tap, because the follow group has to keep whatever distance the scene
    // gave it, not a fixed one.
    const float offset =
        g.groupFollowPlayer->transform().position().x - player().transform().position().x;
    Tap();
    EXPECT_EQ(g.gameState(), GameState::PLAYING);
    EXPECT_TRUE(g.disapearRegion->regionCollider->enabled());
    EXPECT_FALSE(g.dialogTap->IsVisible());
    EXPECT_GT(player().rb->velocity().y, 0.0f);
    const float x0 = player().transform().position().x;
    Seconds(0.5);
    EXPECT_NEAR(player().transform().position().x - x0, player().speed * 0.5f, 0.05f);
    EXPECT_NEAR(g.groupFollowPlayer->transform().position().x - player().transform().position().x,
                offset, 0.05f);
}

TEST_F(DunkGameTest, OneTapAndNothingElseEndsOnAWallAtOnce) {
    DunkGameController& g = Open();
    LogLines log;
    Tap();
    // RunUntil counts frames and not game time, so the wait ends after 300 frames even if the time
    // scale has dropped to zero.
    ASSERT_TRUE(RunUntil([&] { return g.gameState() == GameState::FAIL; }, 5.0));
    EXPECT_TRUE(g.dialogLose->IsVisible()) << "no delay on a wall";
    EXPECT_FALSE(g.deathPending());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // A wall leaves the player's collider on, whereas a death at a bottom sensor turns it off for
    // the delay.
    EXPECT_TRUE(player().playerCollider->enabled());
    EXPECT_FALSE(log.Has("Die by bottom"));
    EXPECT_EQ(g.currentSpawnIndex(), g.holeCount) << "a fresh row from spawn number 1";
}

TEST_F(DunkGameTest, ABottomSensorKillsOneSecondLaterAndTapsInThatSecondDoNotBounce) {
    DunkGameController& g = Open();
    LogLines log;
    DunkHole& hole = FirstHoop();
    RiseInto(hole);
    ASSERT_TRUE(RunUntil([&] { return g.gameState() == GameState::FAIL; }, 1.0));
    EXPECT_TRUE(log.Has("Die by bottom"));
    EXPECT_TRUE(g.deathPending());
    // With the collider off, the falling player meets no wall or hoop during the delay, so nothing
    // else can end the play first.
    EXPECT_FALSE(player().playerCollider->enabled());
    EXPECT_FALSE(hole.colliders[DunkHole::TOP_COLLIDER]->enabled());
    EXPECT_FALSE(hole.holeBoundary->activeSelf());
    EXPECT_TRUE(hole.boundaryColliders->activeSelf()) << "the rim stays after a failure";
    // Read on the frame after the failure is seen, so it can trail the contact slightly. The 0.05
    // s tolerance below, three frames at 60 a second, covers that.
    const double diedAt = engine::Time::time();

    Seconds(0.3);
    const float vyBefore = player().rb->velocity().y;
    Tap();
    // Gravity can only lower the velocity here, while a bounce would throw it up to a positive
    // value. The margin of 0.5 is far too small to hide one.
    EXPECT_LT(player().rb->velocity().y, vyBefore + 0.5f) << "no bounce while dying";
    EXPECT_EQ(g.gameState(), GameState::FAIL);
    EXPECT_FALSE(g.dialogLose->IsVisible());

    // About 0.3 s of the one-second delay has already gone, so some 0.7 s is left and 1.5 s is
    // ample.
    ASSERT_TRUE(RunUntil([&] { return g.dialogLose->IsVisible(); }, 1.5));
    EXPECT_NEAR(engine::Time::time() - diedAt, DunkGameController::DEATH_DELAY, 0.05);
    EXPECT_FALSE(g.deathPending());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // The dialog has stopped time, so Retry must set the scale back to 1. Otherwise the wait below
    // would pass without the player moving home.
    g.Retry();
    EXPECT_EQ(g.gameState(), GameState::IDLE);
    EXPECT_EQ(g.txtScore->GetText(), "00");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Seconds(1.2);
    const engine::Vec3 home = player().transform().position();
    EXPECT_NEAR(home.x, player().defaultPosition().x, 1e-3f);
    EXPECT_NEAR(home.y, player().defaultPosition().y, 1e-3f);
    EXPECT_TRUE(player().playerCollider->enabled()) << "the collider is back once home";
    // Without gravity the player hangs at its rest position until the next tap.
    EXPECT_EQ(player().rb->gravityScale(), 0.0f);
}

TEST_F(DunkGameTest, APerfectMoveShowsTheStarSpinningAsItFades) {
    DunkGameController& g = Open();
    ASSERT_TRUE(player().perfectStar);
    UUAnimation& star = *player().perfectStar;
    const engine::SpriteRenderer& sprite = *star.spriteRender;
    EXPECT_FLOAT_EQ(sprite.color.a, 0.0f) << "hidden until a perfect move";
    DropInto(FirstHoop());
    ASSERT_TRUE(RunUntil([&] { return g.gameScore() == 1; }, 1.0));
    EXPECT_GT(sprite.color.a, 0.9f);
    const float before = star.transform().localEulerAngles().z;
    Frames(6);
    // Six frames are 0.1 s, and 0.1 s at 360 degrees a second is 36 degrees.
    EXPECT_NEAR(star.transform().localEulerAngles().z - before, 36.0f, 0.5f) << "360 a second";
    EXPECT_NEAR(star.transform().position().x, player().effectPerfect->transform().position().x,
                1e-4f);
    Seconds(0.3);
    EXPECT_LT(sprite.color.a, 0.7f) << "fading";
    EXPECT_GT(sprite.color.a, 0.2f);
}

TEST_F(DunkGameTest, APassFromAboveScoresOnceAndPlaysThePerfectEffect) {
    DunkGameController& g = Open();
    DunkHole& hole = FirstHoop();
    DropInto(hole);
    ASSERT_TRUE(RunUntil([&] { return g.gameScore() == 1; }, 1.0));
    EXPECT_TRUE(hole.isPerfectMove());
    EXPECT_TRUE(player().effectPerfect->isPlaying());
    EXPECT_NEAR(player().effectPerfect->transform().position().x, player().transform().position().x,
                0.1f);
    EXPECT_EQ(g.txtScore->GetText(), "01");
    Frames(12);
    // Left alone, the player would keep falling at nearly 6 units a second and drop about 5 more
    // in the next half second. Reaching the floor would end the play and spoil the state check
    // below.
    player().ResetRigibody();  // hold the player below the net while the hoop fades
    Seconds(0.5);
    EXPECT_EQ(g.gameScore(), 1) << "the passed hoop scores once";
    EXPECT_EQ(g.gameState(), GameState::PLAYING);
    // The bottom sensor lies on the same way down. It has to be off after a scored pass, or the
    // fall that earned the point would also count as a death.
    EXPECT_FALSE(hole.colliders[DunkHole::BOTTOM_COLLIDER]->enabled());
    // A scored pass removes the rim colliders as well, in contrast to a failure, which leaves them
    // in place.
    EXPECT_FALSE(hole.boundaryColliders->activeSelf());
    EXPECT_NEAR(hole.transform().localScale().x, hole.scaleValue, 1e-3f);
    for (auto& sprite : hole.holeSpriteRenders) EXPECT_NEAR(sprite->color.a, 0.0f, 1e-3f);
}

TEST_F(DunkGameTest, ARimTouchHalvesTheDriftUntilContactEndsAndCostsThePerfectEffect) {
    DunkGameController& g = Open();
    DunkHole& hole = FirstHoop();
    DropInto(hole);
    // The rim reports a collision start and end as the player rubs along it.
    engine::Collision2D touch;
    touch.entity = hole.boundaryColliders.get();
    // Calling the handler directly fixes the moment of the touch, so the test does not depend on
    // how the physics step resolves the contact.
    player().OnCollisionEnter2D(touch);
    EXPECT_FLOAT_EQ(player().currentSpeed(), player().speed * 0.5f);
    EXPECT_FALSE(hole.isPerfectMove());
    const float x0 = player().transform().position().x;
    // The player starts 0.8 above the rim and needs about 0.18 s to reach it. Six frames take 0.1
    // s, so no real contact disturbs the measured drift.
    Frames(6);
    EXPECT_NEAR(player().transform().position().x - x0, player().speed * 0.5f * 6.0f / 60.0f,
                1e-3f);
    player().OnCollisionExit2D(touch);
    EXPECT_FLOAT_EQ(player().currentSpeed(), player().speed);

    // No exit follows this second touch, so the tap alone has to bring the speed back.
    player().OnCollisionEnter2D(touch);
    Tap();
    EXPECT_FLOAT_EQ(player().currentSpeed(), player().speed) << "a tap restores the drift";

    // The same hoop is used again on purpose: it remembers the earlier touch, so even a clean drop
    // through the middle scores without the effect.
    DropInto(hole);
    ASSERT_TRUE(RunUntil([&] { return g.gameScore() == 1; }, 1.0));
    EXPECT_FALSE(player().effectPerfect->isPlaying()) << "the rim was touched";
}

TEST_F(DunkGameTest, ARealDropOntoTheRimSlowsThePlayer) {
    Open();
    DunkHole& hole = FirstHoop();
    const engine::Vec3 rim = hole.transform().position();
    // Straight onto the left end of the rim.
    PlaceInPlay(rim.x - 0.57f - 0.05f, rim.y + 0.6f, -2.0f);
    // The slowdown lasts only as long as the contact, so the speed is checked after each frame.
    // One look at the end could come after the player has left the rim.
    bool slowed = false;
    for (int i = 0; i < 30 && !slowed; ++i) {
        Frames(1);
        slowed = player().currentSpeed() < player().speed;
    }
    EXPECT_TRUE(slowed);
    EXPECT_FALSE(hole.isPerfectMove());
}

TEST_F(DunkGameTest, AWallAndABottomSensorInOnePhysicsStepEndThePlayOnce) {
    // Contacts do not look at the state: both ends can arrive after one step, in either order.
    for (bool wallFirst : {true, false}) {
        SCOPED_TRACE(wallFirst ? "wall first" : "bottom sensor first");
        // Each order gets its own scene, since the first pass leaves a used row and a retried game
        // behind.
        DunkGameController& g = Open();
        LogLines log;
        DunkHole& hole = FirstHoop();
        Tap();
        engine::Entity* floor = world().FindEntity("Floor");
        ASSERT_NE(floor, nullptr);
        // The floor's collider stands for the wall here: touching it ends the play without the
        // delay.
        auto* wall = floor->GetBehaviour<engine::Collider2D>();
        auto* bottom = hole.colliders[DunkHole::BOTTOM_COLLIDER].get();
        if (wallFirst) {
            player().OnTriggerEnter2D(*wall);
            player().OnTriggerEnter2D(*bottom);
        } else {
            player().OnTriggerEnter2D(*bottom);
            player().OnTriggerEnter2D(*wall);
        }
        EXPECT_EQ(g.gameState(), GameState::FAIL);
        // No frame has run since the two contacts, so the dialog must be up at once in both
        // orders. When the sensor comes first, the wall overrides the delay that is already
        // running.
        EXPECT_TRUE(g.dialogLose->IsVisible());
        g.Retry();
        EXPECT_FALSE(g.deathPending()) << "Retry cancels a delayed death still waiting";
        // Twice the death delay, so a timer that survived Retry would fire within this wait and
        // show up in the checks below.
        Seconds(2.0);
        EXPECT_EQ(g.gameState(), GameState::IDLE);
        EXPECT_FALSE(g.dialogLose->IsVisible()) << "no dialog in the next play";
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        // This must stay the last step of the pass, because g, hole, wall and bottom all refer to
        // objects in this world.
        world_.reset();
    }
}

TEST_F(DunkGameTest, TwoDeadlyContactsKeepOneDelayedDeath) {
    DunkGameController& g = Open();
    Tap();
    g.TriggerBirdDie();
    Seconds(0.5);
    g.TriggerBirdDie();  // half a second later: still the first death
    // The first death is due 0.5 s from here. If the second call had restarted the delay, the
    // dialog would come after a full second and miss this 0.6 s window.
    ASSERT_TRUE(RunUntil([&] { return g.dialogLose->IsVisible(); }, 0.6));
    EXPECT_FALSE(g.deathPending());
}

TEST_F(DunkGameTest, MissingSceneReferencesLogOneErrorAndSkipTheStep) {
    DunkGameController& g = Open();
    {
        LogLines log;
        // An empty reference stands for a template not set in the scene. The other kinds keep
        // theirs, so the row is thinned out and not emptied.
        g.holeInstances[GroupHole::HOLE_TYPE_NORMAL] = {};
        g.RegeneratePositionHole();
        Frames(1);
        const auto groups = g.Groups();
        EXPECT_LT(groups.size(), static_cast<std::size_t>(g.holeCount));
        for (GroupHole* group : groups) EXPECT_NE(group->holeType, GroupHole::HOLE_TYPE_NORMAL);
        ASSERT_FALSE(log.errors.empty());
        // Each group that cannot be built costs one error and its place in the row: if 4 of 20
        // groups are of other kinds, 16 errors are expected.
        EXPECT_EQ(log.errors.size(), g.holeCount - groups.size()) << "one error a skipped group";
        EXPECT_NE(log.errors[0].find("holeInstances has no group template for type 0"),
                  std::string::npos)
            << log.errors[0];
    }
    {
        LogLines log;
        g.holeMinPosition.Reset();
        g.RegeneratePositionHole();
        Frames(1);
        EXPECT_TRUE(g.Groups().empty());
        // The single-hoop template is still missing from the block above, yet its error does not
        // appear. The position check therefore stops the row before any template is looked up.
        ASSERT_EQ(log.errors.size(), 1u) << "one line for the row";
        EXPECT_NE(log.errors[0].find("holeMinPosition is not set; no group is spawned"),
                  std::string::npos)
            << log.errors[0];
    }
    {
        LogLines log;
        player().ChangeBird(6);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("no skin at index 6"), std::string::npos);
    }
    {
        // A top sensor whose parent carries no hoop still scores; the hoop's steps are skipped.
        LogLines log;
        engine::Entity* stray = world().CreateEntity("Stray");
        stray->SetTag(AppConstants::TAG_TOILET_TOP);
        auto* sensor = stray->AddBehaviour<engine::BoxCollider2D>();
        // The row is empty after the block above, so the point counted below can only come from
        // the stray sensor.
        Tap();
        const int score = g.gameScore();
        player().OnTriggerEnter2D(*sensor);
        EXPECT_EQ(g.gameScore(), score + 1);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("'Stray' (toilet_top) has no DunkHole on its parent"),
                  std::string::npos)
            << log.errors[0];
        EXPECT_EQ(g.gameState(), GameState::PLAYING);
    }
}

TEST_F(DunkGameTest, APerfectPassClearsTheLastBurstBeforeMovingTheEffect) {
    DunkGameController& g = Open();
    auto& effect = *player().effectPerfect;
    effect.Play();
    Frames(2);
    const int burst = effect.particleCount();
    // Without live particles at this point the later checks would pass without showing anything.
    ASSERT_GT(burst, 0);
    DropInto(FirstHoop());
    ASSERT_TRUE(RunUntil([&] { return g.gameScore() == 1; }, 1.0));
    // If the old burst were kept, its particles would add to the new ones and push the count above
    // a single burst.
    EXPECT_LE(effect.particleCount(), burst) << "the old particles are not dragged along";
    for (const auto& p : effect.particles())
        EXPECT_LT(std::hypot(p.position.x, p.position.y), 0.2f);
}

TEST_F(DunkGameTest, GroupsLeftBehindAreRecycledOnlyWhilePlaying) {
    DunkGameController& g = Open();
    Tap();
    // A handle turns empty when its entity is destroyed, so it can be tested afterwards, where a
    // plain pointer would dangle.
    auto first = engine::Handle<engine::Entity>(&g.Groups().front()->entity());
    // Move the region over the first group.
    auto& region = g.disapearRegion->transform();
    const engine::Vec3 at = first->transform().position();
    region.SetPosition({at.x, region.position().y, region.position().z});
    Frames(2);
    EXPECT_FALSE(first) << "destroyed";
    EXPECT_EQ(static_cast<int>(g.Groups().size()), g.holeCount) << "and replaced at the far end";
    EXPECT_EQ(g.currentSpawnIndex(), g.holeCount + 1);

    g.SetGameState(GameState::FAIL);
    // Switched on explicitly, so that the region still removes the group and the missing
    // replacement can be put down to the FAIL state alone.
    g.disapearRegion->EnableColliders(true);
    auto next = engine::Handle<engine::Entity>(&g.Groups().front()->entity());
    const engine::Vec3 nextAt = next->transform().position();
    region.SetPosition({nextAt.x, region.position().y, region.position().z});
    Frames(2);
    EXPECT_FALSE(next);
    EXPECT_EQ(static_cast<int>(g.Groups().size()), g.holeCount - 1) << "not replaced";
}

TEST_F(DunkGameTest, TiltsAreWholeDegreesAndOnlyMovingGroupsWithAMarkerMove) {
    DunkGameController& g = Open();
    // The tilt is random, so the same group is spawned 300 times to sample the range. The lower
    // limit is included and the upper one is not.
    for (int i = 0; i < 300; ++i) {
        GroupHole* group = g.Groups().front();
        group->StartSpawn({0.0f, 0.0f, 0.0f}, false, true);
        EXPECT_GE(group->angle, -GroupHole::MAX_TILT);
        EXPECT_LT(group->angle, GroupHole::MAX_TILT);
        // Negative tilts are compared as they are, so this relies on eulerAngles giving signed
        // degrees and not values wrapped to 0 through 360.
        EXPECT_FLOAT_EQ(group->hole->transform().eulerAngles().z, static_cast<float>(group->angle));
    }
    // A moving group template, spawned still and moving, with and without its marker.
    const struct {
        bool moving;
        bool marker;
        bool moves;
        // The line follows the moving flag and not the marker: a moving group without a marker
        // stands still but still shows its line.
        bool lineShown;
    } cases[] = {{true, true, true, true}, {false, true, false, false}, {true, false, false, true}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string("moving ") + (c.moving ? "yes" : "no") + ", marker " +
                     (c.marker ? "yes" : "no"));
        // Each case gets its own copy, so clearing the marker in the last one does not touch the
        // template.
        engine::Entity* e = world().Instantiate(g.holeInstances[GroupHole::HOLE_TYPE_MOVING]);
        auto* group = e->GetBehaviour<GroupHole>();
        if (!c.marker) group->movePosition.Reset();
        group->StartSpawn({0.0f, 0.0f, 0.0f}, c.moving, false);
        const engine::Vec3 start = group->movingTransform->transform().position();
        Seconds(1.0);
        const engine::Vec3 now = group->movingTransform->transform().position();
        EXPECT_EQ(std::fabs(now.x - start.x) > 1e-3f, c.moves);
        EXPECT_EQ(group->srMoveLine->enabled(), c.lineShown);
        world().Destroy(e);
    }
}

TEST_F(DunkGameTest, SwitchesToggleTheStoredValuesAndAPointPlaysTheSwishOnlyWithSoundOn) {
    DunkGameController& g = Open();
    std::vector<std::string> calls;
    const int listener = engine::EventLog::AddListener([&](const engine::Json& r) {
        if (r["sdk"] == "audio")
            calls.push_back(r["call"].get<std::string>() + " " + r["clip"].get<std::string>());
    });
    // Sets a known start, so the first toggle switches the music on whatever value was stored
    // before.
    engine::Prefs::SetInt(AppConstants::PREF_MUSIC, 0);
    g.OnToggleMusic();
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_MUSIC), 1);
    EXPECT_EQ(g.btnMusic->GetCurrentIndex(), 1);
    g.OnToggleMusic();
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_MUSIC), 0);
    EXPECT_EQ(g.btnMusic->GetCurrentIndex(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"play music_bg", "stop music_bg"}));

    calls.clear();
    g.GainScore();
    g.OnToggleSound();  // on (the default) to off
    EXPECT_EQ(g.btnSound->GetCurrentIndex(), 0);
    g.GainScore();
    // Two points were gained but one swish was played: the second came with the sound off. The
    // label below still counts both.
    EXPECT_EQ(calls, std::vector<std::string>{"play swish"});
    EXPECT_EQ(g.txtScore->GetText(), "02");
    // The listener writes to the local list, so it has to be removed before the test returns.
    engine::EventLog::RemoveListener(listener);
}

TEST_F(DunkGameTest, TheRestPositionIsTakenAtTheFirstFlightOfTheSceneOnly) {
    DunkGameController& g = Open();
    Tap();
    // The tap above has just recorded this position, so it is read after the tap and not before.
    const engine::Vec3 rest = player().defaultPosition();
    g.StopGame(GameState::FAIL);
    g.Retry();
    Seconds(1.2);
    // Somewhere else when the next play starts: the rest position stays the first one.
    const engine::Vec3 p = player().transform().position();
    // Moved off the rest position before the tap: if each start recorded it again, the checks
    // below would be out by 0.5 on both axes.
    player().transform().SetPosition({p.x + 0.5f, p.y - 0.5f, p.z});
    Tap();
    EXPECT_EQ(g.gameState(), GameState::PLAYING);
    EXPECT_FLOAT_EQ(player().defaultPosition().x, rest.x);
    EXPECT_FLOAT_EQ(player().defaultPosition().y, rest.y);
}

TEST_F(DunkGameTest, TheFollowGroupTracksTheHeightOnlyOnceAskedTo) {
    DunkGameController& g = Open();
    auto& follow = *g.groupFollowPlayer;
    const float y0 = follow.transform().position().y;
    Tap();
    Seconds(0.3);
    // The tap has sent the player upwards, yet the height must match exactly, because until asked
    // the group follows sideways only.
    EXPECT_FLOAT_EQ(follow.transform().position().y, y0);
    follow.CameraMoveToCenterPlayer();
    Frames(1);
    EXPECT_NEAR(follow.transform().position().y, player().transform().position().y, 0.2f);
}
