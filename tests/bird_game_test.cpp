// The bird game's rules in a running scene: score text, the row of pipes, the flap, the
// tilt, the loss (also by a wall contact outside a play) and the retry.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "screen/CameraAnchor.h"
#include "shell/SoarySelectionController.h"
#include "tests/bird_fixture.h"

using GameBird::BirdController;
using GameBird::BirdGameController;
using GameBird::Pipe;

// Plays the bird game through a loaded scene and checks its state after each step of the cycle
// from idle to playing to fail and back to idle. Plain TEST cases cover the static arithmetic and
// need no scene; the fixture cases call Open() first, then move things on with taps, frames or
// direct calls. Controller, bird, strip and pipes all belong to that one scene, so a check on one
// often shows the effect of a call on another. Several tests edit a pipe's lists, which is why
// each opens its own scene.
class BirdGameTest : public testing_support::BirdSceneFixture {};

// Two digits are a minimum width, not a limit: 125 keeps all three.
TEST(BirdScoreText, PadsScoresBelowTenWithALeadingZero) {
    const std::pair<int, const char*> cases[] = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {125, "125"}};
    for (auto [score, text] : cases)
        EXPECT_EQ(BirdGameController::FormatScore(score), text) << score;
}

// The angle is -90 plus 90 times the velocity over 7, with the velocity held between -7 and 7. So
// 3.5 gives -90 + 45 = -45, while 12 counts as 7 and gives 0, and -20 counts as -7 and gives -180.
TEST(BirdTilt, AimsBetweenLevelAndFullTiltAtSevenUnitsPerSecond) {
    const std::pair<float, float> cases[] = {{3.5f, -45.0f}, {-3.5f, -135.0f}, {0.0f, -90.0f},
                                             {7.0f, 0.0f},   {12.0f, 0.0f},    {-20.0f, -180.0f}};
    for (auto [vy, angle] : cases) EXPECT_FLOAT_EQ(BirdController::TiltAngle(vy), angle) << vy;
}

TEST_F(BirdGameTest, AFreshSceneHasPipeCountPairsAtSpacedOffsets) {
    BirdGameController& g = Open();
    auto pairs = Pairs();
    ASSERT_EQ(static_cast<int>(pairs.size()), g.pipeCount);
    ASSERT_EQ(static_cast<int>(g.listPipe().size()), g.pipeCount);
    const float first = pairs[0]->transform().localPosition().x;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Measured from the first pair, so the check holds wherever the row begins.
        EXPECT_NEAR(pairs[i]->transform().localPosition().x - first,
                    static_cast<float>(i) * g.spaceBetweenPipe, 1e-4f);
    }
    // The offset advances one spacing for each pair made, so after pipeCount pairs it stands one
    // slot beyond the last, ready for the next pair.
    EXPECT_NEAR(g.currentOffsetPipe(), static_cast<float>(g.pipeCount) * g.spaceBetweenPipe, 1e-4f);
    EXPECT_EQ(g.gameState(), GameState::IDLE);
    EXPECT_TRUE(g.dialogTap->IsVisible());
    EXPECT_FALSE(g.bird->spriteRenderer->enabled());
}

TEST_F(BirdGameTest, EveryGapIsWithinItsSpawnRangeAndFactor) {
    Open();
    for (Pipe* p : Pairs()) {
        const float topY = p->topPipe->transform().position().y;
        // The top piece's index also picks the height range, so the range must be looked up with
        // indexTop and not with the bottom's index.
        const auto& range = p->GetRangeByIndex(p->indexTop);
        EXPECT_GE(topY, range.GetMin() - 1e-4f);
        EXPECT_LE(topY, range.GetMax() + 1e-4f);
        const float gap = p->colPipeHandler->size().y;
        // The gate collider is as high as the gap, so its size shows the factor that was drawn:
        // between 0.7 and 1.2 times defaultSizeGate.
        EXPECT_GE(gap, p->defaultSizeGate * 0.7f - 1e-3f);
        EXPECT_LE(gap, p->defaultSizeGate * 1.2f + 1e-3f);
        EXPECT_NE(p->indexTop, p->indexBottom);  // three variants: the pieces differ
    }
}

