// The skin carousel: the chosen skin from a scroll position, its frames and its cells, and
// how it settles on an item.
#include "engine/anim/Animator.h"
#include "shell/SoaryCell.h"
#include "shell/SoarySelectionController.h"
#include "shell/UISpritesAnimation.h"
#include "shell/carousel/CarouselScroller.h"
#include "tests/bird_fixture.h"
#include "tests/framework_fixture.h"

// Follows a drag on the skin carousel from the scroll position to the chosen skin, the cells on
// show and the frames of a sprite animation. The position is rounded to an item and wrapped by the
// number of skins to give the index, while the raw position may run past either end. The scene
// tests drag through the input module and then run 30 frames so that the snap is over before they
// read anything. The scroller tests call Drag directly and look inside the snap itself.
TEST(SkinIndex, IsTheItemNearestThePositionRoundedHalfToEven) {
    // Rounding comes first and wrapping second. 2.5 and 3.5 go to the even neighbours 2 and 4, 5.6
    // rounds to 6 and wraps to 0, and -2.5 rounds to -2 and wraps to 4. A plain remainder would
    // leave negative positions with a negative index.
    const std::pair<float, int> cases[] = {{0.0f, 0},  {1.4f, 1},  {1.5f, 2},  {2.5f, 2},
                                           {5.4f, 5},  {5.6f, 0},  {6.0f, 0},  {7.2f, 1},
                                           {-1.0f, 5}, {-2.5f, 4}, {-0.3f, 0}, {3.5f, 4}};
    for (auto [position, index] : cases) {
        EXPECT_EQ(SoarySelectionController::SkinIndexAt(position, 6), index) << position;
    }
}

class CarouselTest : public testing_support::BirdSceneFixture {};

TEST_F(CarouselTest, DragsMoveTheChoiceAndTheCarouselSnapsToAnItem) {
    BirdSceneFixture::Open();
    auto* selection = world().FindObjectOfType<SoarySelectionController>();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->cells.size(), 6u);
    EXPECT_EQ(selection->GetSelectPosition(), 0);
    engine::FindModule<engine::InputModule>()->Drag(
        1.0f);  // the finger moves right: the last skin comes
    Frames(30);
    // The drag moves from 0 to -1, which wraps to the last of six skins.
    EXPECT_EQ(selection->GetSelectPosition(), 5);
    // The reported position keeps its sign: it stays -1 here although the index is 5.
    EXPECT_FLOAT_EQ(selection->scrollView->GetCurrentPosition(), -1.0f);
    // From -1 this drag reaches 2.4, and the snap then settles on 2.
    engine::FindModule<engine::InputModule>()->Drag(-3.4f);
    Frames(30);
    EXPECT_EQ(selection->GetSelectPosition(), 2);
    EXPECT_FLOAT_EQ(selection->scrollView->currentPosition(), 2.0f);
}

TEST_F(CarouselTest, TheCentreCellShowsTheChosenSkinAtFullSize) {
    BirdSceneFixture::Open();
    engine::FindModule<engine::InputModule>()->Drag(-1.0f);
    Frames(30);
    std::vector<SoaryCell*> cells;
    world().ForEachBehaviour([&](engine::Behaviour& b) {
        // Cells that are not active in the hierarchy are left out, so the size checks below cover
        // only what is on show.
        if (auto* c = dynamic_cast<SoaryCell*>(&b); c != nullptr && c->entity().activeInHierarchy())
            cells.push_back(c);
    });
    ASSERT_FALSE(cells.empty());
    // The exact comparison with 0.5 works because the carousel has come to rest on an item. During
    // a snap no cell need stand exactly there.
    auto centre = std::find_if(cells.begin(), cells.end(),
                               [](SoaryCell* c) { return c->currentPosition == 0.5f; });
    ASSERT_NE(centre, cells.end());
    // A drag of -1 from 0 rests on position 1, so the centre cell carries skin 1.
    EXPECT_EQ((*centre)->cellData.index, 1);
    EXPECT_NEAR((*centre)->transform().localScale().x, 1.0f, 1e-4f);
    for (SoaryCell* c : cells) {
        if (c != *centre) {
            EXPECT_LT(c->transform().localScale().x, 1.0f);
        }
    }
}

class SpritesAnimationTest : public testing_support::BirdSceneFixture {};

