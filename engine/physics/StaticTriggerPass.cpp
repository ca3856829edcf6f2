#include "engine/physics/StaticTriggerPass.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/physics/Collider2D.h"

namespace engine {
namespace {

// Two shape boxes nearer than this are tested exactly (the overlap test's tolerance is far
// below it).
constexpr float kNearBoxes = 0.05f;
// Still shapes wider than this are tested against every moving one, so that a search along x
// only has to reach back by the width of the others.
constexpr float kWideShape = 4.0f;

bool Near(const b2AABB& a, const b2AABB& b) {
    return !(a.upperBound.x + kNearBoxes < b.lowerBound.x) &&
           !(b.upperBound.x + kNearBoxes < a.lowerBound.x) &&
           !(a.lowerBound.y > b.upperBound.y + kNearBoxes) &&
           !(b.lowerBound.y > a.upperBound.y + kNearBoxes);
}

// Whether the pair is to be tested exactly: one of them a trigger, on two bodies, their boxes
// near; a dynamic shape only with a kept trigger.
[[gnu::noinline]] bool DynamicMayMeet(const StaticTriggerPass::Shape& s,
                                      const StaticTriggerPass::Shape& o) {
    const StaticTriggerPass::Shape& other = s.dynamic ? o : s;
    return !other.dynamic && !other.bodied && other.trigger;
}

// How far in front of the faces of polygon A polygon B lies at the least (below zero: B
// reaches behind every face of A). The distance between the two is at least this. The search
// ends at the first face with more than ENOUGH in front of it.
float FaceSeparation(const b2PolygonShape& a, const b2Transform& xa, const b2PolygonShape& b,
                     const b2Transform& xb, float enough) {
    const b2Transform bInA = b2MulT(xa, xb);
    b2Vec2 points[b2_maxPolygonVertices];
    for (int j = 0; j < b.m_count; ++j) points[j] = b2Mul(bInA, b.m_vertices[j]);
    float most = -b2_maxFloat;
    for (int i = 0; i < a.m_count; ++i) {
        float least = b2_maxFloat;
        for (int j = 0; j < b.m_count; ++j)
            least = std::min(least, b2Dot(a.m_normals[i], points[j] - a.m_vertices[i]));
        most = std::max(most, least);
        if (most > enough) break;
    }
    return most;
}

// Two polygons far apart or deep in each other by more than this need no exact test: the
// margin is far wider than rounding, so the answer is always the test's.
constexpr float kPlainBy = 1e-3f;

// How far in front of the faces of POLYGON the centre of CIRCLE lies at the least (below
// zero: inside every face). The distance from the polygon to the centre is at least this.
float CentreSeparation(const b2PolygonShape& polygon, const b2Transform& xp,
                       const b2CircleShape& circle, const b2Transform& xc) {
    const b2Vec2 centre = b2MulT(xp, b2Mul(xc, circle.m_p));
    float most = -b2_maxFloat;
    for (int i = 0; i < polygon.m_count; ++i)
        most = std::max(most, b2Dot(polygon.m_normals[i], centre - polygon.m_vertices[i]));
    return most;
}

// Whether a polygon and a circle plainly overlap (1), are plainly apart (0) or need the exact
// test (-1).
int PlainPolygonCircle(const b2PolygonShape& polygon, const b2Transform& xp,
                       const b2CircleShape& circle, const b2Transform& xc) {
    const float apart = CentreSeparation(polygon, xp, circle, xc);
    if (apart > polygon.m_radius + circle.m_radius + kPlainBy) return 0;
    if (apart < -kPlainBy) return 1;
    return -1;
}

bool Candidates(const StaticTriggerPass::Shape& s, const StaticTriggerPass::Shape& o) {
    return (s.trigger || o.trigger) && Near(s.box, o.box) &&
           s.fixture->GetBody() != o.fixture->GetBody() &&
           (!(s.dynamic || o.dynamic) || DynamicMayMeet(s, o));
}

}  // namespace

bool StaticTriggerPass::ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b,
                                      const b2Transform& xb) {
    if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_polygon) {
        const auto& pa = static_cast<const b2PolygonShape&>(a);
        const auto& pb = static_cast<const b2PolygonShape&>(b);
        // Box2D counts polygons as touching within the sum of their skins.
        const float plainlyApart = a.m_radius + b.m_radius + kPlainBy;
        const float fromA = FaceSeparation(pa, xa, pb, xb, plainlyApart);
        if (fromA > plainlyApart) return false;
        const float apart = std::max(fromA, FaceSeparation(pb, xb, pa, xa, plainlyApart));
        if (apart > plainlyApart) return false;
        if (apart < -kPlainBy) return true;
    } else if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_circle) {
        const int plain = PlainPolygonCircle(static_cast<const b2PolygonShape&>(a), xa,
                                             static_cast<const b2CircleShape&>(b), xb);
        if (plain >= 0) return plain == 1;
    } else if (a.GetType() == b2Shape::e_circle && b.GetType() == b2Shape::e_polygon) {
        const int plain = PlainPolygonCircle(static_cast<const b2PolygonShape&>(b), xb,
                                             static_cast<const b2CircleShape&>(a), xa);
        if (plain >= 0) return plain == 1;
    }
    return b2TestOverlap(&a, 0, &b, 0, xa, xb);
}

