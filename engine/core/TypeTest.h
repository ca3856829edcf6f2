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

// One remembered answer: whether an object of the concrete type TYPE is a TARGET.
struct TypeAnswer {
    const std::type_info* type = nullptr;
    const std::type_info* target = nullptr;
    bool isA = false;
};

// Answers for every pair of concrete and wanted type, two to a row: a row is picked by both
// addresses, so a search reads one or two slots instead of hashing into a map. A new answer
// takes the row's first place and moves the first to the second.
constexpr int kAnswerRowBits = 8;
inline thread_local TypeAnswer g_answers[1 << kAnswerRowBits][2];

inline TypeAnswer* AnswerRow(const std::type_info* type, const std::type_info* target) {
    const std::uintptr_t key =
        reinterpret_cast<std::uintptr_t>(type) ^ (reinterpret_cast<std::uintptr_t>(target) << 1);
    return g_answers[(key * 0x9E3779B97F4A7C15ull) >> (64 - kAnswerRowBits)];
}

// The slow path, kept out of line so the slot read inlines into every search.
template <class T, class B>
[[gnu::noinline]] bool LearnIsA(B* object, const std::type_info* type, TypeAnswer* row) {
    thread_local std::unordered_map<const std::type_info*, bool> isA;
    auto it = isA.find(type);
    if (it == isA.end()) it = isA.emplace(type, dynamic_cast<T*>(object) != nullptr).first;
    row[1] = row[0];
    row[0] = {type, &typeid(T), it->second};
    return it->second;
}

}  // namespace detail

template <class T, class B>
T* As(B* object) {
    if (object == nullptr) return nullptr;
    const std::type_info* type = &typeid(*object);
    detail::TypeAnswer* row = detail::AnswerRow(type, &typeid(T));
    bool isA;
    if (row[0].type == type && row[0].target == &typeid(T)) {
        isA = row[0].isA;
    } else if (row[1].type == type && row[1].target == &typeid(T)) {
        isA = row[1].isA;
    } else {
        isA = detail::LearnIsA<T>(object, type, row);
    }
    if (!isA) return nullptr;
    // Down a single, non-virtual line of bases (every behaviour and module type) the cast is
    // known to hold and needs no second walk; other casts (across, from a virtual base) walk.
    if constexpr (requires { static_cast<T*>(object); }) {
        return static_cast<T*>(object);
    } else {
        return dynamic_cast<T*>(object);
    }
}

}  // namespace engine