TEST_F(SpritesAnimationTest, FramesChangeEveryDurationOverCountAndKeepTheirFirstList) {
    BirdSceneFixture::Open();
    engine::Entity* e = world().CreateEntity("Frames");
    auto* img = e->AddBehaviour<engine::Image>();
    auto* anim = e->AddBehaviour<UISpritesAnimation>();
    Frames(1);
    // No frames: nothing happens and nothing fails.
    Frames(5);
    std::vector<engine::SpriteRef> frames;
    frames.reserve(3);
    for (int i = 0; i < 3; ++i)
        frames.push_back(engine::Assets::Ref<engine::Sprite>("bird_0_" + std::to_string(i)));
    // 0.3 s shared by three frames is 0.1 s each, or six frames of the world at 60 a second.
    anim->duration = 0.3f;
    anim->SetSprites(frames);
    // The size stays 3 afterwards, so a second list neither replaces the first nor is added to it.
    anim->SetSprites({engine::Assets::Ref<engine::Sprite>("skin_0")});  // ignored: it has frames
    EXPECT_EQ(anim->sprites.size(), 3u);
    Frames(6);  // 0.1 s: the first change shows frame 0
    EXPECT_EQ(img->sprite.name, "bird_0_0");
    Frames(6);
    EXPECT_EQ(img->sprite.name, "bird_0_1");
    // Switching off goes back to the first frame at once, before another frame of the world runs.
    anim->SetAnimate(false);
    EXPECT_EQ(img->sprite.name, "bird_0_0");
    // Twenty frames would hold three more changes if the animation were still running.
    Frames(20);
    EXPECT_EQ(img->sprite.name, "bird_0_0");
}

namespace {

using Carousel::CarouselScroller;
using engine::Json;

class CarouselSnapTest : public testing_support::WorldFixture {
  protected:
    // The world has started and run one frame before the scroller is returned, so a test may drag
    // it straight away. The scroller belongs to the world and not to the caller.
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
    // The position is the drag with its sign turned: 0.4 gives -0.4, and the nearest item is 0.
    s.Drag(0.4f);
    EXPECT_FLOAT_EQ(s.position(), -0.4f);
    Frames(1);
    EXPECT_GT(s.position(), -0.4f) << "on its way";
    EXPECT_LT(s.position(), -0.2f) << "eased: a small step first";
    Frames(11);  // 0.2 s in all
    EXPECT_FLOAT_EQ(s.position(), 0.0f);
    s.Drag(0.3f);
    Frames(6);
    // The position was between -0.3 and 0, so it lands between -1.2 and -0.9, where the nearest
    // item is -1.
    s.Drag(0.9f);  // a drag during a snap starts a new one, towards the item now nearest
    const float from = s.position();
    Frames(1);
    EXPECT_LT(s.position(), from);
    EXPECT_GT(s.position(), -1.0f) << "not there after one frame";
    // With the frame above this makes 13, one more than the 12 that 0.2 s takes.
    Frames(12);
    EXPECT_FLOAT_EQ(s.position(), -1.0f);
}

TEST_F(CarouselSnapTest, WithoutASnapTimeItSettlesAtOnce) {
    CarouselScroller& s = Scroller(0.0f);
    // -1.3 is nearer to -1 than to -2, and without a duration one frame is enough to get there.
    s.Drag(1.3f);
    Frames(1);
    EXPECT_FLOAT_EQ(s.position(), -1.0f);
}

TEST(SkinIndex, BetweenHalfAndOneIsTheNextSkinAndNoSkinsMeanIndexZero) {
    EXPECT_EQ(SoarySelectionController::SkinIndexAt(0.6f, 6), 1);
    EXPECT_EQ(SoarySelectionController::SkinIndexAt(0.5f, 6), 0);
    EXPECT_EQ(SoarySelectionController::SkinIndexAt(2.5f, 0), 0);
}

class CarouselTurnTest : public testing_support::BirdSceneFixture {};

TEST_F(CarouselTurnTest, ThePositionIsReportedWithinOneTurnOfTheItems) {
    Open();
    auto* selection = world().FindObjectOfType<SoarySelectionController>();
    ASSERT_NE(selection, nullptr);
    engine::FindModule<engine::InputModule>()->Drag(-7.0f);
    Frames(30);
    // The raw position keeps counting past the sixth item, while the reported one drops whole
    // turns: 7 less 6 is 1.
    EXPECT_FLOAT_EQ(selection->scrollView->currentPosition(), 7.0f);
    EXPECT_FLOAT_EQ(selection->scrollView->GetCurrentPosition(), 1.0f);
    EXPECT_EQ(selection->GetSelectPosition(), 1);
    int cells = 0;
    world().ForEachBehaviour([&](engine::Behaviour& b) {
        auto* cell = dynamic_cast<SoaryCell*>(&b);
        // Cells without an animator have no pose to check. The count taken here makes sure that at
        // least one was checked.
        if (cell == nullptr || !cell->animator) return;
        ++cells;
        EXPECT_FLOAT_EQ(cell->animator->speed, 0.0f) << "a cell's pose follows the position only";
    });
    EXPECT_GT(cells, 0);

    // With a turn of one item, every whole position leaves a remainder of 0.
    selection->scrollView->UpdateData({selection->cells[0]});  // one item: every turn is whole
    EXPECT_FLOAT_EQ(selection->scrollView->GetCurrentPosition(), 0.0f);
    // With no items there is no turn to take a remainder by, so both readings have to agree.
    selection->scrollView->UpdateData({});  // an empty carousel keeps its raw position
    EXPECT_FLOAT_EQ(selection->scrollView->GetCurrentPosition(),
                    selection->scrollView->currentPosition());
}

}  // namespace
