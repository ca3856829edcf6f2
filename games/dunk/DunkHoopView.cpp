#include "games/dunk/DunkHoopView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/physics/Collider2D.h"
#include "games/dunk/DunkGameController.h"
#include "games/dunk/DunkHole.h"
#include "games/dunk/GroupHole.h"

namespace GameDunk {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A hoop covers another when its rim is less than this far to either side of the other's
// and higher by less than kCoverHeight.
constexpr float kCoverReach = 0.9f;
constexpr float kCoverHeight = 2.0f;
// Room left at either end of what is gathered, well above any rounding of the sums that
// decide which hoops matter, so that a hoop at the edge is gathered rather than missed.
constexpr float kMargin = 0.5f;
// How far a sliding hoop may be taken to have gone beyond what its slide moved, for each
// unit of its distance from the origin: room for the rounding of the sums that placed it.
constexpr float kSlack = 1e-4f;

using Hoop = DunkHoopView::Hoop;

// A hoop whose opening lies under another hoop's net cannot be dropped into.
bool Covered(const Hoop& h, const std::vector<Hoop>& all) {
    for (const Hoop& o : all) {
        if (o.hole == h.hole || !o.blocking) continue;
        const float dy = o.rim.y - h.rim.y;
        if (std::fabs(o.rim.x - h.rim.x) < kCoverReach && dy > 0.0f && dy < kCoverHeight)
            return true;
    }
    return false;
}

}  // namespace

const Hoop* DunkHoopView::Target(const std::vector<Hoop>& hoops, float x) {
    const Hoop* target = nullptr;
    for (const Hoop& h : hoops) {
        if (!h.open || h.rim.x + kRimHalfWidth < x) continue;
        // Only a hoop nearer than the one found so far is worth the cover test.
        if (target != nullptr && h.rim.x >= target->rim.x) continue;
        if (!Covered(h, hoops)) target = &h;
    }
    return target;
}

float DunkHoopView::Lowest(const std::vector<Hoop>& hoops, const Sight& sight, float floor) {
    float lowest = floor;
    for (const Hoop& h : hoops) {
        if (!h.blocking) continue;
        if (h.rim.x - kRimHalfWidth <= sight.reach &&
            h.rim.x + kRimHalfWidth + sight.radius >= sight.x)
            lowest = std::max(lowest, h.rim.y + sight.radius + kClearance);
    }
    return lowest;
}

void DunkHoopView::Sync(const engine::Entity& root) {
    // Groups come and go at the ends of the row: last sync's entries are met in order.
    std::swap(groups_, groupsSpare_);
    groups_.clear();
    std::size_t next = 0;
    for (const auto& child : root.children()) {
        if (child->IsDestroying()) continue;
        const std::uint64_t id = child->InstanceId();
        std::size_t found = next;
        while (found < groupsSpare_.size() && groupsSpare_[found].id != id) ++found;
        if (found < groupsSpare_.size()) {
            groups_.push_back(std::move(groupsSpare_[found]));
            next = found + 1;
            continue;
        }
        Group entry;
        entry.id = id;
        entry.group = child->GetBehaviour<GroupHole>();
        std::vector<DunkHole*> holes;
        child->GetBehavioursInChildren(holes, true);
        for (DunkHole* hole : holes) entry.hoops.push_back({hole, nullptr, {}, false});
        groups_.push_back(std::move(entry));
    }
    groupsSpare_.clear();

    // Every flag is read again: any change to one changes the tree.
    moving_.clear();
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        Group& entry = groups_[i];
        const GroupHole* group = entry.group.get();
        const bool groupLive = group != nullptr && !group->IsDestroying();
        const bool wasMoving = entry.moving;
        entry.moving = groupLive && group->isMoving;
        // Rims left from a slide may be old: a group that stops is read again.
        if (wasMoving && !entry.moving) entry.placed = false;
        if (entry.moving) moving_.push_back(i);
        const engine::Transform* slide = nullptr;
        bool oneSlide = entry.moving;
        for (KeptHoop& kept : entry.hoops) {
            const DunkHole* hole = kept.handle.get();
            kept.transform = hole != nullptr ? &hole->transform() : nullptr;
            if (kept.transform != nullptr) {
                const engine::Transform* parent = kept.transform->parent();
                oneSlide = oneSlide && (slide == nullptr || slide == parent);
                slide = parent;
            }
            // What a search of the group's active tree finds: a hoop whose every entity up
            // to the group is active.
            kept.live = groupLive && hole != nullptr && !hole->IsDestroying() &&
                        hole->entity().activeInHierarchy();
            if (!kept.live) continue;
            kept.hoop.hole = hole;
            const engine::Collider2D* top =
                hole->colliders.empty() ? nullptr : hole->colliders[DunkHole::TOP_COLLIDER].get();
            kept.hoop.open = top != nullptr && top->isActiveAndEnabled();
            const engine::Entity* boundary = hole->holeBoundary.get();
            kept.hoop.blocking = boundary != nullptr && boundary->activeInHierarchy();
        }
        // The slide must hang right under the group, which keeps its place.
        const bool underGroup =
            oneSlide && slide != nullptr && slide->parent() == &group->transform();
        entry.slide = underGroup ? slide : nullptr;
        // After any change to the tree a moving group is read again before it is passed over.
        entry.readAt = 0;
        Span(entry);
    }
}

