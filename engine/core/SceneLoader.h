// Reads entity trees from scene and template JSON, and writes live trees back for cloning.
//
// An entity:
//   {"id": "bird", "name": "Bird", "tag": "Player", "active": true,
//    "transform": {"position": [0, 1], "rotation": 15, "scale": [1, 1]},
//    "behaviours": [{"type": "TypeName", "id": "ctl", "enabled": true, "fields": {...}}],
//    "children": [ ...entities... ]}
// or a template instance: {"template": "PipePair", "name": ..., "active": ..., "transform": ...,
//    "overrides": {"top": {"active": false, "transform": {...},
//                          "behaviours": {"BoxCollider2D": {"size": [1, 0.2]}}}}}
// where each key of "overrides" is an entity id inside the template, and each key of its
// "behaviours" a behaviour type of that entity (or a behaviour id, when it has two of a type);
// {"ref": "id"} inside overrides points at an entity or behaviour of the same instance.
// Field values: numbers, strings, booleans, [x, y(, z)] vectors, [r, g, b(, a)] or "#RRGGBB(AA)"
// colours, {"ref": "id"} for an entity or behaviour of the same file (an entity id given for a
// behaviour field takes that entity's first behaviour of the wanted type), asset names as
// strings, arrays and nested objects. Keys starting with "//" are comments.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Fields.h"

namespace engine {

struct Template;
class TemplatePlan;

class SceneLoader {
  public:
    // FILE names the source in error messages.
    explicit SceneLoader(std::string file) : file_(std::move(file)) {}

    // Builds one entity tree (not yet placed in a scene). PATH is the JSON path of J.
    std::unique_ptr<Entity> BuildEntity(const nlohmann::ordered_json& j, const std::string& path);
    // Resolves the references recorded while building; false on the first bad one.
    bool ResolveReferences();

    // A new tree of TMPL, or none with ERROR set (a tree built half way may come back with
    // it, to be freed). A template read from a file is built from its JSON once, recording a
    // plan that every later instance replays while the assets it loaded stay cached.
    static std::unique_ptr<Entity> BuildInstance(const Template& tmpl, std::string& error);
    // Puts a built CHILD under PARENT, last of its children.
    static void AdoptChild(Entity& parent, std::unique_ptr<Entity> child);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Records an error at PATH (the first one wins).
    void Fail(const std::string& path, const std::string& what);
    const std::string& file() const { return file_; }

    // Writes a live tree in the loader's format; references to objects outside the tree are
    // kept as {"object": instance id} so a clone still points at the same outside objects.
    static nlohmann::ordered_json WriteEntity(Entity& root);

  private:
    friend class JsonFieldReader;
    struct PendingRef {
        RefSlot slot;
        std::string id;
        std::uint64_t objectId = 0;
        std::string path;
        int planRef = -1;  // its number in the plan being recorded
    };
    void ReadEntityBasics(Entity& e, const nlohmann::ordered_json& j, const std::string& path);
    void ReadTransform(Entity& e, const nlohmann::ordered_json& j, const std::string& path);
    void ReadBehaviour(Entity& e, const nlohmann::ordered_json& j, const std::string& path);
    void ReadFields(Behaviour& b, const nlohmann::ordered_json& fields, const std::string& path);
    void AddId(const std::string& id, Object* object, const std::string& path);
    // The "overrides" of a template instance, applied to the tree the template built (whose
    // file-local ids are IDS).
    void ApplyOverrides(const std::string& templateName, const std::map<std::string, Object*>& ids,
                        const nlohmann::ordered_json& j, const std::string& path);
    // One entry of "overrides": ID names an entity of the instance, J what changes on it.
    void OverrideEntity(const std::string& templateName, const std::string& id,
                        const nlohmann::ordered_json& j, const std::string& overridesPath);
    void OverrideBehaviours(Entity& e, const nlohmann::ordered_json& j, const std::string& path);
    Behaviour* FindOverridden(Entity& e, const std::string& key, const std::string& path);

    std::string file_;
    std::string idScope_ = "this file";  // where {"ref": id} looks, for error messages
    std::string error_;
    std::map<std::string, Object*> ids_;
    std::vector<PendingRef> refs_;
    TemplatePlan* plan_ = nullptr;  // the plan this build records into, if any
};

}  // namespace engine
