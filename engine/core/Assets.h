// Assets by name under the assets directory. Modules register a loader per asset type
// (sprites, clips, fonts, animator controllers); templates are built in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

#include "engine/core/Fields.h"

namespace engine {

class TemplatePlan;

// What instancing a template learnt from building it. Only a template read from a file keeps
// a plan (those never change once loaded); a copy starts without one, since it may be edited.
struct TemplatePlanCache {
    TemplatePlanCache() = default;
    TemplatePlanCache(const TemplatePlanCache&) {}
    TemplatePlanCache& operator=(const TemplatePlanCache& other) {
        if (this != &other) {
            reusable = false;
            plan.reset();
            generation = 0;
        }
        return *this;
    }
    ~TemplatePlanCache() = default;

    bool reusable = false;
    std::shared_ptr<const TemplatePlan> plan;
    std::uint64_t generation = 0;  // the asset cache's when the plan was made
};

// An entity template: the JSON of one entity tree under assets/templates/NAME.json.
struct Template {
    std::string name;
    std::string file;
    nlohmann::ordered_json root;
    mutable TemplatePlanCache compiled;  // derived from the rest, made on demand
};
using TemplateRef = AssetRef<Template>;

class Assets {
  public:
    // Loads NAME; on failure returns none and sets ERROR to what went wrong.
    using Loader =
        std::function<std::shared_ptr<const void>(const std::string& name, std::string& error)>;

    // The current world's assets directory (its config's at first); without a world, one of
    // its own. Setting it drops the cache.
    static void SetRoot(const std::string& directory);
    static const std::string& Root();
    // Full path of a file under the assets directory.
    static std::string PathOf(const std::string& relative);

    static void RegisterLoader(std::type_index type, const char* kind, Loader loader);
    // Cached; none (and ERROR set) when missing or unreadable.
    static std::shared_ptr<const void> Load(std::type_index type, const std::string& name,
                                            std::string& error);
    template <class T>
    static std::shared_ptr<const T> Get(const std::string& name) {
        std::string error;
        return std::static_pointer_cast<const T>(Load(typeid(T), name, error));
    }
    template <class T>
    static AssetRef<T> Ref(const std::string& name) {
        return AssetRef<T>{name, Get<T>(name)};
    }
    static const char* KindOf(std::type_index type);
    static void ClearCache();
    // Counts the cache's clears: what was derived from loaded assets holds while it stays.
    static std::uint64_t CacheGeneration();

    // Reads and parses a JSON file under the assets directory; ERROR names file and place.
    static bool ReadJson(const std::string& relative, nlohmann::ordered_json& out,
                         std::string& error);
};

}  // namespace engine
