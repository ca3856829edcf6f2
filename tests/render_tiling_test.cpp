// Tiled and sliced drawing leaves no seams: a solid opaque sprite repeated (or cut in nine)
// over an area covers every pixel of it, at positions and scales that do not fall on whole
// pixels, offscreen and at a window's letterbox scale; a half-transparent one blends once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "render_fixture.h"

namespace {

using engine::Color;
using engine::SpriteDrawMode;
using engine::Vec2;
using engine::Vec3;

using render_test::Rgb;

constexpr Color kBackground{1.0f, 0.0f, 1.0f, 1.0f};  // magenta
constexpr Rgb kBackgroundRgb{255, 0, 255};

// A sprite of one colour, W x H pixels, with a nine-slice border when BORDER > 0.
std::shared_ptr<const engine::Sprite> SolidSprite(Color c, int w, int h, float border = 0.0f) {
    auto base = engine::Sprite::FromTexture("solid", engine::SpriteTexture::Solid(w, h, c), 100.0f);
    auto sprite = std::make_shared<engine::Sprite>(*base);
    sprite->border = {border, border, border, border};
    return sprite;
}

class TilingTest : public render_test::RenderFixture {
  protected:
    TilingTest() : RenderFixture(kBackground) {}

    // The drawn pixel in row Y counted from the top of the target.
    Rgb TopDown(int x, int y) { return render_test::PixelOf(render_->target(), x, y); }

