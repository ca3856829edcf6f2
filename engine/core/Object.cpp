/*
 * Gives each object a unique id and a token, and maps ids to live objects. The constructor adds
 * the map entry and the destructor removes it, so FindById returns null for a freed object.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
std::unordered_map<std::uint64_t, Object*>& Registry() {
    static std::unordered_map<std::uint64_t, Object*> registry;
    return registry;
}
}  // namespace

std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A name that cannot be demangled is returned as given.
    std::string result = (status == 0 && out != nullptr) ? out : mangled;
    // The demangler hands back memory from malloc, for the caller to free.
    std::free(out);  // NOLINT(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
    return result;
}

MissingReference::MissingReference(const std::type_info& type)
    : std::logic_error("a reference of type " + Demangle(type.name()) +
                       " is not set or its object is gone") {}

Object::Object() : id_(g_nextId++), token_(std::make_shared<const int>(0)) {
    Registry()[id_] = this;
}

// The token is a member, released only after this body, so handles still resolve while derived
// destructors run.
Object::~Object() {
    Registry().erase(id_);
}

Object* Object::FindById(std::uint64_t id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second;
}

}  // namespace engine
