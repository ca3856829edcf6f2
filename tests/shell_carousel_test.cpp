// The skin carousel: the chosen skin from a scroll position, its frames and its cells.
#include "shell/SoaryCell.h"
#include "shell/SoarySelectionController.h"
#include "shell/UISpritesAnimation.h"
#include "tests/bird_fixture.h"

TEST(SkinIndex, IsTheItemNearestThePositionRoundedHalfToEven) {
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
    engine::InputModule::Instance()->Drag(1.0f);  // the finger moves right: the last skin comes
    Frames(30);
    EXPECT_EQ(selection->GetSelectPosition(), 5);
    EXPECT_FLOAT_EQ(selection->scrollView->GetCurrentPosition(), -1.0f);
    engine::InputModule::Instance()->Drag(-3.4f);
    Frames(30);
    EXPECT_EQ(selection->GetSelectPosition(), 2);
    EXPECT_FLOAT_EQ(selection->scrollView->currentPosition(), 2.0f);
}

TEST_F(CarouselTest, TheCentreCellShowsTheChosenSkinAtFullSize) {
    BirdSceneFixture::Open();
    engine::InputModule::Instance()->Drag(-1.0f);
    Frames(30);
    std::vector<SoaryCell*> cells;
    world().ForEachBehaviour([&](engine::Behaviour& b) {
        if (auto* c = dynamic_cast<SoaryCell*>(&b); c != nullptr && c->entity().activeInHierarchy())
            cells.push_back(c);
    });
    ASSERT_FALSE(cells.empty());
    auto centre = std::find_if(cells.begin(), cells.end(),
                               [](SoaryCell* c) { return c->currentPosition == 0.5f; });
    ASSERT_NE(centre, cells.end());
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
    anim->duration = 0.3f;
    anim->SetSprites(frames);
    anim->SetSprites({engine::Assets::Ref<engine::Sprite>("skin_0")});  // ignored: it has frames
    EXPECT_EQ(anim->sprites.size(), 3u);
    Frames(6);  // 0.1 s: the first change shows frame 0
    EXPECT_EQ(img->sprite.name, "bird_0_0");
    Frames(6);
    EXPECT_EQ(img->sprite.name, "bird_0_1");
    anim->SetAnimate(false);
    EXPECT_EQ(img->sprite.name, "bird_0_0");
    Frames(20);
    EXPECT_EQ(img->sprite.name, "bird_0_0");
}
