// The trigger pass's overlap test of two shapes gives Box2D's own answer everywhere: far apart,
// deep in each other and, above all, around the edge where the two shapes' skins just touch.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/StaticTriggerPass.h"

namespace {

using engine::StaticTriggerPass;

// B at OFFSET times DIRECTION from A (both turned at random).
struct Placed {
    b2PolygonShape a;
    b2PolygonShape b;
    b2Transform xa;
    b2Vec2 direction;
    float angleB = 0.0f;
    b2Transform At(float offset) const {
        return b2Transform(xa.p + offset * direction, b2Rot(angleB));
    }
};

TEST(ShapesOverlapTest, GivesBox2DsAnswerForBoxesAtAnyPoseAndDistance) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> half(0.02f, 3.0f);
    std::uniform_real_distribution<float> turn(-3.2f, 3.2f);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    // Offsets from where the answer changes: within rounding, within the skins, and beyond.
    const float nearEdge[] = {0.0f,   1e-6f, -1e-6f, 1e-4f, -1e-4f, 1e-3f, -1e-3f, 2e-3f,
                              -2e-3f, 0.01f, -0.01f, 0.03f, -0.03f, 0.5f,  -0.5f,  -2.0f};
    int overlapping = 0;
    int apart = 0;
    for (int i = 0; i < 3000; ++i) {
        Placed p;
        p.a.SetAsBox(half(rng), half(rng));
        p.b.SetAsBox(half(rng), half(rng));
        p.xa = b2Transform({place(rng), place(rng)}, b2Rot(turn(rng)));
        const float heading = turn(rng);
        p.direction = {std::cos(heading), std::sin(heading)};
        p.angleB = turn(rng);
        // Where along the direction Box2D's answer turns from overlapping to apart.
        float in = 0.0f;
        float out = 20.0f;
        for (int step = 0; step < 40; ++step) {
            const float mid = 0.5f * (in + out);
            (b2TestOverlap(&p.a, 0, &p.b, 0, p.xa, p.At(mid)) ? in : out) = mid;
        }
        for (const float d : nearEdge) {
            const b2Transform xb = p.At(out + d);
            const bool box2d = b2TestOverlap(&p.a, 0, &p.b, 0, p.xa, xb);
            SCOPED_TRACE("case " + std::to_string(i) + ", offset " + std::to_string(d));
            EXPECT_EQ(StaticTriggerPass::ShapesOverlap(p.a, p.xa, p.b, xb), box2d);
            EXPECT_EQ(StaticTriggerPass::ShapesOverlap(p.b, xb, p.a, p.xa), box2d);
            (box2d ? overlapping : apart) += 1;
        }
    }
    // Both answers were asked for, many times over.
    EXPECT_GT(overlapping, 10000);
    EXPECT_GT(apart, 10000);
}

TEST(ShapesOverlapTest, ACircleTakesBox2DsOwnTest) {
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    const b2Transform at({0.0f, 0.0f}, b2Rot(0.3f));
    for (const float x : {0.0f, 1.4f, 1.5f, 1.52f, 1.6f, 3.0f}) {
        const b2Transform xc({x, 0.0f}, b2Rot(0.0f));
        EXPECT_EQ(StaticTriggerPass::ShapesOverlap(circle, xc, box, at),
                  b2TestOverlap(&circle, 0, &box, 0, xc, at))
            << "circle at x " << x;
    }
}

}  // namespace