TEST_F(BirdGameTest, AGapFactorOfOneGivesAGateExactlyDefaultSizeGateHigh) {
    Open();
    Pipe* p = Pairs().front();
    p->SetSpaceLevel(1.0f);
    EXPECT_NEAR(p->colPipeHandler->size().y, p->defaultSizeGate, 1e-4f);
    // Positions are the centres of the pieces, so half a sprite's height leads to the edge that
    // faces the gap.
    const float topEdge = p->topPipe->transform().position().y - p->srPipeTop->size.y / 2.0f;
    const float bottomEdge =
        p->bottomPipe->transform().position().y + p->srPipeBottom->size.y / 2.0f;
    EXPECT_NEAR(topEdge - bottomEdge, p->defaultSizeGate, 1e-4f);
    EXPECT_NEAR(p->pipeHandler->transform().position().y, (topEdge + bottomEdge) / 2.0f, 1e-4f);
}

// The expected centre is -3.1, which puts the bottom piece's upper edge at -3.1 + 3.5 = 0.4, and
// that is 1.6 below the top piece's lower edge at 2.
TEST(BirdPipeArithmetic, BottomCentreLeavesTheGapBetweenThePieces) {
    // top at 6 with height 8: its lower edge at 2; bottom of height 7 below a gap of 2 x 0.8.
    EXPECT_FLOAT_EQ(Pipe::BottomCenterY(6.0f, 8.0f, 7.0f, 2.0f, 0.8f), 6.0f - 4.0f - 3.5f - 1.6f);
}

TEST_F(BirdGameTest, VariantCountsDecideThePieces) {
    Open();
    Pipe* p = Pairs().front();
    auto tops = p->pipeInstancesTop;
    auto bottoms = p->pipeInstancesBottom;
    p->pipeInstancesTop = {tops[0]};
    p->pipeInstancesBottom = {bottoms[0]};
    for (int i = 0; i < 5; ++i) {
        p->GeneratePipe();
        EXPECT_EQ(p->indexTop, 0);
        EXPECT_EQ(p->indexBottom, 0);
    }
    p->pipeInstancesTop = {tops[0], tops[1]};
    p->pipeInstancesBottom = {bottoms[0], bottoms[1]};
    for (int i = 0; i < 20; ++i) {
        p->GeneratePipe();
        // With two variants on each side, differing from the top leaves a single choice: top 0
        // goes with bottom 1 and top 1 with bottom 0.
        EXPECT_EQ(p->indexBottom, 1 - p->indexTop);
    }
    Frames(1);
    // The old pieces went at the end of the frame: one top, one bottom and the gate remain.
    EXPECT_EQ(p->entity().children().size(), 3u);
}

TEST_F(BirdGameTest, ATopIndexBeyondTheRangesUsesRangeZero) {
    Open();
    Pipe* p = Pairs().front();
    // With one range left, index 2 falls back to range 0 while index 0 reaches it directly;
    // comparing addresses proves it is the same element and not an equal copy.
    p->rangeSpawns.resize(1);
    EXPECT_EQ(&p->GetRangeByIndex(2), &p->rangeSpawns[0]);
    EXPECT_EQ(&p->GetRangeByIndex(0), &p->rangeSpawns[0]);
}

TEST_F(BirdGameTest, TheStripKeepsItsSpeedForMinusOneAndResetsAtOnce) {
    BirdGameController& g = Open();
    PipeRoot& strip = *g.pipes;
    const engine::Vec3 start = strip.defaultPosition;
    strip.SetSpeed(2.0f);
    // A speed of -1 means "keep the current one", so the 2.0 set just before must survive; a real
    // speed such as 3.5 replaces it.
    strip.StartMoving(-1.0f);
    EXPECT_FLOAT_EQ(strip.speed(), 2.0f);
    strip.StartMoving(3.5f);
    EXPECT_FLOAT_EQ(strip.speed(), 3.5f);
    Frames(30);
    EXPECT_LT(strip.transform().position().x, start.x - 1.0f);
    strip.Reset();
    EXPECT_EQ(strip.transform().position(), start);
    // A strip that was still moving would have left its start after one more frame. isStop stays
    // false throughout, so that flag does not tell whether the strip was reset.
    Frames(1);
    EXPECT_EQ(strip.transform().position(), start);
    EXPECT_FALSE(strip.isStop);
}

