// Assets by name under the assets directory. Modules register a loader per asset type
// (sprites, clips, fonts, animator controllers); templates are built in.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

#include "engine/core/Fields.h"

namespace engine {

// An entity template: the JSON of one entity tree under assets/templates/NAME.json.
struct Template {
    std::string name;
    std::string file;
    nlohmann::ordered_json root;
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

    // Reads and parses a JSON file under the assets directory; ERROR names file and place.
    static bool ReadJson(const std::string& relative, nlohmann::ordered_json& out,
                         std::string& error);
};

}  // namespace engine
