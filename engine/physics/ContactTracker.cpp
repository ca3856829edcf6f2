#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FixtureUserData.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

Vec2 VelocityOf(b2Fixture* fixture) {
    const b2Vec2 v = fixture->GetBody()->GetLinearVelocity();
    return {v.x, v.y};
}

// The behaviours that hear about a collider's contacts: those of its entity and, when the
// collider sits below its body, those of the body's entity. Taken before any of them is told,
// so what the hooks add or destroy changes nothing of this delivery; the first few are kept
// in place, since a delivery happens for every contact that begins or ends.
class Listeners {
  public:
    explicit Listeners(Collider2D& collider) {
        Take(collider.entity());
        if (Rigidbody2D* rb = collider.attachedRigidbody();
            rb != nullptr && &rb->entity() != &collider.entity()) {
            Take(rb->entity());
        }
    }
    std::size_t size() const { return count_; }
    Behaviour* operator[](std::size_t i) const {
        return i < kInPlace ? inPlace_[i].get() : more_[i - kInPlace].get();
    }

  private:
    static constexpr std::size_t kInPlace = 8;
    void Take(const Entity& entity) {
        for (const auto& b : entity.behaviours()) {
            if (count_ < kInPlace) {
                inPlace_[count_].Reset(b.get());
            } else {
                more_.emplace_back(b.get());
            }
            ++count_;
        }
    }
    std::array<Handle<Behaviour>, kInPlace> inPlace_;
    std::vector<Handle<Behaviour>> more_;
    std::size_t count_ = 0;
};

enum class Hook { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// Tells SELF's side that it met (or left) OTHER. POINTS become the collision's contacts.
void Tell(Collider2D& self, Collider2D& other, Hook hook, std::vector<ContactPoint2D> points,
          Vec2 selfVelocity, Vec2 otherVelocity) {
    Collision2D collision;
    if (hook == Hook::CollisionEnter || hook == Hook::CollisionExit) {
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.rigidbody = other.attachedRigidbody();
        collision.otherRigidbody = self.attachedRigidbody();
        collision.entity = &other.entity();
        collision.contacts = std::move(points);
        collision.relativeVelocity = otherVelocity - selfVelocity;
    }
    Handle<Collider2D> otherHandle(other);
    const Listeners listeners(self);
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        Behaviour* b = listeners[i];
        if (b == nullptr || !b->isActiveAndEnabled() || !otherHandle) continue;
        switch (hook) {
            case Hook::TriggerEnter:
                World::CallHook(*b, "OnTriggerEnter2D", [&] { b->OnTriggerEnter2D(other); });
                break;
            case Hook::TriggerExit:
                World::CallHook(*b, "OnTriggerExit2D", [&] { b->OnTriggerExit2D(other); });
                break;
            case Hook::CollisionEnter:
                World::CallHook(*b, "OnCollisionEnter2D",
                                [&] { b->OnCollisionEnter2D(collision); });
                break;
            case Hook::CollisionExit:
                World::CallHook(*b, "OnCollisionExit2D", [&] { b->OnCollisionExit2D(collision); });
                break;
        }
    }
}

std::vector<ContactPoint2D> Flipped(std::vector<ContactPoint2D> points) {
    for (auto& p : points) p.normal = -p.normal;
    return points;
}

}  // namespace

ContactTracker::Pair& ContactTracker::PairOf(Collider2D& a, Collider2D& b) {
    Collider2D* lo = a.InstanceId() < b.InstanceId() ? &a : &b;
    Collider2D* hi = lo == &a ? &b : &a;
    const Key key{lo->InstanceId(), hi->InstanceId()};
    auto it = pairs_.find(key);
    if (it == pairs_.end()) {
        Pair pair;
        pair.a = lo;
        pair.b = hi;
        it = pairs_.emplace(key, std::move(pair)).first;
        byHigher_.emplace(key.second, key.first);
    }
    return it->second;
}

