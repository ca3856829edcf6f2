// dynamic_cast with each concrete type's answer remembered. Searches by type (a behaviour
// on an entity, an object in the scenes, a module) test many objects a frame and most are
// not what they look for; a failing dynamic_cast walks the class tree comparing type names,
// where a remembered answer is one lookup.
#pragma once

#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class B>
T* As(B* object) {
    if (object == nullptr) return nullptr;
    thread_local std::unordered_map<const std::type_info*, bool> isA;
    const std::type_info* type = &typeid(*object);
    auto it = isA.find(type);
    if (it == isA.end()) it = isA.emplace(type, dynamic_cast<T*>(object) != nullptr).first;
    if (!it->second) return nullptr;
    // Down a single, non-virtual line of bases (every behaviour and module type) the cast is
    // known to hold and needs no second walk; other casts (across, from a virtual base) walk.
    if constexpr (requires { static_cast<T*>(object); }) {
        return static_cast<T*>(object);
    } else {
        return dynamic_cast<T*>(object);
    }
}

}  // namespace engine
