// The dialog base, the state widgets and the tabs.
#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/BaseUIDialog.h"
#include "framework/GameStateGlyph.h"
#include "framework/GameStateImage.h"
#include "framework/GameStateSpriteRender.h"
#include "framework/TabItem.h"
#include "framework/TabLayout.h"
#include "tests/framework_fixture.h"

using engine::Json;

namespace {

// Loads one scene with an entity per widget and drives the widgets through their public calls,
// reading the outcome from the component each one controls. Within an entity, behaviours are tied
// together by id: "g" leads the dialog to its CanvasGroup, "img" the switch to its Image. The
// state widgets share one rule: an index inside their list is applied and remembered, while one
// outside it changes nothing. For tabs, the layout holds the selected index and raises an event,
// to which a tab answers by switching its icon and title. TestDialog counts its show and hide
// hooks.
class TestDialog : public Quill::BaseUIDialog {
    ENGINE_TYPE("TestDialog")
  public:
    void OnShowUp() override { ++shown; }
    void OnHide() override { ++hidden; }
    int shown = 0;
    int hidden = 0;
};
ENGINE_REGISTER(TestDialog);

class WidgetsTest : public testing_support::WorldFixture {
  protected:
    // The base set-up comes first because WriteScene and dir_ belong to it. The scene and the
    // asset links must all be in place before StartWorld, which loads the scene and the sprite
    // names in it.
    void SetUp() override {
        WorldFixture::SetUp();
        WriteScene(
            "Widgets",
            Json::array({
                Json{{"name", "Dialog"},
                     {"behaviours",
                      Json::array(
                          {Json{{"type", "CanvasGroup"}, {"id", "g"}, {"fields", {{"alpha", 0}}}},
                           Json{{"type", "TestDialog"},
                                {"fields", {{"canvasGroup", {{"ref", "g"}}}}}}})}},
                Json{{"name", "Switch"},
                     {"behaviours", Json::array({Json{{"type", "RectTransform"}},
                                                 Json{{"type", "Image"},
                                                      {"id", "img"},
                                                      {"fields", {{"sprite", "btn_music_on"}}}},
                                                 Json{{"type", "CanvasGroup"}, {"id", "sg"}},
                                                 Json{{"type", "GameStateImage"},
                                                      {"fields",
                                                       {{"image", {{"ref", "img"}}},
                                                        {"sprites", {"btn_music_off", "btn_home"}},
                                                        {"canvasGroup", {{"ref", "sg"}}}}}}})}},
                Json{{"name", "World"},
                     {"behaviours",
                      Json::array({Json{{"type", "SpriteRenderer"}, {"id", "sr"}},
                                   Json{{"type", "GameStateSpriteRender"},
                                        {"fields",
                                         {{"image", {{"ref", "sr"}}},
                                          {"sprites", {"pipe_cap", "pipe_body"}}}}}})}},
                Json{{"name", "Label"},
                     {"behaviours",
                      Json::array({Json{{"type", "Text"}},
                                   Json{{"type", "GameStateGlyph"},
                                        {"fields", {{"colors", {"#FF0000", "#00FF00"}}}}}})}},
                Json{{"name", "Tabs"},
                     {"behaviours", Json::array({Json{{"type", "TabLayout"}, {"id", "layout"}}})}},
            }));
        // The sprites come from the real assets.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SOARY_SOURCE_DIR) / "assets" / "sprites", dir_ / "sprites");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SOARY_SOURCE_DIR) / "assets" / "fonts", dir_ / "fonts");
        StartWorld();
        Frames(2);
    }
};

}  // namespace

