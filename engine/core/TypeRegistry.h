// The registry of behaviour types: scene files name a type, the loader builds it from here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class TypeRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    static void Register(const std::string& name, Factory factory);
    // None when the name is unknown.
    static std::unique_ptr<Behaviour> Create(const std::string& name);
    // The factory of NAME, or none; it stays valid for the process.
    static const Factory* Find(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};

template <class T>
struct TypeRegistrar {
    TypeRegistrar() {
        TypeRegistry::Register(T::kTypeName, [] { return std::make_unique<T>(); });
    }
};

}  // namespace engine

#define ENGINE_CAT_INNER(a, b) a##b
#define ENGINE_CAT(a, b) ENGINE_CAT_INNER(a, b)
// Registers a behaviour type once, in its .cpp file.
#define ENGINE_REGISTER(Type) \
    static const ::engine::TypeRegistrar<Type> ENGINE_CAT(g_registrar_, __COUNTER__)
