#include "engine/core/Assets.h"

#include <map>
#include <tuple>

#include "engine/core/JsonReader.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct LoaderEntry {
    const char* kind;
    Assets::Loader loader;
};

// The root is the current world's; without a world, one of its own.
std::string& WorldlessRoot() {
    static std::string root = "assets";
    return root;
}
const std::string& RootDir() {
    return World::Exists() ? World::Get().assetsRoot() : WorldlessRoot();
}
// The loaders are a registry of asset types, the same for every run: process-wide.
std::map<std::type_index, LoaderEntry>& Loaders() {
    static std::map<std::type_index, LoaderEntry> loaders;
    return loaders;
}
// Loaded assets are immutable and keyed by their file (root and name), so two worlds over
// different roots never see each other's: the cache is process-wide, as a cache of files.
using CacheKey = std::tuple<std::type_index, std::string, std::string>;
std::map<CacheKey, std::shared_ptr<const void>>& Cache() {
    static std::map<CacheKey, std::shared_ptr<const void>> cache;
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
    t->compiled.reusable = true;
    return t;
}

struct BuiltInLoaders {
    BuiltInLoaders() { Assets::RegisterLoader(typeid(Template), "template", LoadTemplate); }
} g_builtIn;
}  // namespace

void Assets::SetRoot(const std::string& directory) {
    if (World::Exists()) {
        World::Get().SetAssetsRoot(directory);
    } else {
        WorldlessRoot() = directory;
    }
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
    CacheKey key{type, RootDir(), name};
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

namespace {
std::uint64_t& Generation() {
    static std::uint64_t generation = 0;
    return generation;
}
}  // namespace

void Assets::ClearCache() {
    Cache().clear();
    ++Generation();
}

std::uint64_t Assets::CacheGeneration() {
    return Generation();
}

bool Assets::ReadJson(const std::string& relative, nlohmann::ordered_json& out,
                      std::string& error) {
    return ReadJsonFile(PathOf(relative), out, error);
}

}  // namespace engine
