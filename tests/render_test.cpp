// Headless drawing: sprites land where the camera puts them, sorted by order; labels draw;
// the screenshot file holds the same pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;

using render_test::PixelOf;
using render_test::Rgb;

// Draws small scenes with the fixture's RenderModule and checks single pixels of the result. A
// test adds coloured squares or a label to world_, has them drawn into the render target or a
// screenshot file, and reads colours back from there. An unscaled square is 100 texture pixels at
// 100 per unit, one world unit, and so covers 96 x 96 screen pixels. Expected places follow from
// that: world (x, y) lands at (270 + 96x, 480 + 96y) counted from the bottom left.
std::shared_ptr<const engine::Sprite> Solid(const char* name, Color c, int px = 100) {
    return engine::Sprite::FromTexture(name, engine::SpriteTexture::Solid(px, px, c), 100.0f);
}

// The background is opaque black, so a colour channel reads 0 where nothing was drawn and a test
// can check one channel alone.
class RenderTest : public render_test::RenderFixture {
  protected:
    RenderTest() : RenderFixture({0, 0, 0, 1}) {}

    // The z of AT is the depth that decides between equal orders. The returned renderer lets a
    // test scale, turn or switch off the sprite afterwards.
    engine::SpriteRenderer* AddSprite(const char* name, Color c, Vec3 at, int order = 0) {
        auto* e = world_.CreateEntity(name);
        e->transform().SetPosition(at);
        auto* r = e->AddBehaviour<engine::SpriteRenderer>();
        r->sprite = engine::SpriteRef{name, Solid(name, c)};
        r->sortingOrder = order;
        return r;
    }

    // The drawn pixel at screen point (x, y) counted from the bottom-left corner.
    Rgb At(int x, int y) { return PixelOf(render_->target(), x, 959 - y); }
};

TEST_F(RenderTest, ScreenAndCameraAgree) {
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
    EXPECT_FLOAT_EQ(camera_->aspect(), 540.0f / 960.0f);
    // The top right corner of the screen: five units up, and 5 * 540 / 960 = 2.8125 units to the
    // right.
    const Vec3 top = camera_->ScreenToWorldPoint({540, 960, 0});
    EXPECT_NEAR(top.x, 2.8125f, 1e-4);
    EXPECT_NEAR(top.y, 5.0f, 1e-4);
    // 270 + 1 * 96 = 366 and 480 + 2 * 96 = 672.
    const Vec3 back = camera_->WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(back.x, 366.0f, 1e-3);
    EXPECT_NEAR(back.y, 672.0f, 1e-3);
}

TEST_F(RenderTest, SpriteOfKnownColourLandsAtItsPlace) {
    AddSprite("red", {1, 0, 0, 1}, {1, 2, 0});  // one unit square centred at screen (366, 672)
    render_->DrawFrame();
    const Rgb inside = At(366, 672);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    // The square reaches 48 pixels from its centre, x from 318 to 414 and y from 624 to 720. An
    // offset of 45 is therefore inside and 52 outside, with a few pixels to spare for edge
    // rounding.
    EXPECT_EQ(At(366 - 45, 672 + 45).r, 255);  // near a corner, inside
    EXPECT_EQ(At(366 + 52, 672).r, 0);         // just right of the edge
    EXPECT_EQ(At(366, 672 - 52).r, 0);         // just below
    EXPECT_EQ(At(270, 480).r, 0);              // the screen centre shows the background
}

