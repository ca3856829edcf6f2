/*
 * Registers named sections with the world's state dump and builds the JSON for them. Each section
 * is a callback, so its data is gathered when the callback runs and not at registration. The
 * helpers only read the world, the navigation registry and the scroll images; the controllers'
 * entries come from the dumpers passed in.
 */
#include "shell/StateDump.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/host/QuitConfirmation.h"
#include "framework/NavigationComponent.h"
#include "framework/NavigationScene.h"
#include "screen/UIScrollImage.h"

namespace shell {

namespace {

using engine::Json;

// A scene's root view is its navigation root's entity; a scene without one counts as shown
// while any of its roots is active.
bool RootShown(const engine::Scene& scene) {
    // The first navigation root found decides alone: if it is hidden the answer is false, even
    // when other roots are active. Its whole parent chain counts, since it may sit below a scene
    // root.
    for (auto& root : scene.roots()) {
        if (auto* nav = root->GetBehaviourInChildren<Quill::NavigationScene>(true)) {
            return nav->entity().activeInHierarchy();
        }
    }
    for (auto& root : scene.roots()) {
        if (root->activeSelf()) return true;
    }
    return false;
}

Json Scenes(const engine::World& world) {
    Json list = Json::array();
    for (int i = 0; i < world.sceneCount(); ++i) {
        const engine::Scene* scene = world.SceneAt(i);
        list.push_back(Json{{"name", scene->name()}, {"rootShown", RootShown(*scene)}});
    }
    return list;
}

Json Navigation() {
    Json out = Json::object();
    Quill::NavigationComponent* registry = Quill::NavigationComponent::I();
    // Without a registry the section is an empty object, not null.
    if (registry == nullptr) return out;
    for (const auto& [name, list] : registry->navScenes) {
        int count = 0;
        // Empty handles are not counted, so a name whose entries have all gone is still listed,
        // with 0.
        for (const auto& entry : list) count += entry ? 1 : 0;
        out[name] = count;
    }
    return out;
}

Json Controllers(const engine::World& world, const std::vector<ControllerDumper>& games) {
    Json list = Json::array();
    // Every dumper gets the same list, so the order of the games sets the order of the entries.
    for (const ControllerDumper& game : games) game(world, list);
    return list;
}

// Every scrolling texture with its offset in texture widths (the ground strips).
Json ScrollImages(const engine::World& world) {
    Json list = Json::array();
    for (auto* scroll : world.FindObjectsOfType<UIScrollImage>(true)) {
        const engine::Scene* scene = scroll->entity().scene();
        // An entity without a scene gets an empty scene name, and a strip without an image reports
        // offset 0, the same as one that has not moved.
        list.push_back(Json{{"name", scroll->entity().name()},
                            {"scene", scene != nullptr ? scene->name() : ""},
                            {"offset", scroll->rawImage ? scroll->rawImage->uvRect.x : 0.0f},
                            {"speed", scroll->speed}});
    }
    return list;
}

}  // namespace

void AddDumpSections(engine::World& world, std::vector<ControllerDumper> games) {
    // The callbacks hold the world by reference, so it must outlive its dump sections.
    world.AddDumpSection("scenes", [&world] { return Scenes(world); });
    world.AddDumpSection("navigation", [] { return Navigation(); });
    // The dumpers are moved into the callback because the parameter ends with this call.
    world.AddDumpSection("controllers",
                         [&world, games = std::move(games)] { return Controllers(world, games); });
    world.AddDumpSection("quitConfirmShown", [] { return engine::QuitConfirmation::IsOpen(); });
    world.AddDumpSection("scrollImages", [&world] { return ScrollImages(world); });
}

}  // namespace shell
