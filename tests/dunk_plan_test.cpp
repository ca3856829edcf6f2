// The Dunk game's spawn plan and row arithmetic: which group each spawn number gets, in
// which order the plan draws, how far pairs and moving hoops shift the row, the score text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/GroupHole.h"
#include "tests/dunk_fixture.h"

using GameDunk::DunkGameController;
using GameDunk::GroupHole;

namespace {

// What a row of the plan allows for a spawn number.
enum class Row { Normal, NormalTilt, PairDraw, MixedDraw, MixedDrawTilt };

// The order of the checks carries the rule. The pair numbers 10, 14 and 18 also lie inside the
// plain ranges below, so they are taken out first, and 20 has to be caught before the test for 23
// and below. What falls through to the last line starts at 25: 25, 26 and 27 are normal with a
// possible tilt, while 28, 32, 36 and 40 divide by four and get the mixed draw with tilt.
Row RowOf(int n) {
    if (n == 10 || n == 14 || n == 18) return Row::PairDraw;
    if (n <= 14) return Row::Normal;
    if (n <= 19) return Row::NormalTilt;
    if (n == 20 || n == 24) return Row::MixedDraw;
    if (n <= 23) return Row::NormalTilt;
    return n % 4 == 0 ? Row::MixedDrawTilt : Row::NormalTilt;
}

// The draws the plan makes for N: the tilt draw from 15 on, then the pair or mixed draw.
int DrawsFor(int n) {
    // Two draws at most. For example 9 makes none, 10 and 14 only the type draw, 16 only the tilt
    // draw, and 18, 20 and 28 both. The count serves the failure message of the draw-order test
    // and is compared with nothing itself.
    const Row row = RowOf(n);
    const bool typeDraw =
        row == Row::PairDraw || row == Row::MixedDraw || row == Row::MixedDrawTilt;
    return (n >= 15 ? 1 : 0) + (typeDraw ? 1 : 0);
}

// The type is the plain number that PlanSpawn returns, so a renumbering of the hole types breaks
// the table as surely as a change of the plan.
struct Expected {
    int n;
    int type;
    bool moving;
    bool tilted;
};

// Spawn numbers 1 to 40 from the plan's own draws under seed 7 (a row in a scene also draws
// heights, tilt angles and motion durations in between).
const Expected kSeed7[] = {
    {1, 0, false, false},  {2, 0, false, false},  {3, 0, false, false},  {4, 0, false, false},
    {5, 0, false, false},  {6, 0, false, false},  {7, 0, false, false},  {8, 0, false, false},
    {9, 0, false, false},  {10, 2, false, false}, {11, 0, false, false}, {12, 0, false, false},
    {13, 0, false, false}, {14, 1, false, false}, {15, 0, false, true},  {16, 0, false, true},
    {17, 0, false, true},  {18, 1, false, false}, {19, 0, false, false}, {20, 1, false, false},
    {21, 0, false, true},  {22, 0, false, true},  {23, 0, false, true},  {24, 2, false, false},
    {25, 0, false, true},  {26, 0, false, false}, {27, 0, false, false}, {28, 1, false, false},
    {29, 0, false, false}, {30, 0, false, true},  {31, 0, false, true},  {32, 3, true, false},
    {33, 0, false, false}, {34, 0, false, false}, {35, 0, false, true},  {36, 2, false, false},
    {37, 0, false, false}, {38, 0, false, false}, {39, 0, false, true},  {40, 4, true, true},
};

}  // namespace

TEST(DunkSpawnPlan, SpawnNumbersOneToFortyFollowTheTable) {
    // Seeded once, ahead of the loop: each PlanSpawn goes on in the random stream where the one
    // before it stopped. The entries must therefore be walked from 1 upward without gaps, and one
    // draw more or less at any number can change the results of all later ones.
    engine::Random::Seed(7);
    for (const Expected& e : kSeed7) {
        SCOPED_TRACE("spawn " + std::to_string(e.n));
        const auto plan = DunkGameController::PlanSpawn(e.n);
        EXPECT_EQ(plan.type, e.type);
        EXPECT_EQ(plan.moving, e.moving);
        EXPECT_EQ(plan.tilted, e.tilted);
    }
}