void DunkHoopView::Place(Group& group) {
    // Every hoop with a body, live or not: one switched back on keeps the rim read here.
    for (KeptHoop& kept : group.hoops) {
        if (const DunkHole* hole = kept.handle.get()) kept.hoop.rim = hole->transform().position();
    }
    group.placed = true;
    if (group.slide != nullptr) {
        group.slideAt = group.slide->localPosition();
        group.slideTurn = group.slide->localEulerAngles();
        group.slideScale = group.slide->localScale();
        const engine::Vec3 scale = group.slide->parent()->lossyScale();
        group.stretch = std::max(std::fabs(scale.x), std::fabs(scale.y));
        group.readAt = engine::Transform::Now();
    }
    Span(group);
}

void DunkHoopView::Span(Group& group) {
    group.lo = kInfinity;
    group.hi = -kInfinity;
    for (const KeptHoop& kept : group.hoops) {
        if (!kept.live) continue;
        const float x = kept.hoop.rim.x;
        if (std::isnan(x)) {  // a rim nowhere: the group is never passed over
            group.lo = -kInfinity;
            group.hi = kInfinity;
            return;
        }
        group.lo = std::min(group.lo, x);
        group.hi = std::max(group.hi, x);
    }
}

void DunkHoopView::Spread() {
    const std::size_t n = groups_.size();
    hiBefore_.assign(n + 1, -kInfinity);
    loFrom_.assign(n + 1, kInfinity);
    // The moving groups are looked at on their own.
    for (std::size_t i = 0; i < n; ++i) {
        const Group& group = groups_[i];
        hiBefore_[i + 1] = group.moving ? hiBefore_[i] : std::max(hiBefore_[i], group.hi);
    }
    for (std::size_t i = n; i > 0; --i) {
        const Group& group = groups_[i - 1];
        loFrom_[i - 1] = group.moving ? loFrom_[i] : std::min(loFrom_[i], group.lo);
    }
}

std::size_t DunkHoopView::FirstInSight(float behind) {
    const std::size_t n = groups_.size();
    std::size_t first = std::min(first_, n);
    while (first > 0 && !(hiBefore_[first] < behind)) --first;
    while (first < n && hiBefore_[first + 1] < behind) ++first;
    first_ = first;
    return first;
}

float DunkHoopView::StopAfter(const Sight& sight) const {
    const Hoop* target = Target(near_, sight.x);
    if (target == nullptr) return kInfinity;
    float stop = target->rim.x + kCoverReach;
    const float reachEnd = sight.reach + kRimHalfWidth;
    if (!(stop >= reachEnd)) stop = reachEnd;  // not a number: never stop
    return stop + kMargin;
}

bool DunkHoopView::MayHaveMoved(const Group& group) {
    if (group.slide == nullptr || group.readAt == 0) return true;
    for (const KeptHoop& kept : group.hoops) {
        if (kept.transform != nullptr && kept.transform->changedAt() > group.readAt) return true;
    }
    return group.slide->changedAt() > group.readAt;
}

