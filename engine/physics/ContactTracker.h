// Which collider pairs touch, fed by Box2D's contact callbacks during the step and by the
// module's own trigger overlap pass, and the enter/exit hooks derived from it after the
// step. Pairs are compared before and after each step, so a shape rebuilt mid-contact
// reports nothing.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision2D.h"

namespace engine {

class Collider2D;

// A pair of colliders that the module's own trigger pass found overlapping, with their
// instance ids (A is the trigger that tested B).
struct TriggerOverlap {
    Collider2D* a;
    Collider2D* b;
    std::uint64_t idA;
    std::uint64_t idB;
};

class ContactTracker final : public b2ContactListener {
  public:
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    // Box2D callbacks: only recorded, never acted on (the world is locked).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // The module's own overlap pass for trigger pairs of non-dynamic bodies. SAMEASLAST: the
    // pass found the very pairs of its last call, in the same order.
    void SetOverlaps(const std::vector<TriggerOverlap>& overlaps, bool sameAsLast = false) {
        Apply(pass_, dynamic_, overlaps, sameAsLast);
    }
    // Whether SetOverlaps would keep what it has without reading the pairs.
    bool KeepsOverlaps(bool sameAsLast) const { return sameAsLast && pass_.lastPassHolds; }
    // The same pass's pairs of the triggers it keeps out of Box2D with dynamic bodies: few, and
    // changing as those bodies move, so kept apart from the others.
    void SetDynamicOverlaps(const std::vector<TriggerOverlap>& overlaps) {
        Apply(dynamic_, pass_, overlaps, false);
    }

    // Runs the enter and exit hooks of every pair whose touching changed since the last call.
    void Deliver();
    // COLLIDER leaves the world now: the pairs it was in exit at once, while it still exists.
    void Remove(Collider2D& collider);
    void Clear() {
        pairs_.clear();
        byHigher_.clear();
        pass_ = {};
        dynamic_ = {};
        touched_.clear();
    }

  private:
    struct Pair {
        Handle<Collider2D> a;  // the collider with the lower instance id
        Handle<Collider2D> b;
        int box2dContacts = 0;
        bool overlap = false;   // found by the module's own pass
        bool reported = false;  // its enter hook ran
        bool trigger = false;
        std::vector<ContactPoint2D> points;  // normals from a towards b
        Vec2 velocityA;
        Vec2 velocityB;
        bool Touching() const { return box2dContacts > 0 || overlap; }
    };

    Pair& PairOf(Collider2D& a, Collider2D& b);
    void Enter(const Key& key);
    void Exit(Pair pair);

    void Erase(std::map<Key, Pair>::iterator it);

    std::map<Key, Pair> pairs_;
    // The keys of the pairs turned round (the higher id first): a collider's pairs are found
    // without a walk through all of them.
    std::set<Key> byHigher_;
    // Pairs the module's own pass found: those it found last step (sorted), this step's
    // (reused), and the last step's in the order given, while overlapping is what they made of
    // it. A pair is found by one source at a time.
    struct Source {
        std::vector<Key> overlapping;
        std::vector<Key> next;
        std::vector<Key> lastPass;
        bool lastPassHolds = false;
        // Reused: which of the overlapping pairs the pass found again, and those it found anew.
        std::vector<char> foundAgain;
        std::vector<Key> found;
        bool Holds(const Key& key) const {
            return std::binary_search(overlapping.begin(), overlapping.end(), key);
        }
    };
    void Apply(Source& source, const Source& other, const std::vector<TriggerOverlap>& overlaps,
               bool sameAsLast);
    static void Forget(Source& source, const Key& key);
    Source pass_;
    Source dynamic_;
    bool changed_ = false;  // something began or ended since the last delivery
    // The pairs that began or ended touching in some way since the last delivery (with
    // repeats): the only ones whose hooks can be owed. The others are touching and told so.
    std::vector<Key> touched_;
    void Touched(const Key& key) {
        changed_ = true;
        touched_.push_back(key);
    }
};

}  // namespace engine