TEST_F(WidgetsTest, ShowingAgainSetsTheSameValuesAndCallsTheHookAgain) {
    auto* d = Find<TestDialog>("Dialog");
    // The scene gives the group an alpha of 0, so the dialog starts out hidden.
    EXPECT_FALSE(d->IsVisible());
    d->ShowDialog(true);
    d->ShowDialog(true);
    // The hook runs on every call, even when the dialog is already shown, so code in OnShowUp must
    // cope with being repeated.
    EXPECT_EQ(d->shown, 2);
    EXPECT_FLOAT_EQ(d->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(d->canvasGroup->blocksRaycasts);
    d->canvasGroup->SetInteractable(false);
    d->ShowDialog(false);
    d->ShowDialog(false);
    EXPECT_EQ(d->hidden, 2);
    EXPECT_FALSE(d->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(d->canvasGroup->interactable);  // left alone
    // Hiding works through the canvas group alone; the entity stays active.
    EXPECT_TRUE(d->entity().activeSelf());
    d->canvasGroup->SetAlpha(0.5f);
    // The last ShowDialog call hid the dialog, yet it counts as visible again: the answer comes
    // from the group's current alpha and not from a remembered state.
    EXPECT_TRUE(d->IsVisible());
}

TEST_F(WidgetsTest, GameStateImageSwitchesResizesAndRejectsBadIndices) {
    auto* s = Find<Quill::GameStateImage>("Switch");
    // The image starts as btn_music_on, which is not in the widget's list, so applying index 0 is
    // a visible change.
    s->SetIndexState(0);
    EXPECT_EQ(s->image->sprite.name, "btn_music_off");
    // The highest valid index, not the count: two sprites give 1.
    EXPECT_EQ(s->GetMaxIndex(), 1);
    // 5 is beyond the last index 1, so both the index and the sprite stay as they were.
    s->SetIndexState(5);
    EXPECT_EQ(s->GetCurrentIndex(), 0);
    EXPECT_EQ(s->image->sprite.name, "btn_music_off");
    s->SetIndexState(1, true);  // btn_home is 240 x 160
    EXPECT_EQ(s->GetCurrentIndex(), 1);
    auto* rect = s->entity().GetBehaviour<engine::RectTransform>();
    EXPECT_EQ(rect->sizeDelta, engine::Vec2(240, 160));
    // The second argument keeps the raycast blocking: the widget turns invisible but still catches
    // input. Without it, as in the next call, hiding also stops the blocking.
    s->GameSetToActived(false, true);
    EXPECT_FLOAT_EQ(s->canvasGroup->alpha, 0.0f);
    EXPECT_TRUE(s->canvasGroup->blocksRaycasts);
    s->GameSetToActived(false);
    EXPECT_FALSE(s->canvasGroup->blocksRaycasts);
    s->GameSetToActived(true);
    EXPECT_FLOAT_EQ(s->canvasGroup->alpha, 1.0f);
    s->SetImageActive(false);
    // SetImageActive switches the Image behaviour itself, while GameSetToActived works on the
    // canvas group.
    EXPECT_FALSE(s->image->enabled());
}

TEST_F(WidgetsTest, GameStateSpriteRenderIgnoresTheSizeFlag) {
    auto* s = Find<Quill::GameStateSpriteRender>("World");
    // A copy taken before the switch, to compare with afterwards.
    const engine::Vec2 size = s->image->size;
    // The same flag makes a GameStateImage take the sprite's size; here the sprite changes and the
    // size must not.
    s->SetIndexState(1, true);
    EXPECT_EQ(s->image->sprite.name, "pipe_body");
    EXPECT_EQ(s->GetCurrentIndex(), 1);
    EXPECT_EQ(s->image->size, size);
}

TEST_F(WidgetsTest, GameStateGlyphFindsItsLabelAndSwitchesColour) {
    auto* g = Find<Quill::GameStateGlyph>("Label");
    // The scene names no label for this widget, so it has to find the Text on its own entity.
    ASSERT_TRUE(g->txtMesh);
    g->SetIndexState(1);
    // Index 1 is #00FF00, which reads as green at full alpha.
    EXPECT_EQ(g->txtMesh->color, (engine::Color{0, 1, 0, 1}));
    // Only indices 0 and 1 have a colour, so 7 is refused and the current index stays 1.
    g->SetIndexState(7);
    EXPECT_EQ(g->GetCurrentColorIndex(), 1);
    g->SetText("hi");
    EXPECT_EQ(g->txtMesh->text, "hi");
}

TEST_F(WidgetsTest, ClickingTheSelectedTabRaisesNothing) {
    auto* layout = Find<Quill::TabLayout>("Tabs");
    std::vector<int> seen;
    // The handler receives the base EventArgs; the cast holds because the layout raises its event
    // with TabEventArgs.
    layout->eventHandler.Subscribe([&](void*, const engine::EventArgs& a) {
        seen.push_back(static_cast<const Quill::TabLayout::TabEventArgs&>(a).index);
    });
    // -1 stands for no selection, so the first click on any tab counts as a change.
    EXPECT_EQ(layout->selectedIndex(), -1);
    Quill::TabItem item;  // a tab needs only its layout and index to click
    item.tabLayout.Reset(layout);
    item.tabIndex = 2;
    // The first click moves the selection from -1 to 2 and raises the event; the second finds 2
    // already selected and raises nothing, which leaves a single entry in seen.
    item.OnClick();
    item.OnClick();
    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_EQ(layout->selectedIndex(), 2);
}

TEST_F(WidgetsTest, StateWidgetsTakeEveryIndexFromZeroToTheLastAndNoOther) {
    auto* sprite = Find<Quill::GameStateSpriteRender>("World");  // pipe_cap, pipe_body
    // Going to 1 first makes the return to 0 a real change. It is done once with the size flag and
    // once without, as index 0 must work both ways.
    sprite->SetIndexState(1);
    sprite->SetIndexState(0, true);
    EXPECT_EQ(sprite->image->sprite.name, "pipe_cap");
    sprite->SetIndexState(1);
    sprite->SetIndexState(0);
    EXPECT_EQ(sprite->image->sprite.name, "pipe_cap");
    // The nearest values on either side of the valid range 0 to 1, each tried with and without the
    // size flag.
    for (const int bad : {-1, 2}) {
        sprite->SetIndexState(bad);
        sprite->SetIndexState(bad, true);
    }
    EXPECT_EQ(sprite->GetCurrentIndex(), 0);
    EXPECT_EQ(sprite->image->sprite.name, "pipe_cap");
    sprite->SetImageActive(false);
    EXPECT_FALSE(sprite->image->enabled());
    sprite->SetImageActive(true);
    EXPECT_TRUE(sprite->image->enabled());

    auto* glyph = Find<Quill::GameStateGlyph>("Label");  // red, green; no fonts
    glyph->SetIndexState(1);
    glyph->SetIndexState(0);
    EXPECT_EQ(glyph->txtMesh->color, (engine::Color{1, 0, 0, 1}));
    glyph->SetIndexState(2);
    glyph->SetIndexState(-1);
    EXPECT_EQ(glyph->GetCurrentColorIndex(), 0);
    glyph->SetIndexFontState(0);  // no font to switch to: nothing happens
    EXPECT_EQ(glyph->txtMesh->color, (engine::Color{1, 0, 0, 1}));
}

TEST_F(WidgetsTest, ATabShowsWhetherItIsSelectedAndAGoneTabHearsNoMoreChanges) {
    auto* layout = Find<Quill::TabLayout>("Tabs");
    auto* icon = Find<Quill::GameStateImage>("Switch");
    auto* title = Find<Quill::GameStateGlyph>("Label");
    engine::Entity* entity = world().CreateEntity("Tab1");
    // The entity is inactive while the behaviour is added, so the tab does not start before its
    // index and references are set. Activating it afterwards lets it start with everything in
    // place.
    entity->SetActive(false);
    auto* tab = entity->AddBehaviour<Quill::TabItem>();
    tab->tabIndex = 1;
    tab->icon.Reset(icon);
    tab->txtTitle.Reset(title);
    tab->tabLayout.Reset(layout);
    entity->SetActive(true);
    Frames(1);
    // Nothing is selected yet, so tab 1 shows the unselected state from its start on.
    EXPECT_EQ(icon->GetCurrentIndex(), Quill::GameStateImage::UNSELECTED);
    // The event carries 1, which equals this tab's index; the 0 sent later does not, and turns the
    // tab back.
    layout->SendEvent(1);
    Frames(1);
    EXPECT_EQ(icon->GetCurrentIndex(), Quill::GameStateImage::SELECTED);
    // The title's colour index uses the same two constants as the icon, so sprites and colours
    // must be listed in the same order.
    EXPECT_EQ(title->GetCurrentColorIndex(), Quill::GameStateImage::SELECTED);
    layout->SendEvent(0);
    Frames(1);
    EXPECT_EQ(icon->GetCurrentIndex(), Quill::GameStateImage::UNSELECTED);
    EXPECT_EQ(title->GetCurrentColorIndex(), Quill::GameStateImage::UNSELECTED);
    // Checked before the destroy, so that the later false shows a subscription being removed and
    // not one that never existed.
    EXPECT_TRUE(layout->eventHandler.HasSubscribers());
    world().Destroy(entity);
    Frames(1);
    EXPECT_FALSE(layout->eventHandler.HasSubscribers()) << "the gone tab unsubscribed";
    layout->SendEvent(1);  // must not reach the destroyed tab
    Frames(1);
    // The layout keeps track of the selection even with no tab listening.
    EXPECT_EQ(layout->selectedIndex(), 1);
}

TEST_F(WidgetsTest, AGlyphSwitchesToEachOfItsFontsByIndex) {
    auto* glyph = Find<Quill::GameStateGlyph>("Label");
    // The scene gives the label no fonts, so the list is filled here on the running widget.
    glyph->fonts = {engine::Assets::Ref<engine::Font>("DejaVuSans-Bold"),
                    engine::Assets::Ref<engine::Font>("Dosis-ExtraBold")};
    // Both fonts must have loaded, or the name checks below would prove nothing.
    ASSERT_TRUE(glyph->fonts[0] && glyph->fonts[1]);
    glyph->SetIndexFontState(1);
    EXPECT_EQ(glyph->txtMesh->font.name, "Dosis-ExtraBold");
    glyph->SetIndexFontState(0);
    EXPECT_EQ(glyph->txtMesh->font.name, "DejaVuSans-Bold");
    EXPECT_EQ(glyph->GetCurrentFontIndex(), 0);
    // 2 equals the size of the list and is the first index past its end, so the font stays.
    glyph->SetIndexFontState(2);
    EXPECT_EQ(glyph->txtMesh->font.name, "DejaVuSans-Bold");
}
