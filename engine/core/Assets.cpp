#include "engine/core/Assets.h"

#include <map>

#include "engine/core/JsonReader.h"

namespace engine {
namespace {
struct LoaderEntry {
    const char* kind;
    Assets::Loader loader;
};

std::string& RootDir() {
    static std::string root = "assets";
    return root;
}
std::map<std::type_index, LoaderEntry>& Loaders() {
    static std::map<std::type_index, LoaderEntry> loaders;
    return loaders;
}
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>>& Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
    return cache;
}

// Asset names are names, never paths: letters, digits, '_', '-', '.', ' ' and no "..", and
// short enough to be a file name.
constexpr std::size_t kMaxAssetName = 128;
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > kMaxAssetName || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<const void> LoadTemplate(const std::string& name, std::string& error) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = "templates/" + name + ".json";
    nlohmann::ordered_json json;
    if (!Assets::ReadJson(t->file, json, error)) return nullptr;
    if (!json.is_object() || !json.contains("entity") || !json["entity"].is_object()) {
        error = Assets::PathOf(t->file) + ": /: expected an object with an \"entity\" object";
        return nullptr;
    }
    t->root = json["entity"];
    return t;
}

struct BuiltInLoaders {
    BuiltInLoaders() { Assets::RegisterLoader(typeid(Template), "template", LoadTemplate); }
} g_builtIn;
}  // namespace

void Assets::SetRoot(const std::string& directory) {
    RootDir() = directory;
    ClearCache();
}

const std::string& Assets::Root() {
    return RootDir();
}

std::string Assets::PathOf(const std::string& relative) {
    return RootDir() + "/" + relative;
}

void Assets::RegisterLoader(std::type_index type, const char* kind, Loader loader) {
    Loaders().insert_or_assign(type, LoaderEntry{kind, std::move(loader)});
}

const char* Assets::KindOf(std::type_index type) {
    auto it = Loaders().find(type);
    return it == Loaders().end() ? "asset" : it->second.kind;
}

std::shared_ptr<const void> Assets::Load(std::type_index type, const std::string& name,
                                         std::string& error) {
    auto key = std::make_pair(type, name);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    auto entry = Loaders().find(type);
    if (entry == Loaders().end()) {
        error = "no loader for this kind of asset";
        return nullptr;
    }
    if (!IsPlainName(name)) {
        error = std::string("bad ") + entry->second.kind + " name '" + name + "'";
        return nullptr;
    }
    auto asset = entry->second.loader(name, error);
    if (asset) Cache()[key] = asset;
    return asset;
}

void Assets::ClearCache() {
    Cache().clear();
}

bool Assets::ReadJson(const std::string& relative, nlohmann::ordered_json& out,
                      std::string& error) {
    return ReadJsonFile(PathOf(relative), out, error);
}

}  // namespace engine