TEST(DunkSpawnPlan, EveryRowKeepsItsTypesMotionAndTiltOverManySeeds) {
    // A fresh seed for each pass of forty, so that the rules below are tested against many
    // different draws and not just the one table.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        engine::Random::Seed(seed);
        for (int n = 1; n <= 40; ++n) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " spawn " + std::to_string(n));
            const auto plan = DunkGameController::PlanSpawn(n);
            switch (RowOf(n)) {
                case Row::Normal:
                    EXPECT_EQ(plan.type, GroupHole::HOLE_TYPE_NORMAL);
                    EXPECT_FALSE(plan.tilted);
                    EXPECT_FALSE(plan.moving);
                    break;
                // Either tilt is right here, so it goes unchecked. The draw-order test pins its
                // exact value.
                case Row::NormalTilt:
                    EXPECT_EQ(plan.type, GroupHole::HOLE_TYPE_NORMAL);
                    EXPECT_FALSE(plan.moving);
                    break;
                // Number 18 lies past 15, so a tilt is drawn for it too, yet a pair must come out
                // level.
                case Row::PairDraw:
                    EXPECT_TRUE(plan.type == GroupHole::HOLE_TYPE_GROUP_2 ||
                                plan.type == GroupHole::HOLE_TYPE_GROUP_3);
                    EXPECT_FALSE(plan.tilted);
                    EXPECT_FALSE(plan.moving);
                    break;
                case Row::MixedDraw:
                case Row::MixedDrawTilt:
                    EXPECT_GE(plan.type, GroupHole::HOLE_TYPE_GROUP_2);
                    EXPECT_LE(plan.type, GroupHole::HOLE_TYPE_MOVING_EXTRA);
                    EXPECT_EQ(plan.moving, plan.type >= GroupHole::HOLE_TYPE_MOVING);
                    // A tilt can remain only from 28 on and only with a moving type. In the table
                    // for seed 7 spawn 40 is moving and tilted, while spawn 28 drew a pair and
                    // stays level.
                    if (RowOf(n) == Row::MixedDraw || !plan.moving) {
                        EXPECT_FALSE(plan.tilted);
                    }
                    break;
            }
        }
    }
}

TEST(DunkSpawnPlan, TheTiltIsDrawnFirstThenThePairOrMixedDraw) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        for (int n = 1; n <= 40; ++n) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " spawn " + std::to_string(n));
            // Seeded anew for each number, so a failure at one spawn does not spill over into the
            // next.
            engine::Random::Seed(seed);
            const auto plan = DunkGameController::PlanSpawn(n);
            // The value that follows the plan in the stream shows how many draws the plan used up.
            // If it made one too many or too few, this would differ from the value that follows
            // the draws made by hand.
            const float after = engine::Random::Value();
            // The same draws made by hand, in the documented order.
            engine::Random::Seed(seed);
            // Below 15 no draw is made at all, which is different from a draw whose result is
            // thrown away: the latter would move the stream on.
            bool tilt = false;
            if (n >= 15)
                tilt = engine::Random::RoundHalfEven(engine::Random::Range(0.0f, 1.0f)) == 1;
            // A half rounds to the even neighbour, so 0.5 above gives 0 and no tilt, and 1.5 in
            // the pair draw gives 2. In the mixed draw 1 and 4 each cover only half the width of 2
            // and 3: 1.2 gives 1, 2.5 gives 2, 2.6 gives 3 and 3.5 gives 4.
            const Row row = RowOf(n);
            int type = 0;
            if (row == Row::PairDraw)
                type = engine::Random::RoundHalfEven(engine::Random::Range(1.0f, 2.0f));
            if (row == Row::MixedDraw || row == Row::MixedDrawTilt)
                type = engine::Random::RoundHalfEven(engine::Random::Range(1.0f, 4.0f));
            EXPECT_EQ(plan.type, type);
            if (row == Row::NormalTilt) {
                EXPECT_EQ(plan.tilted, tilt);
            }
            // Types 3 and 4 are the moving ones. For 1 and 2 the tilt has been drawn but is
            // dropped.
            if (row == Row::MixedDrawTilt) {
                EXPECT_EQ(plan.tilted, tilt && type >= 3);
            }
            EXPECT_EQ(engine::Random::Value(), after) << "draws: " << DrawsFor(n);
        }
    }
}