// A full-screen opaque backdrop leaves nothing of the cleared background to see, frame after
// frame (once kept as a finished copy too); without it the background shows again.
TEST_F(RenderTest, FullScreenBackdropCoversTheBackgroundAndItsRemovalShowsIt) {
    // Blue differs from both sprites, so each reading tells which of the three layers is on top.
    camera_->backgroundColor = {0, 0, 1, 1};
    auto* backdrop = AddSprite("backdrop", {1, 0, 0, 1}, {0, 0, 0});
    backdrop->transform().SetLocalScale({6, 11, 1});  // 576 x 1056 pixels: past every edge
    AddSprite("small", {0, 1, 0, 1}, {1, 2, 0}, 1);
    for (int frame = 0; frame < 3; ++frame) {
        render_->DrawFrame();
        // The two opposite corner pixels are the first to show a backdrop that falls short of an
        // edge.
        EXPECT_EQ(At(0, 0), (Rgb{255, 0, 0})) << "frame " << frame;
        EXPECT_EQ(At(539, 959), (Rgb{255, 0, 0})) << "frame " << frame;
        EXPECT_EQ(At(366, 672), (Rgb{0, 255, 0})) << "frame " << frame;
    }
    // Switched off only after several identical frames, so a stale copy of the backdrop would show
    // up as red below.
    backdrop->SetEnabled(false);
    render_->DrawFrame();
    EXPECT_EQ(At(0, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(270, 480), (Rgb{0, 0, 255}));
    EXPECT_EQ(At(366, 672), (Rgb{0, 255, 0}));
}

TEST_F(RenderTest, SortingOrderThenDepthDecideWhatIsOnTop) {
    AddSprite("blue", {0, 0, 1, 1}, {0, 0, 0}, 5);
    AddSprite("green", {0, 1, 0, 1}, {0, 0, 0}, 1);  // created later but lower order
    AddSprite("far", {1, 0, 0, 1}, {2, 0, 5}, 0);
    AddSprite("near", {1, 1, 1, 1}, {2, 0, 1}, 0);  // nearer (smaller z): drawn over "far"
    render_->DrawFrame();
    const Rgb centre = At(270, 480);
    // Order 5 beats order 1 although both squares share a place and a depth.
    EXPECT_EQ(centre.b, 255);
    EXPECT_EQ(centre.g, 0);
    // x = 270 + 2 * 96 = 462, the centre of the "far" and "near" pair. Both have red at 255, so
    // only green and blue tell white from red.
    const Rgb right = At(270 + 192, 480);
    EXPECT_EQ(right.g, 255);
    EXPECT_EQ(right.b, 255);
}

TEST_F(RenderTest, RotationScaleAndFlipMoveThePixels) {
    // A 2x1 bar turned 90 degrees stands upright.
    auto* bar = AddSprite("bar", {1, 1, 0, 1}, {0, 0, 0});
    bar->transform().SetLocalScale({2, 1, 1});
    bar->transform().SetLocalEulerAngles({0, 0, 90});
    render_->DrawFrame();
    // The bar is 192 x 96 pixels before the turn. Upright it reaches 96 pixels up but only 48
    // sideways, so 80 is inside one way and outside the other; without the rotation both checks
    // would fail.
    EXPECT_EQ(At(270, 480 + 80).r, 255);  // up the bar
    EXPECT_EQ(At(270 + 80, 480).r, 0);    // not across
}

// Covers both ways to hide a sprite: disabling the renderer alone, and deactivating the entity
// that carries it. Each square has its own colour and place, so a failure shows which way broke.
TEST_F(RenderTest, DisabledAndInactiveRenderersDrawNothing) {
    auto* a = AddSprite("a", {1, 0, 0, 1}, {0, 0, 0});
    auto* b = AddSprite("b", {0, 1, 0, 1}, {2, 0, 0});
    a->SetEnabled(false);
    b->entity().SetActive(false);
    render_->DrawFrame();
    EXPECT_EQ(At(270, 480).r, 0);
    EXPECT_EQ(At(270 + 192, 480).g, 0);
}

TEST_F(RenderTest, LabelIsDrawnAndScreenshotMatches) {
    auto* canvasEntity = world_.CreateEntity("Canvas");
    canvasEntity->AddBehaviour<engine::Canvas>();
    auto* label = world_.CreateEntity("Label", canvasEntity);
    auto* rt = label->AddBehaviour<engine::RectTransform>();
    // Canvas units are half a screen pixel here, so this box is 400 x 150 pixels and fits on the
    // screen.
    rt->SetSizeDelta({800, 300});
    auto* text = label->AddBehaviour<engine::Text>();
    // The green comes from the colour tag, not from the text's own colour, so the count below also
    // depends on the tag being applied.
    text->SetText("<color=#00FF00>88</color>");
    text->fontSize = 200;  // canvas units: 100 screen pixels at 540 wide
    AddSprite("red", {1, 0, 0, 1}, {1, 2, 0});
    // A headless frame does not draw by itself (see HeadlessFramesSkipDrawingUnlessAsked); the
    // picture comes from the screenshot call.
    world_.Frame();

    const auto path = std::filesystem::temp_directory_path() / "soary_render_test.png";
    std::string error;
    ASSERT_TRUE(render_->SaveScreenshot(path.string(), error)) << error;
    SDL_Surface* shot = IMG_Load(path.string().c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    // The label is centred on the screen: count its green pixels around the centre.
    int green = 0;
    int elsewhere = 0;
    // Every second pixel both ways, a quarter of the image; 200 hits stand for about 800 green
    // pixels.
    for (int y = 0; y < 960; y += 2) {
        for (int x = 0; x < 540; x += 2) {
            const Rgb p = PixelOf(shot, x, y);
            // The margins leave out soft glyph edges: green blended half with black is about 128
            // and is not counted.
            const bool isGreen = p.g > 200 && p.r < 60;
            const bool nearCentre = std::abs(x - 270) < 150 && std::abs(y - 480) < 100;
            if (isGreen && nearCentre) ++green;
            if (isGreen && !nearCentre) ++elsewhere;
        }
    }
    EXPECT_GT(green, 200);
    EXPECT_EQ(elsewhere, 0);
    // Rows of the file count from the top, so height 672 becomes row 959 - 672 = 287.
    EXPECT_EQ(PixelOf(shot, 366, 959 - 672).r, 255);  // the sprite is in the file too
    SDL_FreeSurface(shot);
    std::filesystem::remove(path);
}

TEST_F(RenderTest, AnOutlinedLabelThatDoesNotWrapStaysOnOneLine) {
    auto* canvasEntity = world_.CreateEntity("Canvas");
    canvasEntity->AddBehaviour<engine::Canvas>();
    auto* label = world_.CreateEntity("Label", canvasEntity);
    label->AddBehaviour<engine::RectTransform>()->SetSizeDelta({1000, 600});
    auto* text = label->AddBehaviour<engine::Text>();
    text->SetText("8888");
    text->color = {0, 1, 0, 1};
    text->fontSize = 100;  // 50 screen pixels
    text->wrap = false;
    text->outlineWidth = 6;
    text->outlineColor = {0, 0, 0, 1};
    render_->DrawFrame();
    // The box starts inside out, so the first matching pixel sets all four sides and bottom stays
    // -1 if there is none.
    int top = 960;
    int bottom = -1;
    int left = 540;
    int right = -1;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 540; ++x) {
            const Rgb p = At(x, y);
            // Matches the green fill only; the black outline cannot be told from the background
            // and does not widen the box.
            if (p.g > 200 && p.r < 60 && p.b < 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // Must stop the test here: with nothing drawn, bottom - top is -1 - 960 = -961 and would pass
    // the height check.
    ASSERT_GE(bottom, 0) << "the label was drawn";
    EXPECT_LT(bottom - top, 60) << "one line tall";
    EXPECT_GT(right - left, 90) << "four digits wide";
}

TEST_F(RenderTest, HeadlessFramesSkipDrawingUnlessAsked) {
    AddSprite("red", {1, 0, 0, 1}, {0, 0, 0});
    world_.Frame();
    world_.Frame();
    EXPECT_EQ(render_->framesDrawn(), 0);
    render_->SetAlwaysRender(true);
    world_.Frame();
    EXPECT_EQ(render_->framesDrawn(), 1);
    // Switched off again so that the next drawn frame can only come from the screenshot request.
    render_->SetAlwaysRender(false);
    const auto path = std::filesystem::temp_directory_path() / "soary_render_due.png";
    render_->RequestScreenshot(path.string());
    world_.Frame();
    // The request draws one frame and the file is there as soon as Frame returns.
    EXPECT_EQ(render_->framesDrawn(), 2);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST_F(RenderTest, ManifestSpritesLoadWithPivotAndUnits) {
    auto bird = engine::Assets::Get<engine::Sprite>("bird_0_0");
    ASSERT_NE(bird, nullptr);
    EXPECT_FLOAT_EQ(bird->pixelsPerUnit, 200.0f);
    // 0.8 units at 200 pixels per unit is 160 pixels of width.
    EXPECT_NEAR(bird->worldSize().x, 0.8f, 1e-5);
    EXPECT_NEAR(bird->pivot.y, 0.4f, 1e-5);
    std::string error;
    // A missing asset gives null and a message with the name asked for; it does not throw.
    EXPECT_EQ(engine::Assets::Load(typeid(engine::Sprite), "no_such_sprite", error), nullptr);
    EXPECT_NE(error.find("no_such_sprite"), std::string::npos);
}

}  // namespace
