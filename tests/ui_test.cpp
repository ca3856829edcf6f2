// UI input and layout: what a tap reaches through canvas groups, button bindings from the
// scene file, rect transforms and the grid layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using engine::Json;

// Counts the operations that buttons call on it.
class UiTestCounter : public engine::Behaviour {
    // The scenes below name this type in their "type" entries, so the string here and the one in
    // the JSON must match.
    ENGINE_TYPE("UiTestCounter")
  public:
    int taps = 0;
    int added = 0;
    std::string said;
    // Each name registered here is what a binding's "op" must spell. The kind of registration
    // decides how the binding's text "arg" arrives: "10" reaches Add as the int 10, while Say
    // receives its text as it stands.
    void VisitOperations(engine::OperationVisitor& v) override {
        v.Op("Tap", [this] { ++taps; });
        v.OpInt("Add", [this](int n) { added += n; });
        v.OpString("Say", [this](const std::string& s) { said = s; });
    }
};
ENGINE_REGISTER(UiTestCounter);

// A canvas with a full-screen invisible tap button under a dialog (a canvas group over a
// full-screen panel with its own button).
Json TapScene(double dialogAlpha, bool dialogBlocks) {
    // TapAnywhere comes before Dialog among the canvas's children, which puts the dialog in front
    // of it. The ids "c" (the behaviour) and "counter" (its entity) let the two buttons cover both
    // kinds of target. At half a pixel per canvas unit the 800 by 600 panel covers x 70 to 470 and
    // y 330 to 630 on a 540 by 960 screen, and Retry lies wholly below it.
    return Json::parse(R"({"entities": [
      {"id": "counter", "name": "Counter", "behaviours": [{"type": "UiTestCounter", "id": "c"}]},
      {"name": "Canvas", "behaviours": [{"type": "Canvas"}], "children": [
        {"name": "TapAnywhere", "behaviours": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
          {"type": "Button", "fields": {"onClick": [{"target": {"ref": "c"}, "op": "Tap"}]}}]},
        {"name": "Dialog", "behaviours": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "CanvasGroup", "id": "group", "fields": {"alpha": )" +
                       std::to_string(dialogAlpha) + R"(, "blocksRaycasts": )" +
                       (dialogBlocks ? "true" : "false") +
                       R"(}}],
         "children": [
          {"name": "Panel", "behaviours": [
            {"type": "RectTransform", "fields": {"sizeDelta": [800, 600]}},
            {"type": "Image"}]},
          {"name": "Retry", "behaviours": [
            {"type": "RectTransform", "fields": {"anchoredPosition": [0, -500], "sizeDelta": [300, 150]}},
            {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [{"target": {"ref": "counter"}, "op": "Add", "arg": "10"}]}}]}]}]}]})");
}

class UiTest : public ::testing::Test {
  protected:
    // Installing input before any scene is loaded means every test in the fixture can tap as soon
    // as Load returns. The pointer only refers to the module.
    UiTest() { input_ = &engine::InputModule::Install(world_); }

    // Loads the scene and returns its counter. A failed load is recorded with EXPECT, so the
    // helper still goes on to the frame and the lookup.
    UiTestCounter* Load(const Json& scene) {
        std::string error;
        EXPECT_NE(world_.LoadSceneFromJson("ui", scene, error), nullptr) << error;
        // One frame lets the new behaviours start before a test taps or measures anything.
        world_.Frame();
        return world_.FindObjectOfType<UiTestCounter>();
    }

    engine::World world_;
    engine::InputModule* input_ = nullptr;
};