TEST(DunkSpawnPlan, PairsAndMovingHoopsShiftByAThirdOfTheSpacing) {
    // The third is cut off and not rounded: 2 / 3 is 0.67 and gives 0, 4 / 3 is 1.33 and gives 1,
    // 6 / 3 gives 2.
    const struct {
        int spacing;
        int shift;
    } cases[] = {{2, 0}, {4, 1}, {6, 2}};
    for (auto c : cases) {
        // Walking every type also holds the others to a shift of 0, among them the second pair
        // type and the extra moving one.
        for (int type = 0; type < GroupHole::TYPE_COUNT; ++type) {
            const bool shifted =
                type == GroupHole::HOLE_TYPE_GROUP_2 || type == GroupHole::HOLE_TYPE_MOVING;
            EXPECT_EQ(DunkGameController::ShiftX(type, c.spacing), shifted ? c.shift : 0)
                << "spacing " << c.spacing << " type " << type;
        }
    }
}

TEST(DunkScoreText, PadsScoresBelowTenWithALeadingZero) {
    // 9 and 10 sit on either side of the padding limit, and 123 shows that a longer score is not
    // cut to two digits.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {9, "09"}, {10, "10"}, {123, "123"}};
    for (auto [score, text] : cases) EXPECT_EQ(DunkGameController::FormatScore(score), text);
}

class DunkRowTest : public testing_support::DunkSceneFixture {};

TEST_F(DunkRowTest, ARowStartsAtHoleRootAndKeepsItsSpacingPastEveryShift) {
    DunkGameController& g = Open(7);
    const float root = g.holeRoot->transform().position().x;
    for (int spacing : {2, 4, 6}) {
        SCOPED_TRACE("spacing " + std::to_string(spacing));
        // The spacing has to be set before the row is regenerated, as the positions are worked out
        // from it at that point.
        g.spaceBetweenHole = spacing;
        g.RegeneratePositionHole();
        const auto groups = g.Groups();
        ASSERT_EQ(static_cast<int>(groups.size()), g.holeCount);
        // A cursor that repeats the layout by hand: the place where the next group would stand if
        // it had no shift.
        float expected = root;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            // The shift counts twice, in the group's own place and in the cursor. With a spacing
            // of 6 and the cursor at 12, a shifted group stands at 14 and the cursor moves on to
            // 20, so the gap behind it is still the full 6.
            const int shift = DunkGameController::ShiftX(groups[k]->holeType, spacing);
            EXPECT_EQ(groups[k]->spawnNumber, static_cast<int>(k) + 1);
            EXPECT_NEAR(groups[k]->spawnPosition.x, expected + static_cast<float>(shift), 1e-3f)
                << "spawn " << k + 1;
            expected += static_cast<float>(shift + spacing);
        }
        // After the last group the controller's own offset must agree with the cursor, or a later
        // spawn would not join the row at the right distance.
        EXPECT_NEAR(g.offsetXSpawnHole(), expected, 1e-3f);
        for (GroupHole* group : groups) {
            // Heights are drawn at random, so only the limits given by the two marker objects can
            // be checked.
            EXPECT_GE(group->spawnPosition.y, g.holeMinPosition->transform().position().y);
            EXPECT_LE(group->spawnPosition.y, g.holeMaxPosition->transform().position().y);
        }
    }
}