    // Every pixel whose centre lies a pixel or more inside the target rectangle
    // [LEFT, RIGHT) x [TOP, BOTTOM) (top-left origin) shows WANT. Reports the first miss.
    ::testing::AssertionResult Covered(float left, float top, float right, float bottom, Rgb want) {
        const int x0 = static_cast<int>(std::ceil(left + 0.5f));
        const int x1 = static_cast<int>(std::floor(right - 1.5f));
        const int y0 = static_cast<int>(std::ceil(top + 0.5f));
        const int y1 = static_cast<int>(std::floor(bottom - 1.5f));
        if (x1 < x0 || y1 < y0) return ::testing::AssertionFailure() << "empty area";
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Rgb got = TopDown(x, y);
                if (!(got == want)) {
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g
                           << ", " << got.b << "), wanted (" << want.r << ", " << want.g << ", "
                           << want.b << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

struct WorldCase {
    const char* name;
    SpriteDrawMode mode;
    Vec2 size;      // drawn size, world units
    Vec3 position;  // the pivot (centre), world units
    Vec3 scale;
    int texW, texH;  // the sprite's pixels (100 per unit)
    float border;    // sliced only
};

// gtest prints the case instead of its raw bytes (which hold an address).
void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.name;
}

// Sizes, places and scales chosen so that tile and piece edges fall between pixels.
const WorldCase kWorldCases[] = {
    {"sky across",
     SpriteDrawMode::Tiled,
     {4.7f, 1.3f},
     {0.013f, 0.37f, 0},
     {1.07f, 1, 1},
     57,
     130,
     0},
    {"pipe upright",
     SpriteDrawMode::Tiled,
     {1.0f, 7.0f},
     {-1.234f, 0.29f, 0},
     {1, 1.013f, 1},
     100,
     64,
     0},
    {"both ways, shrunk",
     SpriteDrawMode::Tiled,
     {3.3f, 4.1f},
     {0.77f, -0.41f, 0},
     {0.731f, 0.843f, 1},
     37,
     23,
     0},
    {"sliced button",
     SpriteDrawMode::Sliced,
     {2.37f, 1.13f},
     {0.311f, 1.777f, 0},
     {1.09f, 0.97f, 1},
     60,
     60,
     17.3f},
    {"sliced tall panel",
     SpriteDrawMode::Sliced,
     {1.61f, 5.03f},
     {-0.53f, -0.123f, 0},
     {0.913f, 1.0f, 1},
     48,
     48,
     11.0f},
};

class TilingWorldTest : public TilingTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(TilingWorldTest, OpaqueSpriteCoversItsWholeArea) {
    const WorldCase& c = GetParam();
    auto* e = world_.CreateEntity("Tiled");
    e->transform().SetPosition(c.position);
    e->transform().SetLocalScale(c.scale);
    auto* r = e->AddBehaviour<engine::SpriteRenderer>();
    r->sprite = engine::SpriteRef{"solid", SolidSprite({0, 0.5f, 0, 1}, c.texW, c.texH, c.border)};
    r->drawMode = c.mode;
    r->size = c.size;
    render_->DrawFrame();

    const engine::Rect b = r->bounds();
    const Vec3 lo = camera_->WorldToScreenPoint({b.x, b.y, 0});
    const Vec3 hi = camera_->WorldToScreenPoint({b.x + b.w, b.y + b.h, 0});
    EXPECT_TRUE(Covered(lo.x, 960.0f - hi.y, hi.x, 960.0f - lo.y, {0, 128, 0})) << c.name;
    // And it stays inside its area.
    EXPECT_EQ(TopDown(static_cast<int>(lo.x) - 2, static_cast<int>(960.0f - lo.y) - 3),
              kBackgroundRgb)
        << c.name;
    EXPECT_EQ(TopDown(static_cast<int>(hi.x) + 2, static_cast<int>(960.0f - hi.y) + 3),
              kBackgroundRgb)
        << c.name;
}

TEST_P(TilingWorldTest, HalfTransparentSpriteBlendsOnceEverywhere) {
    const WorldCase& c = GetParam();
    auto* e = world_.CreateEntity("Tiled");
    e->transform().SetPosition(c.position);
    e->transform().SetLocalScale(c.scale);
    auto* r = e->AddBehaviour<engine::SpriteRenderer>();
    r->sprite = engine::SpriteRef{"solid", SolidSprite({0, 1, 0, 1}, c.texW, c.texH, c.border)};
    r->drawMode = c.mode;
    r->size = c.size;
    r->color = {1, 1, 1, 0.5f};
    render_->DrawFrame();

    const engine::Rect b = r->bounds();
    const Vec3 lo = camera_->WorldToScreenPoint({b.x, b.y, 0});
    const Vec3 hi = camera_->WorldToScreenPoint({b.x + b.w, b.y + b.h, 0});
    // An overlap would blend twice (greener), a gap not at all (magenta).
    const Rgb once = TopDown(static_cast<int>((lo.x + hi.x) * 0.5f),
                             static_cast<int>(960.0f - (lo.y + hi.y) * 0.5f));
    EXPECT_NEAR(once.r, 128, 2);
    EXPECT_NEAR(once.g, 128, 2);
    EXPECT_TRUE(Covered(lo.x, 960.0f - hi.y, hi.x, 960.0f - lo.y, once)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TilingWorldTest, ::testing::ValuesIn(kWorldCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// A window scales the 540 x 960 screen into its letterbox: tile edges at whole screen pixels
// land between target pixels there. Drawn straight through the painter at such scales.
TEST_F(TilingTest, TilesAndSlicesCoverTheirAreaAtWindowScales) {
    engine::Painter& painter = render_->painter();
    const auto tile = SolidSprite({0, 0.5f, 0, 1}, 50, 40);
    const auto sliced = SolidSprite({0, 0.5f, 0, 1}, 60, 60, 20.0f);
    struct Scale {
        engine::Letterbox box;
    };
    const Scale scales[] = {
        {{0, 0, 450, 800, 450.0f / 540.0f}},  // the default window
        {{7, 3, 337, 600, 600.0f / 960.0f}},  // a wide window's pillarbox
        {{0, 0, 540, 960, 1.0f}},
    };
    for (const Scale& s : scales) {
        painter.SetLetterbox(s.box);
        painter.Clear(kBackground);
        const engine::Rect area{10.3f, 20.6f, 401.7f, 327.1f};
        const engine::ScreenQuad quad{area, {0, 0}, 0.0f};
        painter.DrawTiled(*tile, quad, {1, 1, 1, 1}, {27.3f, 31.9f});
        const engine::Rect panel{30.5f, 400.25f, 333.3f, 211.7f};
        painter.DrawSliced(*sliced, {panel, {0, 0}, 0.0f}, {1, 1, 1, 1}, 0.77f);
        auto targetX = [&](float x) { return s.box.x + x * s.box.scale; };
        auto targetY = [&](float y) { return s.box.y + (960.0f - y) * s.box.scale; };
        EXPECT_TRUE(Covered(targetX(area.x), targetY(area.y + area.h), targetX(area.x + area.w),
                            targetY(area.y), {0, 128, 0}))
            << "tiled at scale " << s.box.scale;
        EXPECT_TRUE(Covered(targetX(panel.x), targetY(panel.y + panel.h),
                            targetX(panel.x + panel.w), targetY(panel.y), {0, 128, 0}))
            << "sliced at scale " << s.box.scale;
    }
    painter.SetLetterbox({0, 0, 540, 960, 1.0f});
}

}  // namespace