TEST_F(BirdGameTest, TheFirstTapStartsThePlayAndFlapsWithTheFullBounce) {
    BirdGameController& g = Open();
    g.TapToPlay();
    EXPECT_EQ(g.gameState(), GameState::PLAYING);
    // Read before any frame runs, so gravity has not yet taken anything off the bounce and the two
    // values can match.
    EXPECT_FLOAT_EQ(g.bird->rb->velocity().y, g.bird->bounceForce);
    EXPECT_FLOAT_EQ(g.bird->rb->gravityScale(), 1.0f);
    EXPECT_TRUE(g.bird->spriteRenderer->enabled());
    EXPECT_FALSE(g.bird->cameraAnchor->enabled());
    // The dialog and the strip are read a frame after the tap, so this test does not promise that
    // they change within TapToPlay() itself.
    Frames(1);
    EXPECT_FALSE(g.dialogTap->IsVisible());
    EXPECT_TRUE(g.pipes->isMoving);
}

TEST_F(BirdGameTest, PassingGapsScoresAndRecyclingKeepsTheRowWhole) {
    BirdGameController& g = Open();
    g.TapToPlay();
    // Keep the bird in the air by hand: put it in each gap as it comes.
    int recycled = 0;
    std::size_t lastList = g.listPipe().size();
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Pipe* next = nullptr;
        for (Pipe* p : Pairs()) {
            // Pairs come in x order, so the first match is the nearest one not yet passed. The
            // extra 0.9 keeps a pair as the target until its gate is that far behind the bird;
            // without it the bird would jump to the next gap's height while still between the
            // pieces.
            if (p->pipeHandler->transform().position().x + 0.9f >
                g.bird->transform().position().x) {
                next = p;
                break;
            }
        }
        ASSERT_NE(next, nullptr);
        const engine::Vec3 bird = g.bird->transform().position();
        g.bird->transform().SetPosition(
            {bird.x, next->pipeHandler->transform().position().y, 0.0f});
        // Clears the fall speed each frame, which gravity would otherwise build up until the bird
        // dropped out of the gap.
        g.bird->rb->SetVelocity({0.0f, 0.0f});
        world().Frame();
        ASSERT_EQ(g.gameState(), GameState::PLAYING) << "frame " << frame;
        ASSERT_EQ(static_cast<int>(Pairs().size()), g.pipeCount) << "frame " << frame;
        // A change in the length of listPipe() marks a recycle. The number of live pairs cannot
        // show it, as it has to equal pipeCount on each frame.
        if (g.listPipe().size() != lastList) {
            ++recycled;
            lastList = g.listPipe().size();
            auto pairs = Pairs();
            const float last = pairs.back()->transform().localPosition().x;
            const float before = pairs[pairs.size() - 2]->transform().localPosition().x;
            EXPECT_NEAR(last - before, g.spaceBetweenPipe, 1e-3f);
        }
    }
    EXPECT_GT(g.gameScore(), 3);
    EXPECT_GT(recycled, 3);
    EXPECT_EQ(g.txtScore->GetText(), BirdGameController::FormatScore(g.gameScore()));
}