TEST_F(UiTest, CanvasScalesFromTheReferenceResolution) {
    Load(TapScene(1, true));
    auto* canvas = world_.FindObjectOfType<engine::Canvas>();
    // 540 pixels over 1080 reference units gives 0.5, so the 960 pixels of height hold 1920 canvas
    // units.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 540.0f / 1080.0f);
    EXPECT_FLOAT_EQ(canvas->size().y, 1920.0f);
    // The Retry button sits 500 canvas units below the centre: 250 screen pixels.
    auto* retry = world_.FindEntity("Retry")->GetBehaviour<engine::RectTransform>();
    // Corners 0 and 2 are opposite each other (lower left and upper right), so their mean is the
    // centre and their difference is the size. Retry's 300 units of width come out as 150 pixels.
    const auto corners = retry->worldCorners();
    EXPECT_FLOAT_EQ((corners[0].y + corners[2].y) * 0.5f, 480.0f - 250.0f);
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 150.0f);
}

// One way to put a fitted canvas out of step. The change is a plain function pointer, so the
// lambdas in the list may not capture anything.
struct RefitCase {
    const char* name;
    void (*change)(engine::Canvas&);
};

// gtest finds this overload by the argument's type, so it has to stay in the same namespace as the
// struct.
void PrintTo(const RefitCase& c, std::ostream* os) {
    *os << c.name;
}

class UiRefitTest : public UiTest, public ::testing::WithParamInterface<RefitCase> {};

