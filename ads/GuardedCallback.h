// An SDK callback that calls a method of its owner while the owner lives and does nothing
// once it is gone (SDK callbacks can arrive after a scene change destroyed the manager).
//   callbacks.loaded = Guarded(this, &AdsManager::OnInterstitialLoaded);
#pragma once

#include "engine/core/Object.h"

template <class Owner, class... Args>
auto Guarded(Owner* owner, void (Owner::*method)(Args...)) {
    engine::Handle<Owner> self(owner);
    return [self, method](Args... args) {
        if (self) (self.get()->*method)(args...);
    };
}
