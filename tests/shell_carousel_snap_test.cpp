// The carousel settles on an item over its snap time, at once without one, and reports its
// position within one turn of the items.
#include "engine/anim/Animator.h"
#include "shell/SoaryCell.h"
#include "shell/SoarySelectionController.h"
#include "shell/carousel/CarouselScroller.h"
#include "tests/bird_fixture.h"
#include "tests/framework_fixture.h"

using Carousel::CarouselScroller;
using engine::Json;

namespace {

// Drives a carousel scroller by hand and checks where it comes to rest, then does the same through
// the bird scene's own input. A drag moves the position against its sign, and the scroller then
// travels to the nearest whole position, over its snap duration or within one frame when that is
// zero. The scene tests read the result as a raw position, as a position within one turn and as a
// skin index.
class CarouselSnapTest : public testing_support::WorldFixture {
  protected:
    CarouselScroller& Scroller(float snapDuration) {
        WriteScene(
            "S",
            Json::array({Json{
                {"name", "Scroller"},
                {"behaviours",
                 Json::array({Json{
                     {"type", "CarouselScroller"},
                     {"fields", {{"snapDuration", snapDuration}, {"receiveDrags", false}}}}})}}}));
        StartWorld();
        Frames(1);
        return *Find<CarouselScroller>("Scroller");
    }
};

TEST_F(CarouselSnapTest, ADragSettlesOnTheNearestItemOverTheSnapTime) {
    CarouselScroller& s = Scroller(0.2f);
    s.Drag(0.4f);
    EXPECT_FLOAT_EQ(s.position(), -0.4f);
    Frames(1);
    EXPECT_GT(s.position(), -0.4f) << "on its way";
    // After one of twelve frames, less than half of the 0.4 has been covered.
    EXPECT_LT(s.position(), -0.2f) << "eased: a small step first";
    Frames(11);  // 0.2 s in all
    EXPECT_FLOAT_EQ(s.position(), 0.0f);
    // Six frames are half the snap, so the next drag arrives while the position is still between
    // -0.3 and 0.
    s.Drag(0.3f);
    Frames(6);
    s.Drag(0.9f);  // a drag during a snap starts a new one, towards the item now nearest
    // Read after the drag and before the next frame, so the drop that follows is the new snap's
    // own movement.
    const float from = s.position();
    Frames(1);
    EXPECT_LT(s.position(), from);
    EXPECT_GT(s.position(), -1.0f) << "not there after one frame";
    Frames(12);
    EXPECT_FLOAT_EQ(s.position(), -1.0f);
}

TEST_F(CarouselSnapTest, WithoutASnapTimeItSettlesAtOnce) {
    CarouselScroller& s = Scroller(0.0f);
    // The drag leaves -1.3, whose nearest item is -1.
    s.Drag(1.3f);
    Frames(1);
    EXPECT_FLOAT_EQ(s.position(), -1.0f);
}

TEST(SkinIndex, BetweenHalfAndOneIsTheNextSkinAndNoSkinsMeanIndexZero) {
    EXPECT_EQ(SoarySelectionController::SkinIndexAt(0.6f, 6), 1);
    // A tie goes to the even index, so 0.5 gives 0 while 0.6 gives 1.
    EXPECT_EQ(SoarySelectionController::SkinIndexAt(0.5f, 6), 0);
    // With no skins there is nothing to wrap around, and the result is 0 for any position.
    EXPECT_EQ(SoarySelectionController::SkinIndexAt(2.5f, 0), 0);
}

class CarouselTurnTest : public testing_support::BirdSceneFixture {};

TEST_F(CarouselTurnTest, ThePositionIsReportedWithinOneTurnOfTheItems) {
    Open();
    auto* selection = world().FindObjectOfType<SoarySelectionController>();
    ASSERT_NE(selection, nullptr);
    // Dragging by -7 moves to 7. One turn is six skins, so the position is reported as 1 and skin
    // 1 is chosen.
    engine::InputModule::Instance()->Drag(-7.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(selection->scrollView->currentPosition(), 7.0f);
    EXPECT_FLOAT_EQ(selection->scrollView->GetCurrentPosition(), 1.0f);
    EXPECT_EQ(selection->GetSelectPosition(), 1);
    int cells = 0;
    world().ForEachBehaviour([&](engine::Behaviour& b) {
        auto* cell = dynamic_cast<SoaryCell*>(&b);
        if (cell == nullptr || !cell->animator) return;
        ++cells;
        EXPECT_FLOAT_EQ(cell->animator->speed, 0.0f) << "a cell's pose follows the position only";
    });
    // Without this count the speed check would also pass when no cell had an animator.
    EXPECT_GT(cells, 0);
}

}  // namespace