const void* StaticTriggerPass::GroupOf(const Collider2D& collider) const {
    for (const Entity* e = &collider.entity(); e != nullptr; e = e->parent()) {
        if (e->transform().changedAt() <= passedAt_) continue;
        // A scale changed from here up: the shapes below it did not move as one.
        for (const Entity* x = e; x != nullptr; x = x->parent()) {
            if (x->transform().scaleChangedAt() > passedAt_) return &collider;
        }
        return e;
    }
    return nullptr;
}

void StaticTriggerPass::Reset() {
    shapes_.clear();
    groups_.clear();
    keptCount_ = 0;
    keptTriggers_ = 0;
    bodiedTriggers_ = 0;
    all_ = true;
    moving_.clear();
    renoted_.clear();
    stillStale_ = true;
    sweptInOrder_ = false;
    pairs_.clear();
    lastMovers_.clear();
}

void StaticTriggerPass::BeginStep() {
    shapes_.resize(keptCount_);
    groups_.resize(keptCount_);
    dynamic_.clear();
    bodiedTriggers_ = 0;
    for (const std::uint32_t i : moving_) groups_[i] = nullptr;
    moving_.clear();
}

std::uint32_t StaticTriggerPass::Add(const Shape& shape) {
    const auto slot = static_cast<std::uint32_t>(shapes_.size());
    Shape& s = shapes_.emplace_back(shape);
    groups_.push_back(nullptr);
    s.renoted = false;
    keptCount_ = slot + 1;
    if (s.trigger) ++keptTriggers_;
    return slot;
}

void StaticTriggerPass::Rehome(std::uint32_t slot, b2Fixture& fixture) {
    if (slot >= keptCount_) return;
    Shape& s = shapes_[slot];
    s.fixture = &fixture;
}

void StaticTriggerPass::Renote(std::uint32_t slot, const b2AABB& box, const b2Transform& xf,
                               const void* group) {
    Shape& s = shapes_[slot];
    s.box = box;
    s.xf = xf;
    groups_[slot] = group;
    if (!s.renoted) {
        s.renoted = true;
        renoted_.push_back(slot);
    }
    if (group != nullptr) moving_.push_back(slot);
}

void StaticTriggerPass::AddBodied(Shape shape) {
    // Its own group: nothing is kept for it from step to step.
    shape.bodied = true;
    if (shape.trigger) ++bodiedTriggers_;
    shapes_.push_back(shape);
    groups_.push_back(shape.collider);
}

void StaticTriggerPass::AddDynamic(Shape shape) {
    shape.dynamic = true;
    dynamic_.push_back(static_cast<std::uint32_t>(shapes_.size()));
    shapes_.push_back(shape);
    groups_.push_back(shape.collider);
}

