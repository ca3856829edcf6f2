// Edges of the bird game: a "Wall" contact outside a play, the last spawn range, and pieces
// drawn from lists of different lengths.
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "tests/bird_fixture.h"

using GameBird::BirdGameController;

namespace {

// Runs edge cases of the game's rules against an opened bird scene, calling the rule methods
// directly rather than waiting for play to reach them. The wall test feeds the bird a collider by
// hand, and the pipe tests edit the lists of the leftmost live pair in memory. Open() has to come
// first in each test, because Pairs() and the wall lookup work on the scene it loads.
class BirdEdgesTest : public testing_support::BirdSceneFixture {};

TEST_F(BirdEdgesTest, AWallContactOutsideAPlayStillLosesAndShowsTheDialog) {
    for (const bool afterRetry : {false, true}) {
        SCOPED_TRACE(afterRetry ? "just after Retry, while the bird tweens back"
                                : "idle, before the first tap");
        BirdGameController& g = Open();
        if (afterRetry) {
            g.TapToPlay();
            Seconds(4.0);  // one flap, then the ground
            ASSERT_EQ(g.gameState(), GameState::FAIL);
            g.Retry();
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
        // Called by hand so that the second pass opens its scene afresh; GoogleTest calls it again
        // after the body, so it must bear a repeated call.
        TearDown();
    }
}

TEST_F(BirdEdgesTest, AnIndexPastTheLastRangeUsesRangeZero) {
    Open();
    GameBird::Pipe* p = Pairs().front();
    p->rangeSpawns.resize(2);
    EXPECT_EQ(&p->GetRangeByIndex(1), &p->rangeSpawns[1]);
    EXPECT_EQ(&p->GetRangeByIndex(2), &p->rangeSpawns[0]) << "one past the end";
}

TEST_F(BirdEdgesTest, ABottomPieceDiffersFromTheTopWheneverTheListsAllowIt) {
    Open();
    GameBird::Pipe* p = Pairs().front();
    const auto tops = p->pipeInstancesTop;
    const auto bottoms = p->pipeInstancesBottom;
    ASSERT_GE(tops.size(), 3u);
    ASSERT_GE(bottoms.size(), 2u);
    p->pipeInstancesTop = {tops[0], tops[1], tops[2]};
    p->pipeInstancesBottom = {bottoms[0], bottoms[1]};
    // Top 0 leaves only bottom 1, top 1 leaves only bottom 0, and top 2 has no bottom of the same
    // index, so either will do. Repeated draws give each case a chance to come up.
    for (int i = 0; i < 40; ++i) {
        p->GeneratePipe();
        EXPECT_NE(p->indexBottom, p->indexTop);
    }
    p->pipeInstancesBottom = {bottoms[0]};
    for (int i = 0; i < 10; ++i) {
        p->GeneratePipe();
        EXPECT_EQ(p->indexBottom, 0) << "one bottom piece: it is used whatever the top";
    }
}

}  // namespace