void ContactTracker::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    if (ca == nullptr || cb == nullptr) return;
    Pair& pair = PairOf(*ca, *cb);
    ++pair.box2dContacts;
    Touched(std::minmax(ca->InstanceId(), cb->InstanceId()));
    if (pair.reported) return;
    pair.trigger = fa->IsSensor() || fb->IsSensor();
    const bool swapped = pair.a.get() != ca;
    pair.velocityA = VelocityOf(swapped ? fb : fa);
    pair.velocityB = VelocityOf(swapped ? fa : fb);
    pair.points.clear();
    if (pair.trigger) return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const int count = contact->GetManifold()->pointCount;
    // Box2D's normal points from fixture A to fixture B; store it from pair.a to pair.b.
    const Vec2 normal = swapped ? Vec2{-manifold.normal.x, -manifold.normal.y}
                                : Vec2{manifold.normal.x, manifold.normal.y};
    for (int i = 0; i < count; ++i)
        pair.points.push_back({{manifold.points[i].x, manifold.points[i].y}, normal});
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D* ca = ColliderOf(contact->GetFixtureA());
    Collider2D* cb = ColliderOf(contact->GetFixtureB());
    if (ca == nullptr || cb == nullptr) return;
    const Key key = std::minmax(ca->InstanceId(), cb->InstanceId());
    auto it = pairs_.find(key);
    if (it != pairs_.end() && it->second.box2dContacts > 0) {
        --it->second.box2dContacts;
        Touched(key);
    }
}

void ContactTracker::Apply(Source& source, const Source& other,
                           const std::vector<TriggerOverlap>& overlaps, bool sameAsLast) {
    if (overlaps.empty() && source.overlapping.empty()) return;
    if (sameAsLast && source.lastPassHolds) return;
    std::vector<Key>& next = source.next;
    next.clear();
    for (const TriggerOverlap& o : overlaps) next.push_back(std::minmax(o.idA, o.idB));
    // The very pairs of the last pass, in the same order: nothing began or ended.
    if (source.lastPassHolds && next == source.lastPass) return;
    source.lastPass = next;
    source.lastPassHolds = true;
    // Each pair is looked for among those overlapping: most are found again, and the others
    // are few, so the overlapping ones are made anew without sorting the whole pass.
    source.foundAgain.assign(source.overlapping.size(), 0);
    source.found.clear();
    for (std::size_t i = 0; i < overlaps.size(); ++i) {
        const Key& key = next[i];
        if (auto at = std::lower_bound(source.overlapping.begin(), source.overlapping.end(), key);
            at != source.overlapping.end() && *at == key) {
            source.foundAgain[static_cast<std::size_t>(at - source.overlapping.begin())] = 1;
            continue;
        }
        Pair& pair = PairOf(*overlaps[i].a, *overlaps[i].b);
        pair.overlap = true;
        if (!pair.reported) pair.trigger = true;
        Touched(key);
        source.found.push_back(key);
    }
    next.clear();
    for (std::size_t k = 0; k < source.overlapping.size(); ++k) {
        const Key& key = source.overlapping[k];
        if (source.foundAgain[k] != 0) {
            next.push_back(key);
            continue;
        }
        // Taken over by the other source (a body that changed type, say): it still overlaps.
        if (other.Holds(key)) continue;
        if (auto it = pairs_.find(key); it != pairs_.end()) it->second.overlap = false;
        Touched(key);
    }
    std::sort(source.found.begin(), source.found.end());
    source.found.erase(std::unique(source.found.begin(), source.found.end()), source.found.end());
    source.overlapping.clear();
    std::merge(next.begin(), next.end(), source.found.begin(), source.found.end(),
               std::back_inserter(source.overlapping));
}

void ContactTracker::Forget(Source& source, const Key& key) {
    if (auto o = std::lower_bound(source.overlapping.begin(), source.overlapping.end(), key);
        o != source.overlapping.end() && *o == key) {
        source.overlapping.erase(o);
        source.lastPassHolds = false;
    }
}

