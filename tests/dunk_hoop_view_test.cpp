// The hoops the Dunk autoplayer looks at: whatever part of the row it gathers, its target and
// its lowest safe height are those the whole row gives, through a long autoplay, a sight that
// swings back and forth over the row, a group destroyed in the middle of the row and a slide
// that carries its hoop back past the groups before it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "games/dunk/DunkAutoplayer.h"
#include "games/dunk/DunkHoopView.h"
#include "tests/dunk_fixture.h"

using GameDunk::DunkHole;
using GameDunk::DunkHoopView;
using GameDunk::GroupHole;
using Hoop = DunkHoopView::Hoop;

namespace {

constexpr float kNoFloor = -std::numeric_limits<float>::infinity();

}  // namespace

class DunkHoopViewTest : public testing_support::DunkSceneFixture {
  protected:
    // Every hoop of the row as the player sees it, in child order.
    std::vector<Hoop> Row() const {
        std::vector<Hoop> row;
        for (DunkHole* hole : Hoops()) {
            Hoop h;
            h.hole = hole;
            h.rim = hole->transform().position();
            const engine::Collider2D* top =
                hole->colliders.empty() ? nullptr : hole->colliders[DunkHole::TOP_COLLIDER].get();
            h.open = top != nullptr && top->isActiveAndEnabled();
            const engine::Entity* boundary = hole->holeBoundary.get();
            h.blocking = boundary != nullptr && boundary->activeInHierarchy();
            row.push_back(h);
        }
        return row;
    }

    // The sight of the player where it is now.
    DunkHoopView::Sight PlayerSight(float ahead = 0.0f) {
        const float x = player().transform().position().x + ahead;
        const float radius = player().GetBehaviour<engine::CircleCollider2D>()->radius();
        return {x, radius, x + radius + player().currentSpeed() * 0.35f};
    }

    // What VIEW gathers at SIGHT is a part of ROW in its order with the same values, and
    // gives the row's target and lowest height.
    static testing::AssertionResult SameAnswers(DunkHoopView& view,
                                                const GameDunk::DunkGameController& game,
                                                const DunkHoopView::Sight& sight,
                                                const std::vector<Hoop>& row) {
        const std::vector<Hoop>& seen = view.Collect(game, sight);
        std::size_t at = 0;
        for (const Hoop& h : seen) {
            while (at < row.size() && row[at].hole != h.hole) ++at;
            if (at == row.size())
                return testing::AssertionFailure() << "a hoop out of the row or out of order";
            const Hoop& r = row[at];
            if (!(r.rim == h.rim) || r.open != h.open || r.blocking != h.blocking)
                return testing::AssertionFailure() << "the hoop at x " << r.rim.x << " is read as "
                                                   << h.rim.x << " " << h.open << h.blocking;
        }
        const Hoop* wanted = DunkHoopView::Target(row, sight.x);
        const Hoop* got = DunkHoopView::Target(seen, sight.x);
        if ((wanted != nullptr ? wanted->hole : nullptr) != (got != nullptr ? got->hole : nullptr))
            return testing::AssertionFailure() << "another target at x " << sight.x;
        const float lowest = DunkHoopView::Lowest(row, sight, kNoFloor);
        const float seenLowest = DunkHoopView::Lowest(seen, sight, kNoFloor);
        if (!(lowest == seenLowest))
            return testing::AssertionFailure()
                   << "lowest " << seenLowest << " instead of " << lowest << " at x " << sight.x;
        return testing::AssertionSuccess();
    }

    // The first moving group of the row with a part that slides, or none.
    GroupHole* FirstMoving() const {
        for (GroupHole* group : game_->Groups()) {
            if (group->isMoving && group->movingTransform) return group;
        }
        return nullptr;
    }
};

TEST_F(DunkHoopViewTest, ThroughMinutesOfAutoplayTheViewAnswersAsTheWholeRow) {
    Open(3);
    GameDunk::DunkAutoplayer autoplayer;
    // One view follows the player, one swings a few groups either way of it, back over
    // groups already passed and forth past the moving ones.
    DunkHoopView follows;
    DunkHoopView swings;
    int compared = 0;
    int slides = 0;
    for (int frame = 0; frame < 150 * 60; ++frame) {
        autoplayer.Play(world());
        Frames(1);
        if (game().gameState() != GameState::PLAYING) continue;
        const std::vector<Hoop> row = Row();
        const float swing = 14.0f * std::sin(static_cast<float>(frame) / 90.0f);
        ASSERT_TRUE(SameAnswers(follows, game(), PlayerSight(), row)) << "frame " << frame;
        ASSERT_TRUE(SameAnswers(swings, game(), PlayerSight(swing), row)) << "frame " << frame;
        ++compared;
        if (frame % 600 == 0) {
            for (GroupHole* group : game().Groups()) slides += group->isMoving ? 1 : 0;
        }
    }
    EXPECT_GT(compared, 60 * 60);
    EXPECT_GT(slides, 0);  // moving groups were in the row
}

