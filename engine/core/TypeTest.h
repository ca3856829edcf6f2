// dynamic_cast with each concrete type's answer remembered. Searches by type (a behaviour
// on an entity, an object in the scenes, a module) test many objects a frame and most are
// not what they look for; a failing dynamic_cast walks the class tree comparing type names,
// where a remembered answer is one lookup.
#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace engine {

namespace detail {
struct TypeAnswer {
    const std::type_info* type = nullptr;
    bool isA = false;
};

// The slow path, kept out of line so the slot read inlines into every search.
template <class T, class B>
[[gnu::noinline]] bool LearnIsA(B* object, const std::type_info* type) {
    thread_local std::unordered_map<const std::type_info*, bool> isA;
    auto it = isA.find(type);
    if (it == isA.end()) it = isA.emplace(type, dynamic_cast<T*>(object) != nullptr).first;
    return it->second;
}
}  // namespace detail

template <class T, class B>
T* As(B* object) {
    if (object == nullptr) return nullptr;
    // A few answers sit in a small table indexed by the type's address, in front of the map:
    // the types one search meets are few, and a slot read costs less than a hash lookup.
    constexpr int kSlotBits = 4;
    thread_local detail::TypeAnswer recent[1 << kSlotBits];
    const std::type_info* type = &typeid(*object);
    detail::TypeAnswer& slot =
        recent[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >>
               (64 - kSlotBits)];
    if (slot.type != type) slot = {type, detail::LearnIsA<T>(object, type)};
    if (!slot.isA) return nullptr;
    // Down a single, non-virtual line of bases (every behaviour and module type) the cast is
    // known to hold and needs no second walk; other casts (across, from a virtual base) walk.
    if constexpr (requires { static_cast<T*>(object); }) {
        return static_cast<T*>(object);
    } else {
        return dynamic_cast<T*>(object);
    }
}

}  // namespace engine