TEST_F(BirdGameTest, TouchingAWallLosesRegeneratesAndFreezesTime) {
    BirdGameController& g = Open();
    g.TapToPlay();
    Seconds(4.0);  // one flap, then the ground
    EXPECT_EQ(g.gameState(), GameState::FAIL);
    EXPECT_TRUE(g.dialogLose->IsVisible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    // The strip is back at its start and the row is full while the dialog is still up, so the loss
    // itself rebuilds the row, before any retry.
    EXPECT_EQ(g.pipes->transform().position(), g.pipes->defaultPosition);
    EXPECT_EQ(static_cast<int>(Pairs().size()), g.pipeCount);
    EXPECT_FALSE(g.txtScore->enabled());
    // A tap while the dialog is up neither starts a play nor flaps.
    const engine::Vec2 v = g.bird->rb->velocity();
    g.TapToPlay();
    EXPECT_EQ(g.gameState(), GameState::FAIL);
    EXPECT_EQ(g.bird->rb->velocity(), v);
}

TEST_F(BirdGameTest, RetryGoesBackToIdleWithTheSameRow) {
    BirdGameController& g = Open();
    g.TapToPlay();
    Seconds(4.0);
    ASSERT_EQ(g.gameState(), GameState::FAIL);
    // Taken after the loss has rebuilt the row. The later comparison is by pointer, so a Retry()
    // that made new pairs would fail even if they stood in the same places.
    std::vector<Pipe*> before = Pairs();
    g.Retry();
    EXPECT_EQ(g.gameState(), GameState::IDLE);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(g.txtScore->GetText(), "00");
    EXPECT_TRUE(g.dialogTap->IsVisible());
    EXPECT_FALSE(g.dialogLose->IsVisible());
    // Gives the bird time to tween back to its default height, which is checked below.
    Seconds(1.5);
    EXPECT_EQ(Pairs(), before);
    EXPECT_NEAR(g.bird->transform().position().y, g.bird->defaultPosition.y, 1e-3f);
}

TEST_F(BirdGameTest, TheSkinComesFromTheCarouselAtTheFirstTap) {
    BirdGameController& g = Open();
    engine::FindModule<engine::InputModule>()->Drag(-2.0f);  // two skins on
    // Lets the carousel come to rest before the tap, since the tap is what reads the chosen skin.
    Seconds(0.5);
    g.TapToPlay();
    EXPECT_EQ(g.bird->anim->runtimeAnimatorController().name, "Bird2");
}

TEST_F(BirdGameTest, AWallContactOutsideAPlayStillLosesAndShowsTheDialog) {
    for (const bool afterRetry : {false, true}) {
        SCOPED_TRACE(afterRetry ? "just after Retry, while the bird tweens back"
                                : "idle, before the first tap");
        BirdGameController& g = Open();
        if (afterRetry) {
            g.TapToPlay();
            Seconds(4.0);  // one flap, then the ground
            ASSERT_EQ(g.gameState(), GameState::FAIL);
            g.Retry();
            // Two frames are enough to be idle again but not for the bird to arrive, a state the
            // first pass cannot reach.
            Frames(2);
        }
        ASSERT_NE(g.gameState(), GameState::PLAYING);
        auto* wall = world().FindEntity("Ground")->GetBehaviour<engine::Collider2D>();
        ASSERT_NE(wall, nullptr);
        g.bird->OnTriggerEnter2D(*wall);
        EXPECT_EQ(g.gameState(), GameState::FAIL);
        EXPECT_TRUE(g.dialogLose->IsVisible());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_EQ(g.bird->rb->velocity(), engine::Vec2(0.0f, 0.0f));
        TearDown();
    }
}

TEST_F(BirdGameTest, AnIndexPastTheLastRangeUsesRangeZero) {
    Open();
    Pipe* p = Pairs().front();
    // Leaves 1 as the last valid index, so 2 tests the exact boundary.
    p->rangeSpawns.resize(2);
    EXPECT_EQ(&p->GetRangeByIndex(1), &p->rangeSpawns[1]);
    EXPECT_EQ(&p->GetRangeByIndex(2), &p->rangeSpawns[0]) << "one past the end";
}

TEST_F(BirdGameTest, ABottomPieceDiffersFromTheTopWheneverTheListsAllowIt) {
    Open();
    Pipe* p = Pairs().front();
    const auto tops = p->pipeInstancesTop;
    const auto bottoms = p->pipeInstancesBottom;
    ASSERT_GE(tops.size(), 3u);
    ASSERT_GE(bottoms.size(), 2u);
    p->pipeInstancesTop = {tops[0], tops[1], tops[2]};
    p->pipeInstancesBottom = {bottoms[0], bottoms[1]};
    for (int i = 0; i < 40; ++i) {
        p->GeneratePipe();
        EXPECT_NE(p->indexBottom, p->indexTop);
    }
    // When the top is also 0 there is no differing bottom to pick, so the rule has to give way
    // rather than search on or leave the list.
    p->pipeInstancesBottom = {bottoms[0]};
    for (int i = 0; i < 10; ++i) {
        p->GeneratePipe();
        EXPECT_EQ(p->indexBottom, 0) << "one bottom piece: it is used whatever the top";
    }
}

TEST_F(BirdGameTest, ARetryAfterAScoringPlayStartsTheNextPlayAtZero) {
    BirdGameController& g = Open();
    g.TapToPlay();
    // Sets the score without flying through gaps; ValidateScoreText() then brings the label into
    // line with it.
    g.SetGameScore(7);
    g.ValidateScoreText();
    ASSERT_EQ(g.txtScore->GetText(), "07");
    auto* wall = world().FindEntity("Ground")->GetBehaviour<engine::Collider2D>();
    g.bird->OnTriggerEnter2D(*wall);
    ASSERT_EQ(g.gameState(), GameState::FAIL);
    g.Retry();
    // No frame runs between the retry and this tap, so a 7 left over from the lost play would show
    // as "07" here.
    g.TapToPlay();
    EXPECT_EQ(g.txtScore->GetText(), "00") << "the label the new play shows";
}