// A fit with nothing changed leaves the canvas alone; any change to what it is worked out
// from, or to the canvas transform itself, fits it again.
TEST_P(UiRefitTest, AFitFollowsEveryChangeOfTheScreenTheFieldsOrTheTransform) {
    Load(TapScene(1, true));
    auto* canvas = world_.FindObjectOfType<engine::Canvas>();
    engine::Transform& t = canvas->transform();
    // The transform's change stamp shows whether Fit wrote to it. Comparing values alone would
    // miss a write of the same numbers.
    const std::uint64_t before = t.changedAt();
    canvas->Fit();
    EXPECT_EQ(t.changedAt(), before);
    GetParam().change(*canvas);
    canvas->Fit();
    // Read after the second fit, because some cases change the factor itself and not just the
    // transform.
    const float s = canvas->scaleFactor();
    EXPECT_EQ(t.localScale().x, s);
    EXPECT_EQ(t.localScale().y, s);
    EXPECT_EQ(t.localEulerAngles().z, 0.0f);
    // The canvas is centred on the screen, and the size is read afresh since one case resizes the
    // screen.
    EXPECT_EQ(t.position().x, engine::Screen::width() * 0.5f);
    EXPECT_EQ(t.position().y, engine::Screen::height() * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiRefitTest,
    ::testing::Values(
        RefitCase{"Moved",
                  [](engine::Canvas& c) {
                      c.transform().SetPosition({3, 4, 0});
                  }},
        RefitCase{"Turned",
                  [](engine::Canvas& c) {
                      // The fit has to bring this turn back to exactly zero.
                      c.transform().SetLocalEulerAngles({0, 0, 30});
                  }},
        RefitCase{"Scaled",
                  [](engine::Canvas& c) {
                      c.transform().SetLocalScale({2, 2, 1});
                  }},
        RefitCase{"ScreenResized", [](engine::Canvas&) { engine::Screen::SetSize(1080, 1920); }},
        RefitCase{"NewReference",
                  [](engine::Canvas& c) {
                      // On the 540 by 960 screen both ratios are 0.75 (540 / 720 and 960 / 1280),
                      // so the expected factor does not depend on how width and height are
                      // weighed.
                      c.referenceResolution = {720.0f, 1280.0f};
                  }},
        RefitCase{"NewMatch", [](engine::Canvas& c) { c.matchWidthOrHeight = 1.0f; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlockCase {
    const char* name;
    double alpha;
    bool blocks;
    // Taps that reach the full-screen button after the first tap, the one on the panel: 0 when the
    // group stops it, 1 when it passes.
    int tapsThrough;
};

// gtest prints the case instead of its raw bytes (which hold addresses).
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class UiBlockTest : public UiTest, public ::testing::WithParamInterface<BlockCase> {};

// Alpha and blocking are varied independently in the four cases, which shows that visibility has
// no say in whether a tap gets through.
TEST_P(UiBlockTest, ACanvasGroupBlocksTapsExactlyWhenItBlocksRaycasts) {
    const BlockCase c = GetParam();
    auto* counter = Load(TapScene(c.alpha, c.blocks));
    input_->Tap({270, 480});  // on the panel, over the full-screen button
    world_.Frame();
    EXPECT_EQ(counter->taps, c.tapsThrough);
    // Beside the panel: the group's own rectangle draws nothing and so takes no taps.
    input_->Tap({20, 900});
    world_.Frame();
    // The point (20, 900) is left of the panel's edge at 70 and above its top at 630, so this tap
    // reaches the full-screen button in every case and adds one to the earlier count.
    EXPECT_EQ(counter->taps, c.tapsThrough + 1);
}

INSTANTIATE_TEST_SUITE_P(Groups, UiBlockTest,
                         ::testing::Values(BlockCase{"InvisibleStillBlocks", 0.0, true, 0},
                                           BlockCase{"ShownBlocks", 1.0, true, 0},
                                           BlockCase{"HiddenLetsTapsThrough", 0.0, false, 1},
                                           BlockCase{"ShownLetsTapsThrough", 1.0, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ButtonsUnderABlockingGroupStillTakeTheirOwnTaps) {
    auto* counter = Load(TapScene(0.0, true));
    // Retry is centred at (270, 230) and is 150 by 75 pixels, so the tap lands in its middle.
    input_->Tap({270, 480 - 250});  // on Retry
    world_.Frame();
    EXPECT_EQ(counter->added, 10);
    // Zero here means the tap went to Retry alone and not also to the full-screen button behind
    // it.
    EXPECT_EQ(counter->taps, 0);
    // A group that is not interactable swallows the tap without clicking.
    world_.FindEntity("Dialog")->GetBehaviour<engine::CanvasGroup>()->SetInteractable(false);
    input_->Tap({270, 480 - 250});
    world_.Frame();
    // A second click would have made this 20, and a tap falling through would have raised taps to
    // 1.
    EXPECT_EQ(counter->added, 10);
    EXPECT_EQ(counter->taps, 0);
}

TEST_F(UiTest, TapWithoutPositionGoesToTheTapControl) {
    // The dialog neither shows nor blocks here, which leaves TapAnywhere free to take a tap that
    // names no place.
    auto* counter = Load(TapScene(0.0, false));
    input_->Tap();
    world_.Frame();
    EXPECT_EQ(counter->taps, 1);
    EXPECT_EQ(engine::UIEventSystem::TapControl(),
              world_.FindEntity("TapAnywhere")->GetBehaviour<engine::Button>());
}

TEST_F(UiTest, ClickByNameActsOnlyOnActiveInteractableButtons) {
    auto* counter = Load(TapScene(1.0, true));
    std::vector<std::string> errors;
    // The sink keeps a reference to the local vector, so it must be removed before that vector
    // goes out of scope.
    const int sink =
        engine::Log::AddSink([&](double, engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    input_->Click("Retry");  // position and covering do not matter
    world_.Frame();
    EXPECT_EQ(counter->added, 10);
    world_.FindEntity("Retry")->SetActive(false);
    // An inactive button yields a reason in words. The click that follows logs an error instead of
    // running the binding.
    EXPECT_FALSE(input_->WhyNotClickable("Retry").empty());
    input_->Click("Retry");
    input_->Click("Nothing");
    world_.Frame();
    // Removed ahead of the ASSERT below, which leaves the test at once when it fails and would
    // skip the removal.
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(counter->added, 10);
    // Checked with ASSERT because the next lines index both entries. The first click adds no
    // error, so the two come from the inactive Retry and the unknown name, in that order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Retry"), std::string::npos);
    EXPECT_NE(errors[1].find("no button named 'Nothing'"), std::string::npos);
}

struct BindingCase {
    const char* name;
    const char* binding;
    const char* errorPart;  // empty: loads
};

// Prints the binding's JSON and not the case name, so a failure shows the text that was loaded.
void PrintTo(const BindingCase& c, std::ostream* os) {
    *os << c.binding;
}

class UiBindingTest : public UiTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(UiBindingTest, BindingsAreCheckedWhenTheSceneLoads) {
    const BindingCase c = GetParam();
    // The case's binding is spliced in as the sole element of onClick, which is why the expected
    // error path ends in index 0.
    const Json scene = Json::parse(std::string(R"({"entities": [
      {"id": "counter", "name": "Counter", "behaviours": [{"type": "UiTestCounter", "id": "c"}]},
      {"name": "Canvas", "behaviours": [{"type": "Canvas"}], "children": [
        {"name": "B", "behaviours": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"onClick": [)") +
                                   c.binding + "]}}]}]}]}");
    std::string error;
    // The last argument is the source path that an error must quote. No frame is run: the check
    // belongs to the load itself.
    engine::Scene* loaded =
        world_.LoadSceneFromJson("bindings", scene, error, "scenes/bindings.json");
    // Wrapped in a string, since comparing the bare pointers would compare addresses and not text.
    if (std::string(c.errorPart).empty()) {
        EXPECT_NE(loaded, nullptr) << error;
    } else {
        EXPECT_EQ(loaded, nullptr);
        // A failed load has to tell where and what: the scene's path, the place inside its JSON
        // and the operation at fault.
        EXPECT_NE(error.find("scenes/bindings.json"), std::string::npos) << error;
        EXPECT_NE(error.find("/onClick/0/target"), std::string::npos) << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, UiBindingTest,
    ::testing::Values(
        BindingCase{"TapOnABehaviour", R"({"target": {"ref": "c"}, "op": "Tap"})", ""},
        BindingCase{"AddOnAnEntity", R"({"target": {"ref": "counter"}, "op": "Add", "arg": "3"})",
                    ""},
        BindingCase{"SetActiveOnAnEntity",
                    R"({"target": {"ref": "counter"}, "op": "SetActive", "arg": "false"})", ""},
        BindingCase{"SayWithAText", R"({"target": {"ref": "c"}, "op": "Say", "arg": "hello"})", ""},
        BindingCase{"UnknownOperation", R"({"target": {"ref": "c"}, "op": "Tapp"})", "'Tapp'"},
        BindingCase{"ArgumentNotANumber",
                    R"({"target": {"ref": "c"}, "op": "Add", "arg": "three"})", "'Add'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ClickRunsBindingsThenCodeListenersInOrder) {
    auto* counter = Load(TapScene(1.0, true));
    auto* retry = world_.FindEntity("Retry")->GetBehaviour<engine::Button>();
    std::vector<int> seen;
    // Stores what the counter held when the listener ran: 10 if the scene's binding came first, 0
    // if the listener did.
    retry->onClick.AddListener([&] { seen.push_back(counter->added); });
    // Clicking the button directly acts within the call, so no frame is needed before the checks.
    EXPECT_TRUE(retry->Click());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 10);  // the binding ran first
    retry->SetInteractable(false);
    // A refused click reports false and leaves the total at 10.
    EXPECT_FALSE(retry->Click());
    EXPECT_EQ(counter->added, 10);
}

TEST_F(UiTest, RectTransformAnchorsAndStretch) {
    Load(TapScene(1.0, true));
    auto* canvas = world_.FindEntity("Canvas");
    auto* e = world_.CreateEntity("Corner", canvas);
    auto* rt = e->AddBehaviour<engine::RectTransform>();
    // Both anchors on the parent's top right corner pin the rectangle to a point, so sizeDelta is
    // its full size.
    rt->anchorMin = rt->anchorMax = {1, 1};
    // With the pivot on the same corner, anchoredPosition is the offset of the rectangle's own top
    // right corner from the canvas's.
    rt->pivot = {1, 1};
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({-10, -20});
    const auto c = rt->worldCorners();
    EXPECT_FLOAT_EQ(c[2].x, 540.0f - 5.0f);  // canvas units are half a pixel here
    EXPECT_FLOAT_EQ(c[2].y, 960.0f - 10.0f);
    // 200 canvas units are 100 pixels, so the left edge is at 435.
    EXPECT_FLOAT_EQ(c[0].x, 540.0f - 5.0f - 100.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -10.0f);
    // Moving the transform moves the anchored position with it.
    rt->transform().Translate({-50, 0, 0});
    // 50 pixels to the left are 100 canvas units, taking -10 to -110.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, -110.0f);
    // Stretched: the parent's size plus sizeDelta.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetSizeDelta({-100, 0});
    // With the anchors on opposite corners sizeDelta is an addition to the parent's size: 1080 -
    // 100 = 980 across and 1920 + 0 up.
    EXPECT_FLOAT_EQ(rt->size().x, 980.0f);
    EXPECT_FLOAT_EQ(rt->size().y, 1920.0f);
}

TEST_F(UiTest, GridPutsSevenCellsInThreeColumnsFromTheTopLeft) {
    Load(TapScene(1.0, true));
    auto* grid = world_.CreateEntity("Grid", world_.FindEntity("Canvas"));
    auto* rt = grid->AddBehaviour<engine::RectTransform>();
    // Three cells of 100 and two gaps of 20 make exactly 340, so the cells fill the grid from edge
    // to edge.
    rt->SetSizeDelta({340, 340});
    auto* layout = grid->AddBehaviour<engine::GridLayoutGroup>();
    layout->cellSize = {100, 100};
    layout->spacing = {20, 20};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 3;
    std::vector<engine::RectTransform*> cells;
    cells.reserve(7);
    for (int i = 0; i < 7; ++i) {
        cells.push_back(world_.CreateEntity("Cell", grid)->AddBehaviour<engine::RectTransform>());
    }
    // Lays out at once, so the positions can be read without running a frame.
    layout->LayoutNow();
    // Cell i: column i % 3, row i / 3; centres relative to the grid's centre.
    for (int i = 0; i < 7; ++i) {
        const engine::Vec3 p = cells[i]->transform().localPosition();
        // The left edge is at -170 and a cell's centre is 50 further in, with a step of 120 (cell
        // plus gap): the columns are at -120, 0 and 120.
        EXPECT_FLOAT_EQ(p.x, -170.0f + 50.0f + 120.0f * (i % 3)) << i;
        const int row = i / 3;
        // Rows go down from the top edge in the same steps: 120, 0, -120. Cell 6 is alone in the
        // last row, at (-120, -120).
        EXPECT_FLOAT_EQ(p.y, 170.0f - 50.0f - 120.0f * row) << i;
        EXPECT_FLOAT_EQ(cells[i]->size().x, 100.0f);
    }
}

TEST_F(UiTest, SetNativeSizeTakesTheSpritePixels) {
    Load(TapScene(1.0, true));
    auto* e = world_.CreateEntity("Icon", world_.FindEntity("Canvas"));
    auto* rt = e->AddBehaviour<engine::RectTransform>();
    auto* image = e->AddBehaviour<engine::Image>();
    image->sprite = engine::SpriteRef{
        "solid",
        engine::Sprite::FromTexture("solid", engine::SpriteTexture::Solid(220, 140, {1, 1, 1, 1}))};
    // Set before the resize, so the last check can show that taking the sprite's size leaves the
    // position alone.
    rt->SetAnchoredPosition({30, 40});
    image->SetNativeSize();
    // One sprite pixel becomes one canvas unit. The canvas's half scale does not enter into it.
    EXPECT_FLOAT_EQ(rt->size().x, 220.0f);
    EXPECT_FLOAT_EQ(rt->size().y, 140.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 40.0f);
}

}  // namespace