void StaticTriggerPass::Find() {
    std::vector<TriggerOverlap>& out = found_;
    out.clear();
    nextPairs_.clear();
    dynamicFound_.clear();
    carried_ = 0;
    const bool all = all_;
    if (keptTriggers_ + bodiedTriggers_ > 0) {
        if (all_) {
            FindAll(out);
        } else {
            FindMoved(out);
        }
        all_ = false;
    }
    // Every pair found is a kept one: the same list means the same pairs in the same order.
    const auto bodiedFound = static_cast<int>(out.size() - (nextPairs_.size() - carried_));
    sameAsLast_ = !all && bodiedFound == 0 && bodiedFound_ == 0 && nextPairs_ == pairs_;
    bodiedFound_ = bodiedFound;
    pairs_.swap(nextPairs_);
    passedAt_ = Transform::Now();
}

// Every pair: the shapes swept along x by their boxes. The order of the last full pass
// mostly holds.
void StaticTriggerPass::FindAll(std::vector<TriggerOverlap>& out) {
    if (sweepOrder_.size() != shapes_.size()) {
        // The shapes that are left keep their order; the new ones go last.
        const auto count = static_cast<std::uint32_t>(shapes_.size());
        const auto known = static_cast<std::uint32_t>(std::min(sweepOrder_.size(), shapes_.size()));
        std::erase_if(sweepOrder_, [count](std::uint32_t i) { return i >= count; });
        for (std::uint32_t i = known; i < count; ++i) sweepOrder_.push_back(i);
    }
    // Sorted with the left edges at hand, not looked up in the shapes at every comparison.
    byLeft_.clear();
    for (const std::uint32_t i : sweepOrder_) byLeft_.emplace_back(shapes_[i].box.lowerBound.x, i);
    const auto before = [](const std::pair<float, std::uint32_t>& a,
                           const std::pair<float, std::uint32_t>& b) { return a.first < b.first; };
    if (!std::is_sorted(byLeft_.begin(), byLeft_.end(), before)) {
        std::sort(byLeft_.begin(), byLeft_.end(), before);
        for (std::size_t k = 0; k < byLeft_.size(); ++k) sweepOrder_[k] = byLeft_[k].second;
    }
    sweptInOrder_ = true;
    sweep_.clear();
    for (const auto& entry : byLeft_) {
        const float left = entry.first;
        const std::uint32_t i = entry.second;
        std::erase_if(sweep_, [&](std::uint32_t j) {
            return shapes_[j].box.upperBound.x + kNearBoxes < left;
        });
        for (const std::uint32_t j : sweep_) {
            if (Candidates(shapes_[i], shapes_[j])) Meet(i, j, out);
        }
        sweep_.push_back(i);
    }
}

// Tests the shape at M against the still shapes near it, found along x. Inlined: it runs for
// every moving shape of every step.
[[gnu::always_inline]] inline void StaticTriggerPass::MeetStill(std::uint32_t m,
                                                                std::vector<TriggerOverlap>& out) {
    Shape& shape = shapes_[m];
    // Wide floors and ceilings pass over every still shape along x, far from all of them.
    if (!Near(shape.box, stillBounds_)) return;
    // A near shape's left edge is no further back than the widest narrow shape.
    const float from = shape.box.lowerBound.x - narrowWidth_ - 2.0f * kNearBoxes;
    const float to = shape.box.upperBound.x + 2.0f * kNearBoxes;
    // The first still shape from there on: where the search began last time, moved on or back
    // by the little the shape moved.
    std::size_t k = std::min<std::size_t>(shape.searchedFrom, still_.size());
    if (k == 0) {
        const auto first =
            std::lower_bound(stillBoxes_.begin(), stillBoxes_.end(), from,
                             [](const b2AABB& box, float x) { return box.lowerBound.x < x; });
        k = static_cast<std::size_t>(first - stillBoxes_.begin());
    } else {
        while (k > 0 && !(stillBoxes_[k - 1].lowerBound.x < from)) --k;
        while (k < still_.size() && stillBoxes_[k].lowerBound.x < from) ++k;
    }
    shape.searchedFrom = static_cast<std::uint32_t>(k);
    // Most of the still shapes in reach along x are far along y (a wide shape reaches many):
    // their boxes, side by side here, tell without a look at the shapes.
    for (; k < still_.size() && stillBoxes_[k].lowerBound.x <= to; ++k) {
        if (!Near(shape.box, stillBoxes_[k])) continue;
        const std::uint32_t o = still_[k];
        if (groups_[o] == nullptr && Candidates(shape, shapes_[o])) Meet(m, o, out);
    }
}

