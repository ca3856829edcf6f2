// Fitting the picture to the screen: the background stretched over the view, a tiled sprite
// sized from the screen corner, the design size chosen from the screen's shape, and anchors
// that switch themselves off once placed.
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "screen/BGScaler.h"
#include "screen/CameraAnchor.h"
#include "screen/SpriteScaler.h"
#include "screen/ViewportHandler.h"
#include "tests/framework_fixture.h"

using engine::Json;

namespace {

// Builds the scene entry of a camera. The id equals the name, so other entries can point to the
// camera with {"ref": name}. The view is twice orthographicSize high: 5 gives 10 units.
Json CameraEntity(const std::string& name, float orthographicSize, int depth,
                  const Json& position = Json::array({0, 0, -10})) {
    return Json{{"name", name},
                {"id", name},
                {"transform", {{"position", position}}},
                {"behaviours",
                 Json::array({Json{
                     {"type", "Camera"},
                     {"fields", {{"orthographicSize", orthographicSize}, {"depth", depth}}}}})}};
}

// A sliced sprite of SIZE (its bounds need no picture) with a scale the scaler must ignore.
Json Background(const Json& scalerFields) {
    // The sprite itself is 2 by 4, so covering a view 10 high takes a y scale of 10 / 4 = 2.5. If
    // the old scale of 3 were multiplied in, the bounds would come out three times too high.
    return Json{
        {"name", "BG"},
        {"transform", {{"scale", {3, 3, 1}}}},
        {"behaviours", Json::array({Json{{"type", "SpriteRenderer"},
                                         {"fields", {{"drawMode", 1}, {"size", {2, 4}}}}},
                                    Json{{"type", "BGScaler"}, {"fields", scalerFields}}})}};
}

class ScreenFitTest : public testing_support::WorldFixture {
  protected:
    // Both sides are cast first, because dividing the integers would give 0 on a screen taller
    // than it is wide. The screen is read at each call, so the value follows its current size.
    static float Ratio() {
        return static_cast<float>(engine::Screen::width()) /
               static_cast<float>(engine::Screen::height());
    }
};

TEST_F(ScreenFitTest, TheBackgroundCoversTheViewOfItsCameraExactly) {
    struct Case {
        const char* name;
        Json scalerFields;
        float viewHeight;  // of the camera the background must cover
    };
    // Both cameras are in the scene each time. Without a reference the scaler must take Main, 2 *
    // 5 = 10 high; with mCamera set it must take Near, 2 * 3 = 6 high.
    const Case cases[] = {
        {"the main camera", Json::object(), 10.0f},
        {"its own camera", Json{{"mCamera", {{"ref", "Near"}}}}, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh run, since the scene is written anew and the world started from
        // it.
        NewRun();
        WriteScene("S", Json::array({CameraEntity("Main", 5.0f, 1), CameraEntity("Near", 3.0f, 0),
                                     Background(c.scalerFields)}));
        StartWorld();
        Frames(1);
        const auto* bg = Find<engine::SpriteRenderer>("BG");
        const engine::Rect bounds = bg->bounds();
        EXPECT_NEAR(bounds.h, c.viewHeight, 1e-4f);
        EXPECT_NEAR(bounds.w, c.viewHeight * Ratio(), 1e-4f);
        // Only x and y are stretched; the z scale goes from 3 to 1 and takes no part in the fit.
        EXPECT_FLOAT_EQ(bg->transform().localScale().z, 1.0f);
    }
}

TEST_F(ScreenFitTest, ATiledSpriteIsSizedFromTheScreensTopRightCorner) {
    // The camera stands at (1, 2) and not at the origin, so that its position shows in the result.
    // The scaler is given its sprite by the id of the behaviour and its camera by the id of the
    // entity.
    WriteScene(
        "S",
        Json::array({CameraEntity("Cam", 5.0f, 0, Json::array({1, 2, -10})),
                     Json{{"name", "Ground"},
                          {"behaviours", Json::array({Json{{"type", "SpriteRenderer"},
                                                           {"id", "ground"},
                                                           {"fields", {{"drawMode", 2}}}},
                                                      Json{{"type", "SpriteScaler"},
                                                           {"fields",
                                                            {{"sprite", {{"ref", "ground"}}},
                                                             {"cam", {{"ref", "Cam"}}}}}}})}}}));
    StartWorld();
    Frames(1);
    const auto* ground = Find<engine::SpriteRenderer>("Ground");
    // The corner's world point: the camera's centre plus half the view.
    EXPECT_NEAR(ground->size.x, 1.0f + 5.0f * Ratio(), 1e-4f);
    // The size is the corner's world coordinate, not the extent of the view: 2 + 5 = 7 high here,
    // although the camera shows 10.
    EXPECT_NEAR(ground->size.y, 2.0f + 5.0f, 1e-4f);
}

TEST_F(ScreenFitTest, TheAutomaticDesignSizeFollowsTheScreensShape) {
    struct Case {
        int width, height;
        bool isAuto;
        // The expected UnitsSize after the first frame.
        float units;
    };
    // The taller screen, 1080 by 2340, gets 12 units instead of 10. With isAuto off, the same
    // screen must leave the 7 from the scene alone.
    const Case cases[] = {
        {1080, 1920, true, 10.0f},
        {1080, 2340, true, 12.0f},
        {1080, 2340, false, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.isAuto ? " auto" : ""));
        NewRun();
        Json cam = CameraEntity("Cam", 1.0f, 0);
        // The 7 matches neither automatic result, so a handler that failed to choose a size would
        // be noticed.
        cam["behaviours"].push_back(
            Json{{"type", "ViewportHandler"},
                 {"fields", {{"isAuto", c.isAuto}, {"UnitsSize", 7}, {"constraint", 1}}}});
        WriteScene("S", Json::array({cam}));
        StartWorld();
        // Set after StartWorld but before the first frame, so that this frame already works with
        // the case's shape.
        engine::Screen::SetSize(c.width, c.height);  // the new world's screen
        Frames(1);
        EXPECT_FLOAT_EQ(Find<Quill::ViewportHandler>("Cam")->UnitsSize, c.units);
        // With this constraint UnitsSize is the height of the view, and the camera takes half of
        // it: 12 gives 6. The 1.0 written in the scene is replaced.
        EXPECT_FLOAT_EQ(Find<engine::Camera>("Cam")->orthographicSize, c.units / 2.0f);
    }
}

TEST_F(ScreenFitTest, AnAnchorSetToDisableWhenReadySwitchesItselfOffOncePlaced) {
    // Both runs must place the marker at the same point; only whether the anchor stays enabled may
    // differ.
    for (const bool disable : {true, false}) {
        SCOPED_TRACE(disable ? "DisableWhenReady" : "stays on");
        NewRun();
        Json cam = CameraEntity("Cam", 5.0f, 0);
        // The anchor needs this handler, which supplies the points of the view. Ten units high
        // around y = 0 puts the top centre at (0, 5), the place of anchorType 7.
        cam["behaviours"].push_back(
            Json{{"type", "ViewportHandler"}, {"fields", {{"UnitsSize", 10}, {"constraint", 1}}}});
        WriteScene(
            "S",
            Json::array(
                {cam,
                 Json{{"name", "Marker"},
                      {"behaviours",
                       Json::array({Json{
                           {"type", "CameraAnchor"},
                           {"fields", {{"anchorType", 7}, {"DisableWhenReady", disable}}}}})}}}));
        StartWorld();
        Frames(2);
        EXPECT_EQ(world().FindEntity("Marker")->transform().position(), engine::Vec3(0, 5, 0))
            << "placed at the top centre";
        EXPECT_EQ(Find<Quill::CameraAnchor>("Marker")->enabled(), !disable);
    }
}

TEST_F(ScreenFitTest, EachAnchorTypePlacesAtItsPointOfTheViewPlusTheOffset) {
    // The view of a camera at (1, 2) with UnitsSize 10 on a 9:16 screen: 5.625 x 10.
    const float w = 5.0f * Ratio(), h = 5.0f;
    // Indexed by anchorType: the bottom row first, then the middle and the top, each from left to
    // right. Type 7 is the top centre, (1, 7), and with the offset of (0.5, -0.25) its entity must
    // stand at (1.5, 6.75). Keep this order in step with the numbers of the anchor types.
    const engine::Vec3 points[] = {{1 - w, 2 - h, 0}, {1, 2 - h, 0}, {1 + w, 2 - h, 0},
                                   {1 - w, 2, 0},     {1, 2, 0},     {1 + w, 2, 0},
                                   {1 - w, 2 + h, 0}, {1, 2 + h, 0}, {1 + w, 2 + h, 0}};
    Json cam = CameraEntity("Cam", 5.0f, 0, Json::array({1, 2, -10}));
    cam["behaviours"].push_back(
        Json{{"type", "ViewportHandler"}, {"fields", {{"UnitsSize", 10}, {"constraint", 1}}}});
    Json entities = Json::array({cam});
    // All nine anchors share one scene and one camera, so they must not disturb each other.
    for (int type = 0; type < 9; ++type) {
        entities.push_back(Json{
            {"name", "Anchor" + std::to_string(type)},
            {"behaviours",
             Json::array(
                 {Json{{"type", "CameraAnchor"},
                       {"fields", {{"anchorType", type}, {"anchorOffset", {0.5, -0.25, 0}}}}}})}});
    }
    WriteScene("S", entities);
    StartWorld();
    Frames(2);
    for (int type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        const engine::Vec3 p =
            world().FindEntity("Anchor" + std::to_string(type))->transform().position();
        EXPECT_NEAR(p.x, points[type].x + 0.5f, 1e-4f);
        EXPECT_NEAR(p.y, points[type].y - 0.25f, 1e-4f);
        // The camera is at z = -10, and that depth must not be carried over to the anchored
        // entity.
        EXPECT_FLOAT_EQ(p.z, 0.0f) << "depth decides the draw order within a sorting order";
    }
}

}  // namespace