bool DunkHoopView::MayBeWithin(const Group& group, float behind, float stop) {
    if (group.lo > group.hi) return false;  // no live hoop
    if (group.slide == nullptr || group.readAt == 0) return true;
    for (const KeptHoop& kept : group.hoops) {
        if (kept.transform != nullptr && kept.transform->changedAt() > group.readAt) return true;
    }
    const engine::Transform& slide = *group.slide;
    float gone = 0.0f;
    if (slide.changedAt() > group.readAt) {
        // Only the slide's place has changed (the hoops have not, nor has the group): each
        // hoop has then gone as far as the slide, which the group's scale stretches and its
        // turn can swing into x. Rounding of the rims read is far inside the slack.
        if (!(slide.localEulerAngles() == group.slideTurn) ||
            !(slide.localScale() == group.slideScale))
            return true;
        const engine::Vec3 from = group.slideAt;
        const engine::Vec3 at = slide.localPosition();
        gone = group.stretch * (std::fabs(at.x - from.x) + std::fabs(at.y - from.y)) +
               kSlack * (1.0f + std::fabs(group.lo) + std::fabs(group.hi));
    }
    return !(group.hi + gone < behind) && !(group.lo - gone > stop);
}

void DunkHoopView::Append(const Group& group, std::vector<Hoop>& out) {
    for (const KeptHoop& kept : group.hoops) {
        if (kept.live) out.push_back(kept.hoop);
    }
}

const std::vector<Hoop>& DunkHoopView::Collect(const DunkGameController& game, const Sight& sight) {
    hoops_.clear();
    const engine::Entity* root = game.holeRoot.get();
    if (root == nullptr) {
        groups_.clear();
        moving_.clear();
        synced_ = false;
        return hoops_;
    }
    bool spread = false;
    if (!synced_ || root != root_ || engine::Entity::treeVersion() != treeVersion_) {
        Sync(*root);
        synced_ = true;
        root_ = root;
        treeVersion_ = engine::Entity::treeVersion();
        spread = true;
    }
    // The row's root (and what it hangs from) may move in some scene: every rim is read again.
    const bool rootMoved = !root->transform().UnchangedSince(placedAt_);
    placedAt_ = engine::Transform::Now();
    if (spread || rootMoved) {
        for (Group& group : groups_) {
            if (!group.placed || rootMoved) Place(group);
        }
        Spread();
    }

    // A hoop further behind than this is neither a target, nor under the player, nor close
    // enough to cover a target. A sum that is not a number passes over nothing.
    const float behind = sight.x - (kRimHalfWidth + std::max(sight.radius, kCoverReach) + kMargin);
    const std::size_t first = FirstInSight(behind);
    const std::size_t n = groups_.size();
    near_.clear();
    for (const std::size_t i : moving_) groups_[i].gathered = false;

    // The groups that keep their place from the first one in sight, and the moving groups
    // that may be near, until no further hoop can change the answers. Where to stop is worked
    // out again only when it is reached: until then the last answer (at first, the reach
    // alone, which no answer is below) is a bound that gathers no less. Without a target yet
    // every next group is needed, until one shows.
    std::size_t end = first;
    float stop = sight.reach + kRimHalfWidth + kMargin;
    bool known = false;  // stop is the answer for the hoops gathered so far
    bool open = false;   // and there is no target among them
    const auto answer = [&] {
        stop = StopAfter(sight);
        known = true;
        open = stop == kInfinity;
    };
    while (true) {
        while (end < n) {
            if (open || !(loFrom_[end] > stop)) {
                const Group& group = groups_[end++];
                if (group.moving) continue;
                const std::size_t before = near_.size();
                Append(group, near_);
                if (near_.size() == before) continue;
                known = false;
                if (open) answer();
                continue;
            }
            if (known) break;
            answer();
        }
        if (!known) answer();
        bool added = false;
        for (const std::size_t i : moving_) {
            Group& group = groups_[i];
            if (group.gathered || !MayBeWithin(group, behind, stop)) continue;
            if (MayHaveMoved(group)) Place(group);
            group.gathered = true;
            const std::size_t before = near_.size();
            Append(group, near_);
            added = added || near_.size() != before;
        }
        if (!added) break;
        answer();
    }

    // The same hoops in child order: as gathered when no moving group is among them.
    if (std::none_of(moving_.begin(), moving_.end(),
                     [this](std::size_t i) { return groups_[i].gathered; })) {
        std::swap(hoops_, near_);
        return hoops_;
    }
    std::size_t m = 0;
    const auto movingBefore = [&](std::size_t limit) {
        for (; m < moving_.size() && moving_[m] < limit; ++m) {
            if (groups_[moving_[m]].gathered) Append(groups_[moving_[m]], hoops_);
        }
    };
    for (std::size_t i = first; i < end; ++i) {
        movingBefore(i);
        if (!groups_[i].moving) Append(groups_[i], hoops_);
    }
    movingBefore(n);
    return hoops_;
}

}  // namespace GameDunk
