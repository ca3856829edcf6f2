// What a tap reaches after the UI tree changes between two taps: the graphics list that
// raycasts walk is kept between them, so every kind of change must show at the next tap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

namespace {

using engine::Json;

// Two canvases: the lower one has a full-screen area under a dialog panel; the upper one
// (switched off at the start) has a full-screen cover.
Json TwoCanvasScene() {
    // Anchors from 0 to 1 with a zero sizeDelta fill the parent. Dialog has no graphic of its own,
    // so a tap passes through it to Panel or, failing that, to Area.
    return Json::parse(R"({"entities": [
      {"name": "Lower", "behaviours": [{"type": "Canvas", "fields": {"sortingOrder": 0}}], "children": [
        {"name": "Area", "behaviours": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image"}]},
        {"name": "Dialog", "behaviours": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "CanvasGroup"}],
         "children": [
          {"name": "Panel", "behaviours": [
            {"type": "RectTransform", "fields": {"sizeDelta": [800, 600]}},
            {"type": "Image"}]}]}]},
      {"name": "Upper", "active": false, "behaviours": [{"type": "Canvas", "fields": {"sortingOrder": 1}}], "children": [
        {"name": "Cover", "behaviours": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image"}]}]}]})");
}

struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas of the cases cannot capture and work only through
    // the world they are given.
    void (*change)(engine::World&);
    const char* hitAfter;  // the entity hit at the screen centre after the change ("" for none)
};

// Found by the test library when it prints a parameter; without it a failing case would show as
// raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// The name must exist, since the result is dereferenced unchecked. Entities that are switched off
// have to be found too, as the cases for Upper rely on it.
engine::Entity& Find(engine::World& w, const char* name) {
    return *w.FindEntity(name);
}

// The behaviour must be there as well: a wrong type or name would dereference null.
template <class T>
T& Part(engine::World& w, const char* name) {
    return *Find(w, name).GetBehaviour<T>();
}

// Gives the name and not the pointer, so a miss is simply the empty string and comparisons go by
// text.
std::string HitAtCentre() {
    engine::Graphic* hit = engine::UIEventSystem::Raycast({270, 480});
    return hit != nullptr ? hit->entity().name() : "";
}

class UiRaycastChangeTest : public ::testing::TestWithParam<ChangeCase> {
  protected:
    engine::World world_;
};

TEST_P(UiRaycastChangeTest, TheNextTapSeesTheChange) {
    std::string error;
    ASSERT_NE(world_.LoadSceneFromJson("ui", TwoCanvasScene(), error), nullptr) << error;
    world_.Frame();
    // More than a check of the start: this tap makes the raycast build its list, so the change
    // that follows has something outdated to correct.
    ASSERT_EQ(HitAtCentre(), "Panel");
    GetParam().change(world_);
    // No frame runs between the change and this tap, so the list must be brought up to date by the
    // tap itself or by the change.
    EXPECT_EQ(HitAtCentre(), GetParam().hitAfter);
    // A second tap with nothing changed in between agrees.
    EXPECT_EQ(HitAtCentre(), GetParam().hitAfter);
    // A frame may free destroyed objects and lay out again; the answer must stay the same.
    world_.Frame();
    EXPECT_EQ(HitAtCentre(), GetParam().hitAfter);
}

// Each case's name becomes part of its test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Changes, UiRaycastChangeTest,
    ::testing::Values(
        ChangeCase{"Nothing", [](engine::World&) {}, "Panel"},
        ChangeCase{"PanelSwitchedOff", [](engine::World& w) { Find(w, "Panel").SetActive(false); },
                   "Area"},
        ChangeCase{"PanelSwitchedOffAndOnAgain",
                   [](engine::World& w) {
                       Find(w, "Panel").SetActive(false);
                       // This tap renews the list while Panel is off. Switching it on again must
                       // therefore put it back, not just uncover an old entry.
                       EXPECT_EQ(HitAtCentre(), "Area");
                       Find(w, "Panel").SetActive(true);
                   },
                   "Panel"},
        ChangeCase{"DialogSwitchedOff",
                   [](engine::World& w) { Find(w, "Dialog").SetActive(false); }, "Area"},
        ChangeCase{"PanelImageDisabled",
                   [](engine::World& w) { Part<engine::Image>(w, "Panel").SetEnabled(false); },
                   "Area"},
        ChangeCase{"PanelImageDestroyed",
                   [](engine::World& w) { w.Destroy(&Part<engine::Image>(w, "Panel")); }, "Area"},
        ChangeCase{"DialogDestroyedAndGone",
                   [](engine::World& w) {
                       w.Destroy(&Find(w, "Dialog"));
                       // Destroyed but not yet freed: the tap must already pass over it. The frame
                       // below then frees it, and the taps that follow must not meet its old
                       // entry.
                       EXPECT_EQ(HitAtCentre(), "Area");
                       w.Frame();  // frees it
                   },
                   "Area"},
        ChangeCase{"ImageAddedUnderTheHit",
                   [](engine::World& w) {
                       // Panel is taken away first, as it would lie above an image on its parent.
                       // Dialog comes after Area among the siblings, so its new image then covers
                       // Area.
                       Find(w, "Panel").SetActive(false);
                       EXPECT_EQ(HitAtCentre(), "Area");
                       Find(w, "Dialog").AddBehaviour<engine::Image>();
                   },
                   "Dialog"},
        ChangeCase{"EntityAddedOnTop",
                   [](engine::World& w) {
                       // Joins as the last child of Dialog, so it is drawn after Panel and lies
                       // above it.
                       engine::Entity* e = w.CreateEntity("Added", &Find(w, "Dialog"));
                       auto* rt = e->AddBehaviour<engine::RectTransform>();
                       rt->anchorMin = {0, 0};
                       rt->anchorMax = {1, 1};
                       rt->sizeDelta = {0, 0};
                       e->AddBehaviour<engine::Image>();
                   },
                   "Added"},
        ChangeCase{"AreaMovedAboveTheDialog",
                   [](engine::World& w) { Find(w, "Area").transform().SetSiblingIndex(1); },
                   "Area"},
        ChangeCase{"AreaMovedIntoTheDialog",
                   [](engine::World& w) {
                       // Becomes Dialog's last child, after Panel, and so comes out on top
                       // although its canvas is the same.
                       Find(w, "Area").transform().SetParent(&Find(w, "Dialog").transform());
                   },
                   "Area"},
        ChangeCase{"UpperCanvasSwitchedOn",
                   [](engine::World& w) { Find(w, "Upper").SetActive(true); }, "Cover"},
        ChangeCase{"UpperCanvasSortedBelow",
                   [](engine::World& w) {
                       Find(w, "Upper").SetActive(true);
                       // With order 1 against 0 the upper canvas wins first, so the list now holds
                       // the canvases in that order.
                       EXPECT_EQ(HitAtCentre(), "Cover");
                       // A direct assignment with no call to announce it, so the new order has to
                       // be noticed at the tap: -1 lies below the 0 of Lower, and Panel is hit
                       // again.
                       Part<engine::Canvas>(w, "Upper").sortingOrder = -1;
                   },
                   "Panel"},
        ChangeCase{"LowerCanvasDisabled",
                   [](engine::World& w) { Part<engine::Canvas>(w, "Lower").SetEnabled(false); },
                   ""},
        ChangeCase{"GroupLetsRaysThrough",
                   [](engine::World& w) {
                       // Set on Dialog but felt by its child: Panel no longer stops the tap, and
                       // Area, outside the group, takes it.
                       Part<engine::CanvasGroup>(w, "Dialog").SetBlocksRaycasts(false);
                   },
                   "Area"},
        ChangeCase{"PanelNoRaycastTarget",
                   [](engine::World& w) { Part<engine::Image>(w, "Panel").raycastTarget = false; },
                   "Area"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
