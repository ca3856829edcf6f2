// Scenes: named sets of root entities, loaded additively from assets/scenes/NAME.json.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"

namespace engine {

class Scene {
  public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<Entity>>& roots() const { return roots_; }

  private:
    friend class World;
    friend class Entity;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::unique_ptr<Entity>> roots_;
};

// The progress of an asynchronous load or unload.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    std::string sceneName;
};

}  // namespace engine
