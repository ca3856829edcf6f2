/*
 * Keeps a process-wide map from type names to factories, which registrars fill and Create, Find,
 * Has and Names read.
 */
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
std::map<std::string, TypeRegistry::Factory>& Factories() {
    // Built on first use, so registrars that run before main find it ready whatever order the
    // source files are initialised in.
    static std::map<std::string, TypeRegistry::Factory> factories;
    return factories;
}
}  // namespace

void TypeRegistry::Register(const std::string& name, Factory factory) {
    // Registering a name again replaces its factory in place.
    Factories()[name] = std::move(factory);
}

std::unique_ptr<Behaviour> TypeRegistry::Create(const std::string& name) {
    const Factory* factory = Find(name);
    return factory == nullptr ? nullptr : (*factory)();
}

const TypeRegistry::Factory* TypeRegistry::Find(const std::string& name) {
    auto it = Factories().find(name);
    // Map nodes do not move when others are added, so the pointer outlasts later registrations.
    return it == Factories().end() ? nullptr : &it->second;
}

bool TypeRegistry::Has(const std::string& name) {
    return Factories().count(name) != 0;
}

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, factory] : Factories()) names.push_back(name);
    return names;
}

}  // namespace engine
