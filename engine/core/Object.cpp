#include "engine/core/Object.h"

#include <unordered_map>

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
std::unordered_map<std::uint64_t, Object*>& Registry() {
    static std::unordered_map<std::uint64_t, Object*> registry;
    return registry;
}
}  // namespace

Object::Object() : id_(g_nextId++), token_(std::make_shared<const int>(0)) {
    Registry()[id_] = this;
}

Object::~Object() {
    Registry().erase(id_);
}

Object* Object::FindById(std::uint64_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace engine
