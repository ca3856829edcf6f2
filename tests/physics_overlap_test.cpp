// The trigger pass's overlap test of two shapes gives Box2D's own answer everywhere: far apart,
// deep in each other and, above all, around the edge where the two shapes' skins just touch.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/physics/StaticTriggerPass.h"

namespace {

using engine::StaticTriggerPass;

// Offsets from where the answer changes: within rounding, within the skins, and beyond.
constexpr float kNearEdge[] = {0.0f,   1e-6f, -1e-6f, 1e-4f, -1e-4f, 1e-3f, -1e-3f, 2e-3f,
                               -2e-3f, 0.01f, -0.01f, 0.03f, -0.03f, 0.5f,  -0.5f,  -2.0f};

struct Answers {
    int overlapping = 0;
    int apart = 0;
};

// Moves B from A along DIRECTION (turned by ANGLE_B) to where Box2D's answer turns from
// overlapping to apart, and compares both answers, either way round, around there.
void CompareAroundTheEdge(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                          b2Vec2 direction, float angleB, Answers& answers) {
    const auto at = [&](float offset) {
        return b2Transform(xa.p + offset * direction, b2Rot(angleB));
    };
    float in = 0.0f;
    float out = 20.0f;
    for (int step = 0; step < 40; ++step) {
        const float mid = 0.5f * (in + out);
        (b2TestOverlap(&a, 0, &b, 0, xa, at(mid)) ? in : out) = mid;
    }
    for (const float d : kNearEdge) {
        const b2Transform xb = at(out + d);
        const bool box2d = b2TestOverlap(&a, 0, &b, 0, xa, xb);
        SCOPED_TRACE("offset " + std::to_string(d));
        EXPECT_EQ(StaticTriggerPass::ShapesOverlap(a, xa, b, xb), box2d);
        EXPECT_EQ(StaticTriggerPass::ShapesOverlap(b, xb, a, xa), box2d);
        (box2d ? answers.overlapping : answers.apart) += 1;
    }
}

// A box and a second shape (a box, or with CIRCLES a circle off its centre) at random
// poses, three thousand times.
void CompareAtRandomPoses(bool circles) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> half(0.02f, 3.0f);
    std::uniform_real_distribution<float> turn(-3.2f, 3.2f);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    Answers answers;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        b2PolygonShape a;
        a.SetAsBox(half(rng), half(rng));
        b2PolygonShape box;
        box.SetAsBox(half(rng), half(rng));
        b2CircleShape circle;
        circle.m_radius = half(rng);
        circle.m_p = {half(rng) - 1.5f, half(rng) - 1.5f};
        const b2Transform xa({place(rng), place(rng)}, b2Rot(turn(rng)));
        const float heading = turn(rng);
        const b2Vec2 direction(std::cos(heading), std::sin(heading));
        const b2Shape& b = circles ? static_cast<const b2Shape&>(circle) : box;
        CompareAroundTheEdge(a, xa, b, direction, turn(rng), answers);
    }
    // Both answers were asked for, many times over.
    EXPECT_GT(answers.overlapping, 10000);
    EXPECT_GT(answers.apart, 10000);
}

TEST(ShapesOverlapTest, GivesBox2DsAnswerForBoxesAtAnyPoseAndDistance) {
    CompareAtRandomPoses(false);
}

TEST(ShapesOverlapTest, GivesBox2DsAnswerForABoxAndACircleAtAnyPoseAndDistance) {
    CompareAtRandomPoses(true);
}

}  // namespace
