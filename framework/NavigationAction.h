// One move from a scene to another, stored in the scene data of the scene it leaves.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "framework/NavigationArgs.h"

namespace Quill {

struct NavigationAction {
    std::string id;
    std::string startScene;
    std::string destinationScene;
    bool defaultId = true;

    // Run-time arguments; not part of the scene data. Shared so that the registry's record
    // and the scene's action list see the same bag.
    NavigationArgs& navigationArgs() { return *args_; }
    const NavigationArgs& navigationArgs() const { return *args_; }

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("id", id);
        v.Field("startScene", startScene);
        v.Field("destinationScene", destinationScene);
        v.Field("defaultId", defaultId);
    }

  private:
    std::shared_ptr<NavigationArgs> args_ = std::make_shared<NavigationArgs>();
};

// A pair of an action id and its arguments.
struct NavigationDirection {
    NavigationDirection() = default;
    NavigationDirection(std::string id_, NavigationArgs args_)
        : id(std::move(id_)), args(std::move(args_)) {}

    std::string id;
    NavigationArgs args;
};

}  // namespace Quill
