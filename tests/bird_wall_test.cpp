// A "Wall" contact ends the game whenever it comes, also outside a play.
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "tests/bird_fixture.h"

using GameBird::BirdGameController;

namespace {

// Checks that a wall contact brings on the whole loss, with fail state, dialog, frozen time and a
// resting bird, from two states in which no play is running. Each pass opens its own scene and
// ends it with TearDown().
class BirdWallTest : public testing_support::BirdSceneFixture {};

TEST_F(BirdWallTest, AWallContactOutsideAPlayStillLosesAndShowsTheDialog) {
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
        // Hands the collider straight to the handler, so the result does not depend on physics
        // moving the bird to the ground.
        g.bird->OnTriggerEnter2D(*wall);
        EXPECT_EQ(g.gameState(), GameState::FAIL);
        EXPECT_TRUE(g.dialogLose->IsVisible());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
        EXPECT_EQ(g.bird->rb->velocity(), engine::Vec2(0.0f, 0.0f));
        TearDown();
    }
}

}  // namespace