// Pairs of one group keep their answers; each moving shape is tested against the still
// shapes near it and against the moving shapes of other groups.
void StaticTriggerPass::FindMoved(std::vector<TriggerOverlap>& out) {
    for (const auto& [t, o] : pairs_) {
        if (groups_[t] == groups_[o]) nextPairs_.emplace_back(t, o);
    }
    carried_ = nextPairs_.size();
    movers_ = moving_;
    for (auto i = keptCount_; i < shapes_.size(); ++i) {
        if (!shapes_[i].dynamic) movers_.push_back(i);
    }
    if (movers_.empty() && dynamic_.empty()) return;

    // A shape noted again since the still list was made and still now: make it anew.
    stillStale_ = stillStale_ || std::any_of(renoted_.begin(), renoted_.end(),
                                             [this](auto i) { return groups_[i] == nullptr; });
    if (stillStale_) IndexStill();

    triggerMovers_.clear();
    triggerMoverBoxes_.clear();

    for (const std::uint32_t m : movers_) {
        MeetStill(m, out);
        if (shapes_[m].trigger) {
            triggerMovers_.push_back(m);
            triggerMoverBoxes_.push_back(shapes_[m].box);
        }
    }
    // A wide still shape that is no trigger can only meet the moving triggers.
    for (const std::uint32_t w : wide_) {
        const Shape& wide = shapes_[w];
        if (groups_[w] != nullptr) continue;
        if (wide.trigger) {
            for (const std::uint32_t m : movers_) {
                if (Candidates(shapes_[m], wide)) Meet(m, w, out);
            }
        } else {
            MeetMovingTriggers(w, out);
        }
        if (!wide.trigger) continue;
        for (const std::uint32_t d : dynamic_) {
            if (Candidates(shapes_[d], wide)) Meet(d, w, out);
        }
    }
    // A dynamic shape meets the still triggers near it and the moving ones.
    for (const std::uint32_t d : dynamic_) {
        MeetStill(d, out);
        MeetMovingTriggers(d, out);
    }
    if (movers_.empty()) return;
    // The moving shapes of other groups, swept along x.
    const void* first = groups_[movers_.front()];
    if (std::all_of(movers_.begin(), movers_.end(),
                    [&](std::uint32_t i) { return groups_[i] == first; }))
        return;
    if (movers_ != lastMovers_) {
        lastMovers_ = movers_;
        moversByLeft_.clear();
        for (const std::uint32_t i : movers_) moversByLeft_.emplace_back(0.0f, i);
    }
    for (auto& [left, i] : moversByLeft_) left = shapes_[i].box.lowerBound.x;
    // Insertion: the order of the last step mostly holds.
    for (std::size_t a = 1; a < moversByLeft_.size(); ++a) {
        for (std::size_t b = a; b > 0 && moversByLeft_[b] < moversByLeft_[b - 1]; --b)
            std::swap(moversByLeft_[b], moversByLeft_[b - 1]);
    }
    for (std::size_t a = 0; a < moversByLeft_.size(); ++a) {
        const std::uint32_t i = moversByLeft_[a].second;
        const Shape& shape = shapes_[i];
        const float right = shape.box.upperBound.x + kNearBoxes;
        for (std::size_t b = a + 1; b < moversByLeft_.size() && !(right < moversByLeft_[b].first);
             ++b) {
            const std::uint32_t j = moversByLeft_[b].second;
            if (groups_[i] != groups_[j] && Candidates(shape, shapes_[j])) Meet(i, j, out);
        }
    }
}