void ContactTracker::Deliver() {
    if (!changed_) return;
    changed_ = false;
    // Decide every change first, in the order of the pairs: the hooks may enable, disable or
    // destroy colliders.
    std::vector<Key> touched;
    touched.swap(touched_);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::vector<Key> entering;
    std::vector<Key> leaving;
    for (const Key& key : touched) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;
        Pair& pair = it->second;
        if (!pair.a || !pair.b) {
            Erase(it);
            continue;
        }
        if (pair.Touching() && !pair.reported) entering.push_back(key);
        if (!pair.Touching() && pair.reported) leaving.push_back(key);
        if (!pair.Touching() && !pair.reported) Erase(it);
    }
    for (const Key& key : leaving) {
        auto it = pairs_.find(key);
        if (it == pairs_.end() || it->second.Touching() || !it->second.reported) continue;
        Pair pair = std::move(it->second);
        Erase(it);
        Exit(std::move(pair));
    }
    for (const Key& key : entering) Enter(key);
}

void ContactTracker::Enter(const Key& key) {
    auto it = pairs_.find(key);
    if (it == pairs_.end() || it->second.reported || !it->second.Touching()) return;
    Pair& pair = it->second;
    pair.reported = true;
    Collider2D* a = pair.a.get();
    Collider2D* b = pair.b.get();
    if (a == nullptr || b == nullptr) return;
    const bool trigger = pair.trigger;
    // Copied before any hook runs: the hooks may end the pair. Triggers have no points.
    std::vector<ContactPoint2D> points = trigger ? std::vector<ContactPoint2D>{} : pair.points;
    const Vec2 va = pair.velocityA;
    const Vec2 vb = pair.velocityB;
    Handle<Collider2D> ha(a), hb(b);
    // a's side is told of b (normals from b towards a), then b's side of a.
    Tell(*a, *b, trigger ? Hook::TriggerEnter : Hook::CollisionEnter, Flipped(points), va, vb);
    // The first side may have ended the contact (disabled or destroyed a collider).
    if (!ha || !hb || pairs_.find(key) == pairs_.end()) return;
    Tell(*b, *a, trigger ? Hook::TriggerEnter : Hook::CollisionEnter, std::move(points), vb, va);
}

void ContactTracker::Exit(Pair pair) {
    Collider2D* a = pair.a.get();
    Collider2D* b = pair.b.get();
    if (a == nullptr || b == nullptr) return;
    const Hook hook = pair.trigger ? Hook::TriggerExit : Hook::CollisionExit;
    Handle<Collider2D> ha(a), hb(b);
    Tell(*a, *b, hook, {}, pair.velocityA, pair.velocityB);
    if (!ha || !hb) return;
    Tell(*b, *a, hook, {}, pair.velocityB, pair.velocityA);
}

void ContactTracker::Erase(std::map<Key, Pair>::iterator it) {
    byHigher_.erase({it->first.second, it->first.first});
    pairs_.erase(it);
}

void ContactTracker::Remove(Collider2D& collider) {
    // A world being torn down runs no more hooks.
    const bool quiet = World::Exists() && World::Get().tearingDown();
    const std::uint64_t id = collider.InstanceId();
    // Its pairs in their order: those where it has the higher id, then those where it has the
    // lower.
    std::vector<Key> keys;
    for (auto it = byHigher_.lower_bound({id, 0}); it != byHigher_.end() && it->first == id; ++it)
        keys.emplace_back(it->second, id);
    for (auto it = pairs_.lower_bound({id, 0}); it != pairs_.end() && it->first.first == id; ++it)
        keys.push_back(it->first);
    std::vector<Pair> leaving;
    for (const Key& key : keys) {
        auto it = pairs_.find(key);
        if (it == pairs_.end()) continue;  // the index and the pairs are kept together
        Forget(pass_, key);
        Forget(dynamic_, key);
        if (it->second.reported && !quiet) leaving.push_back(std::move(it->second));
        Erase(it);
    }
    for (auto& pair : leaving) Exit(std::move(pair));
}

}  // namespace engine
