// The built-in player of --autoplay. Play() runs once a frame at the input phase, before
// the input module reads what was injected, and taps (through the input module) as needed.
// Each game provides one; the app joins them into the run.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"

class Autoplayer {
  public:
    virtual ~Autoplayer() = default;
    virtual void Play(engine::World& world) = 0;
};

// The behaviour of type T that a search of WORLD finds, kept in KEPT between frames: looked
// up again only once the kept one is no longer what a search would find (gone, going,
// switched off, or out of every scene).
template <class T>
T* KeptOrFound(engine::World& world, engine::Handle<T>& kept) {
    T* found = kept.get();
    if (found == nullptr || found->IsDestroying() || !found->isActiveAndEnabled() ||
        found->entity().scene() == nullptr) {
        found = world.template FindObjectOfType<T>();
        kept.Reset(found);
    }
    return found;
}