void StaticTriggerPass::Overlaps(std::vector<TriggerOverlap>& out) const {
    out.clear();
    out.reserve(carried_ + found_.size());
    for (std::size_t i = 0; i < carried_; ++i) {
        const auto [t, o] = pairs_[i];
        Collider2D* a = shapes_[t].collider;
        Collider2D* b = shapes_[o].collider;
        out.push_back({a, b, a->InstanceId(), b->InstanceId()});
    }
    out.insert(out.end(), found_.begin(), found_.end());
}

// Tests the shape at S against this step's moving triggers. Their boxes are read from a list
// of their own: a long strip of them need not be looked up in the shapes one by one.
void StaticTriggerPass::MeetMovingTriggers(std::uint32_t s, std::vector<TriggerOverlap>& out) {
    const b2AABB box = shapes_[s].box;
    for (std::size_t k = 0; k < triggerMovers_.size(); ++k) {
        const std::uint32_t m = triggerMovers_[k];
        if (Near(box, triggerMoverBoxes_[k]) && Candidates(shapes_[s], shapes_[m])) Meet(s, m, out);
    }
}

void StaticTriggerPass::IndexStill() {
    still_.clear();
    wide_.clear();
    narrowWidth_ = 0.0f;
    const auto list = [this](std::uint32_t i) {
        const b2AABB& box = shapes_[i].box;
        if (groups_[i] != nullptr) return;
        const float width = box.upperBound.x - box.lowerBound.x;
        if (width > kWideShape) {
            wide_.push_back(i);
        } else {
            still_.push_back(i);
            narrowWidth_ = std::max(narrowWidth_, width);
        }
    };
    if (sweptInOrder_) {
        // Right after a full pass (after fixtures came or went, as most of these lists are
        // made): its order holds for the shapes still since, which most of them are.
        for (const std::uint32_t i : sweepOrder_) {
            if (i < keptCount_) list(i);
        }
        sweptInOrder_ = false;
    } else {
        for (std::uint32_t i = 0; i < keptCount_; ++i) list(i);
    }
    const auto byLeft = [this](std::uint32_t a, std::uint32_t b) {
        return shapes_[a].box.lowerBound.x < shapes_[b].box.lowerBound.x;
    };
    if (!std::is_sorted(still_.begin(), still_.end(), byLeft))
        std::sort(still_.begin(), still_.end(), byLeft);
    stillBoxes_.clear();
    stillBounds_ = {{b2_maxFloat, b2_maxFloat}, {-b2_maxFloat, -b2_maxFloat}};
    for (const std::uint32_t i : still_) {
        stillBoxes_.push_back(shapes_[i].box);
        stillBounds_.Combine(shapes_[i].box);
    }
    // The moving ones stay listed: they are to be placed when they stop.
    std::erase_if(renoted_, [this](std::uint32_t i) {
        if (groups_[i] != nullptr) return false;
        shapes_[i].renoted = false;
        return true;
    });
    stillStale_ = false;
}

// A trigger meets the other shape of two candidates (of two triggers, the one made first
// tests) when the exact test says so.
void StaticTriggerPass::Meet(std::uint32_t i, std::uint32_t j, std::vector<TriggerOverlap>& out) {
    const Shape& s = shapes_[i];
    const Shape& o = shapes_[j];
    const bool sFirst =
        s.trigger && (!o.trigger || s.collider->InstanceId() < o.collider->InstanceId());
    const std::uint32_t ti = sFirst ? i : j;
    const std::uint32_t oi = sFirst ? j : i;
    const Shape& t = shapes_[ti];
    const Shape& other = shapes_[oi];
    if (!ShapesOverlap(*t.fixture->GetShape(), t.xf, *other.fixture->GetShape(), other.xf)) return;
    if (t.dynamic || other.dynamic) {
        dynamicFound_.push_back(
            {t.collider, other.collider, t.collider->InstanceId(), other.collider->InstanceId()});
        return;
    }
    out.push_back(
        {t.collider, other.collider, t.collider->InstanceId(), other.collider->InstanceId()});
    if (ti < keptCount_ && oi < keptCount_) nextPairs_.emplace_back(ti, oi);
}

}  // namespace engine
