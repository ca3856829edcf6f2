// The scene and template loader with the whole game behind it: an input is a scene
// ({"entities": [...]}) or a template ({"entity": {...}}) over the shipped assets. It either
// loads and runs a few frames, or is refused naming the file; the world stays whole either way.
#include <memory>
#include <stdexcept>

#include "app/Modules.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr int kFrames = 3;

engine::World& GameWorld() {
    static std::unique_ptr<engine::World> world = [] {
        engine::Log::SetConsole(false);
        engine::Prefs::OpenInMemory();
        engine::WorldConfig config;
        config.headless = true;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/assets";
        auto w = std::make_unique<engine::World>(config);
        AppOptions options;
        options.headless = true;
        InstallModules(*w, options);
        return w;
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::World& world = GameWorld();
    nlohmann::ordered_json json;
    engine::JsonProblem problem;
    if (!engine::ParseJson(fuzz::Text(data, size), json, problem)) return 0;
    const int entitiesBefore = world.entityCount();
    std::string error;
    if (json.is_object() && json.contains("entity")) {
        engine::Template tmpl;
        tmpl.name = "fuzz";
        tmpl.file = "templates/fuzz.json";
        tmpl.root = json["entity"];
        if (engine::Entity* e = world.Instantiate(tmpl)) {
            for (int i = 0; i < kFrames; ++i) world.Frame();
            world.Destroy(e->root());
        }
    } else if (engine::Scene* scene = world.LoadSceneFromJson("Fuzz", json, error, "fuzz.json")) {
        for (int i = 0; i < kFrames; ++i) world.Frame();
        world.UnloadSceneAsync(scene);
    } else if (error.rfind("fuzz.json: ", 0) != 0 &&
               error.find("(instanced at fuzz.json") == std::string::npos) {
        throw std::logic_error("error without the file name: " + error);
    }
    // Whatever the input built (scenes it opened, objects kept across loads) goes again.
    for (int i = 0; i < world.sceneCount(); ++i) world.UnloadSceneAsync(world.SceneAt(i));
    for (const auto& root : world.dontDestroyScene()->roots()) world.Destroy(root.get());
    world.Frame();
    world.Frame();
    world.SetTimeScale(1.0f);
    world.SetApplicationPaused(false);
    if (world.entityCount() > entitiesBefore + 1000)
        throw std::logic_error("entities are left over after an input: " +
                               std::to_string(world.entityCount()));
    return 0;
}
