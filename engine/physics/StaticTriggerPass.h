// The trigger overlaps between shapes on non-dynamic bodies, which Box2D never pairs: found
// after every step at a cost that follows what moved, not how many shapes there are.
//
// The pass keeps the shapes of colliders on their own bodies from step to step (within one
// set of fixtures) and the pairs it found overlapping last time. Each shape belongs to a
// group for the step: still (nothing on the way up to its root changed since the last pass),
// carried by the lowest entity above it that changed (a rigid move of everything below that
// entity), or alone. Two shapes of one group kept their pose relative to each other, so their
// pair keeps last pass's answer; only pairs across groups, one of them moving, are looked
// for: the moving shapes against a list of the still ones in order along x (the few wide
// ones apart), and against each other.
#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/ContactTracker.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class Collider2D;
class Entity;

class StaticTriggerPass {
  public:
    // A fixture on a non-dynamic body as the pass sees it: its box and transform at the pose
    // to be (its group is kept apart, see groups_). One cache line: a step notes a long strip
    // of moving shapes again and looks each one up.
    struct alignas(64) Shape {
        b2AABB box;
        b2Transform xf;
        Collider2D* collider = nullptr;
        b2Fixture* fixture = nullptr;
        bool trigger = false;
        // Read after the step from a non-dynamic Rigidbody2D, or from a dynamic body's
        // fixture as the step began.
        bool bodied = false;
        bool dynamic = false;
        bool renoted = false;  // noted again since the list of still shapes was made
        // Where its search of the still shapes began last time (0: not searched yet).
        std::uint32_t searchedFrom = 0;
    };

    // Box2D's overlap test of two shapes (b2TestOverlap), with the same answer, made without it
    // for two polygons that are plainly apart or plainly overlapping.
    static bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                              const b2Transform& xb);

    // The group of a shape on COLLIDER that was just noted again: still, carried by the lowest
    // entity above it that changed since the last pass, or (a scale changed there or above)
    // its own.
    const void* GroupOf(const Collider2D& collider) const;
    // The change stamp at the last pass: later changes moved a shape.
    std::uint64_t passedAt() const { return passedAt_; }

    // Fixtures came, went or changed: the kept shapes are dropped and the next pass tests
    // every pair.
    void Reset();
    // Starts a step: last step's moving shapes are still unless noted again.
    void BeginStep();
    // A shape on a collider's own body: kept from step to step, at the slot returned.
    std::uint32_t Add(const Shape& shape);
    // The shape at SLOT was noted again this step, at BOX and XF, in GROUP (see GroupOf).
    void Renote(std::uint32_t slot, const b2AABB& box, const b2Transform& xf, const void* group);
    const Shape& shape(std::uint32_t slot) const { return shapes_[slot]; }
    // The shape at SLOT is now FIXTURE's, a copy of the one it had on another body.
    void Rehome(std::uint32_t slot, b2Fixture& fixture);
    // Asks early for the shape at SLOT, which is about to be noted again (none if out of
    // range).
    void Prefetch(std::uint32_t slot) const {
        if (slot >= keptCount_) return;
        const auto* at = reinterpret_cast<const char*>(&shapes_[slot]);
        __builtin_prefetch(at, 1);
        __builtin_prefetch(at + sizeof(Shape) - 1, 1);
    }
    // A shape on a non-dynamic Rigidbody2D, read after the step: tested anew every step.
    void AddBodied(Shape shape);
    // A fixture of a dynamic body, at its pose as the step began: it only meets the kept
    // triggers, which the stepped world does not hold (Box2D pairs it with all the rest).
    void AddDynamic(Shape shape);

    // Finds the overlapping pairs (A the trigger that tested B), but for those with a dynamic
    // shape (see dynamicFound).
    void Find();
    // Whether the last Find gave the very pairs of the one before, in the same order.
    bool sameAsLast() const { return sameAsLast_; }
    // The last Find's pairs, in no particular order: those carried over from the pass before
    // (the pairs of one group), then those found. Only made when asked for: most steps carry
    // over every pair, and no one needs them listed.
    void Overlaps(std::vector<TriggerOverlap>& out) const;
    // The last Find's overlapping pairs of a dynamic shape and a kept trigger.
    const std::vector<TriggerOverlap>& dynamicFound() const { return dynamicFound_; }

  private:
    void FindAll(std::vector<TriggerOverlap>& out);
    void FindMoved(std::vector<TriggerOverlap>& out);
    void MeetStill(std::uint32_t m, std::vector<TriggerOverlap>& out);
    void MeetMovingTriggers(std::uint32_t s, std::vector<TriggerOverlap>& out);
    void IndexStill();
    void Meet(std::uint32_t i, std::uint32_t j, std::vector<TriggerOverlap>& out);

    std::vector<Shape> shapes_;  // the kept shapes, then this step's bodied ones
    // The group of each of them (null: still). Apart from the shapes: a pass reads the groups
    // of many shapes and nothing else of them, long after the step noted them.
    std::vector<const void*> groups_;
    std::uint32_t keptCount_ = 0;
    int keptTriggers_ = 0;
    int bodiedTriggers_ = 0;
    bool all_ = true;  // the next pass tests every pair
    bool sameAsLast_ = false;
    int bodiedFound_ = 0;  // pairs found with a bodied shape at the last pass
    std::vector<TriggerOverlap> dynamicFound_;
    std::vector<TriggerOverlap> found_;  // the last Find's pairs but those carried over
    std::size_t carried_ = 0;            // the first pairs_ carried over by the last Find
    // The change stamp at the last pass: later changes moved a shape.
    std::uint64_t passedAt_ = 0;
    std::vector<std::uint32_t> moving_;   // this step's kept shapes noted again, moving
    std::vector<std::uint32_t> renoted_;  // the kept shapes noted since the still list was made
    // This step's moving and bodied shapes, and the order along x of the last step's (the
    // left edges of their boxes with them): mostly the same shapes, mostly in the same order.
    std::vector<std::uint32_t> movers_;
    std::vector<std::uint32_t> dynamic_;        // this step's dynamic shapes
    std::vector<std::uint32_t> triggerMovers_;  // reused: the moving triggers, and their boxes
    std::vector<b2AABB> triggerMoverBoxes_;
    std::vector<std::uint32_t> lastMovers_;
    std::vector<std::pair<float, std::uint32_t>> moversByLeft_;
    // The still shapes by the left edges of their boxes (and those boxes), the wide ones
    // apart, and the widest of the others. A still shape's box stays as listed: one noted
    // again and still makes the list anew.
    std::vector<std::uint32_t> still_;
    std::vector<b2AABB> stillBoxes_;
    b2AABB stillBounds_{};  // round all of them (none: nothing is near it)
    std::vector<std::uint32_t> wide_;
    float narrowWidth_ = 0.0f;
    bool stillStale_ = true;
    // The kept pairs found overlapping at the last pass, and this pass's.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> nextPairs_;
    std::vector<std::uint32_t> sweepOrder_;  // a full pass: the shapes by their left edges
    std::vector<std::uint32_t> sweep_;       // reused: shapes still open in the sweep
    std::vector<std::pair<float, std::uint32_t>> byLeft_;  // reused: the order, with the edges
    bool sweptInOrder_ = false;  // a full pass ran since the still list was last made
};

}  // namespace engine