TEST_F(DunkHoopViewTest, GroupsDestroyedInTheMiddleOfTheRowAreNoLongerSeen) {
    Open();
    PlaceInPlay(-1.5f, 0.4f, 0.0f);
    DunkHoopView view;
    const std::vector<GroupHole*> groups = game().Groups();
    ASSERT_GE(groups.size(), 4u);
    // The sight stands just before the second group, which it targets.
    const float x = groups[1]->transform().position().x - 1.0f;
    const DunkHoopView::Sight sight{x, 0.26f, x + 1.0f};
    ASSERT_TRUE(SameAnswers(view, game(), sight, Row()));
    // That group goes, and every moving one with it: the next target lies a gap further on.
    const float gone = groups[1]->transform().position().x;
    std::vector<std::uint64_t> doomed;
    for (GroupHole* group : groups) {
        if (group != groups[1] && !group->isMoving) continue;
        doomed.push_back(group->entity().InstanceId());
        world().Destroy(&group->entity());
    }
    ASSERT_GE(doomed.size(), 1u);
    ASSERT_TRUE(SameAnswers(view, game(), sight, Row()));
    Frames(1);  // gone from the tree
    ASSERT_TRUE(SameAnswers(view, game(), sight, Row()));
    const Hoop* target = DunkHoopView::Target(view.hoops(), sight.x);
    ASSERT_NE(target, nullptr);
    const auto* group = target->hole->entity().GetBehaviourInParent<GroupHole>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(std::count(doomed.begin(), doomed.end(), group->entity().InstanceId()), 0);
    EXPECT_GT(target->rim.x, gone);
}

TEST_F(DunkHoopViewTest, ASlideThatCarriesItsHoopBackPastEarlierGroupsIsFollowed) {
    Open();
    PlaceInPlay(-1.5f, 0.4f, 0.0f);
    GroupHole* moving = FirstMoving();
    ASSERT_NE(moving, nullptr);
    DunkHoopView view;
    // The sight stands at the first group, far behind the moving one.
    const float x = game().Groups().front()->transform().position().x - 1.0f;
    const DunkHoopView::Sight sight{x, 0.26f, x + 1.0f};
    ASSERT_TRUE(SameAnswers(view, game(), sight, Row()));
    // The slide is carried back step by step until its hoop is the nearest of all, then
    // forth again: at every step the view answers as the row.
    engine::Transform& slide = moving->movingTransform->transform();
    const engine::Vec3 start = slide.localPosition();
    const float back = moving->transform().position().x - x;
    for (int step = 0; step <= 40; ++step) {
        const float t = static_cast<float>(step <= 20 ? step : 40 - step) / 20.0f;
        slide.SetLocalPosition({start.x - back * t, start.y, start.z});
        ASSERT_TRUE(SameAnswers(view, game(), sight, Row())) << "step " << step;
    }
    // Nearest of all at the turn: it was the target then.
    slide.SetLocalPosition({start.x - back, start.y, start.z});
    ASSERT_TRUE(SameAnswers(view, game(), sight, Row()));
    const Hoop* target = DunkHoopView::Target(view.hoops(), sight.x);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->hole, moving->hole.get());
}

TEST_F(DunkHoopViewTest, ASweepOverTheRowAnswersAsTheRowAtEveryStepBothWays) {
    Open();
    PlaceInPlay(-1.5f, 0.4f, 0.0f);
    // Two single hoops in a row, the second set (before any view has seen it) just ahead of
    // the first and above it, covering it: the first is no target, and what covers it lies
    // ahead of it.
    const std::vector<GroupHole*> groups = game().Groups();
    std::size_t k = 1;
    const auto single = [](const GroupHole* g) {
        return g->holeType == GroupHole::HOLE_TYPE_NORMAL && !g->isMoving;
    };
    while (k < groups.size() && !(single(groups[k - 1]) && single(groups[k]))) ++k;
    ASSERT_LT(k, groups.size());
    const engine::Vec3 covered = groups[k - 1]->hole->transform().position();
    groups[k]->transform().SetPosition({covered.x + 0.5f, covered.y + 1.0f, covered.z});

    // Forth over the row, then back once the whole row has been moved a little.
    DunkHoopView view;
    const float from = groups.front()->transform().position().x - 3.0f;
    const float to = groups.back()->transform().position().x + 3.0f;
    const float step = 0.02f;
    const int steps = static_cast<int>((to - from) / step);
    for (int i = 0; i <= 2 * steps; ++i) {
        if (i == steps) {
            engine::Transform& root = game().holeRoot->transform();
            root.SetPosition(root.position() + engine::Vec3{0.3f, -0.2f, 0.0f});
        }
        const int at = i <= steps ? i : 2 * steps - i;
        const float x = from + static_cast<float>(at) * step;
        ASSERT_TRUE(SameAnswers(view, game(), {x, 0.26f, x + 0.96f}, Row())) << "step " << i;
    }
    const float before = covered.x + 0.3f - 1.0f;
    ASSERT_TRUE(SameAnswers(view, game(), {before, 0.26f, before + 0.96f}, Row()));
    const Hoop* target = DunkHoopView::Target(view.hoops(), before);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->hole, groups[k]->hole.get());
}
