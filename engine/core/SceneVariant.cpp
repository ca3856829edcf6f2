/*
 * Turns a scene described as changes to another scene into one complete scene document.
 * ExpandSceneVariant reads the base, expands it first when it is a variant too, then applies
 * removals, overrides and additions in that fixed order, whatever order the keys have in the JSON.
 * An Expander carries the error text and an index from entity id to the JSON object inside the
 * working copy. Those pointers go stale whenever an entity array grows or shrinks, so the index is
 * rebuilt between such a change and the next lookup.
 */
#include "engine/core/SceneVariant.h"

#include <map>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {
namespace {

// Also ends a chain of variants that leads back to itself, since each level passes depth + 1.
constexpr int kMaxDepth = 8;

// PATH/KEY, a JSON path one level down.
std::string Below(const std::string& path, const std::string& key) {
    std::string out = path;
    out += '/';
    out += key;
    return out;
}

// Searching backwards from position 0 can match only at the start, so a key such as "a//b" is not
// a comment.
bool IsComment(const std::string& key) {
    return key.rfind("//", 0) == 0;
}

class Expander {
  public:
    Expander(std::string file, std::string& error) : file_(std::move(file)), error_(error) {}

    // Returns false so that callers can fail in one statement. The string belongs to the caller
    // and is shared by nested expansions, so the message from the deepest file, with that file's
    // name, is the one kept.
    bool Fail(const std::string& path, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + path + ": " + what;
        return false;
    }

    // Every entity object of the scene by id (again after a change that may move them).
    void Reindex(Json& roots) {
        byId_.clear();
        Index(roots);
    }

    // Walks parents before children. When an id occurs twice the later entity takes the slot, and
    // an entity without a string id is skipped while its children are still indexed.
    void Index(Json& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            Json& e = list[i];
            if (!e.is_object()) continue;
            if (e.contains("id") && e["id"].is_string()) byId_[e["id"].get<std::string>()] = &e;
            if (e.contains("children") && e["children"].is_array()) Index(e["children"]);
        }
    }

    Json* Entity(const std::string& id) {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

    // Edits the entity in place. It never adds to or removes from an array of entities, so indexed
    // pointers survive a whole run of overrides.
    bool Override(Json& entity, const Json& o, const std::string& path) {
        if (!o.is_object()) return Fail(path, "expected an object");
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            const std::string at = Below(path, key);
            if (IsComment(key)) continue;
            if (key == "name" || key == "tag" || key == "active") {
                entity[key] = it.value();
            } else if (key == "transform") {
                if (!it.value().is_object()) return Fail(at, "expected an object");
                // Merged key by key: overriding only "position" leaves the base's "rotation" and
                // "scale" as they were.
                for (auto t = it.value().begin(); t != it.value().end(); ++t)
                    entity["transform"][t.key()] = t.value();
            } else if (key == "behaviours") {
                if (!OverrideBehaviours(entity, it.value(), at)) return false;
            } else if (key == "addBehaviours") {
                if (!it.value().is_array()) return Fail(at, "expected an array of behaviours");
                for (const Json& b : it.value()) entity["behaviours"].push_back(b);
            } else {
                return Fail(at,
                            "unknown key (known: name, tag, active, transform, behaviours, "
                            "addBehaviours)");
            }
        }
        return true;
    }

    // Every key but "type" is written under "fields", where it replaces that one field whole and
    // leaves the others alone.
    bool OverrideBehaviours(Json& entity, const Json& o, const std::string& path) {
        if (!o.is_object()) return Fail(path, "expected an object");
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (IsComment(it.key())) continue;
            const std::string at = Below(path, it.key());
            Json* behaviour = nullptr;
            if (!FindBehaviour(entity, it.key(), at, behaviour)) return false;
            if (!it.value().is_object()) return Fail(at, "expected an object of fields");
            for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                if (f.key() == "type") {
                    (*behaviour)["type"] = f.value();
                } else {
                    (*behaviour)["fields"][f.key()] = f.value();
                }
            }
        }
        return true;
    }

    // The behaviour with id KEY, else the only one of type KEY.
    bool FindBehaviour(Json& entity, const std::string& key, const std::string& path,
                       Json*& found) {
        if (!entity.contains("behaviours") || !entity["behaviours"].is_array())
            return Fail(path, "the entity has no behaviours");
        // An id match returns at once, even after type matches were counted. Otherwise the count
        // decides: with two behaviours of type BoxCollider2D, the key "BoxCollider2D" gives 2 and
        // is refused as ambiguous.
        int ofType = 0;
        for (Json& b : entity["behaviours"]) {
            if (b.value("id", "") == key) {
                found = &b;
                return true;
            }
            if (b.value("type", "") == key) {
                ++ofType;
                found = &b;
            }
        }
        if (ofType == 1) return true;
        found = nullptr;
        if (ofType == 0) return Fail(path, "no behaviour with id or type '" + key + "' here");
        return Fail(path, "two behaviours of type '" + key + "': name one by its id");
    }

    // Erases the first match, parents before children, together with its whole subtree. It returns
    // right after the erase because the later elements have shifted and the reference to the
    // current one is no longer valid.
    bool Remove(Json& list, const std::string& id) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            Json& e = list[i];
            if (e.is_object() && e.value("id", "") == id) {
                list.erase(i);
                return true;
            }
            if (e.is_object() && e.contains("children") && Remove(e["children"], id)) return true;
        }
        return false;
    }

  private:
    std::string file_;
    std::string& error_;
    std::map<std::string, Json*> byId_;
};

}  // namespace

bool IsSceneVariant(const Json& json) {
    return json.is_object() && json.contains("variantOf");
}

// The caller must have checked IsSceneVariant, since "variantOf" is read from a const object
// without testing that it exists. The result is assigned only at the very end, so a failure leaves
// it untouched.
bool ExpandSceneVariant(const Json& json, const std::string& file, Json& out, std::string& error,
                        int depth) {
    Expander x(file, error);
    if (!json["variantOf"].is_string()) return x.Fail("/variantOf", "expected a scene name");
    const std::string base = json["variantOf"].get<std::string>();
    if (depth >= kMaxDepth) return x.Fail("/variantOf", "variants nested more than 8 deep");
    // Only these keys are accepted, so the base's other top-level keys pass through unchanged.
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& k = it.key();
        if (k != "variantOf" && k != "overrides" && k != "remove" && k != "add" && !IsComment(k))
            return x.Fail("/" + k, "unknown key (known: variantOf, overrides, remove, add)");
    }
    Json full;
    std::string readError;
    if (!Assets::ReadJson("scenes/" + base + ".json", full, readError))
        return x.Fail("/variantOf", "cannot read the base scene: " + readError);
    // After this step the working copy is a plain scene. If C is a variant of B and B of A, B's
    // changes are applied to A before C's.
    if (IsSceneVariant(full)) {
        Json deeper;
        if (!ExpandSceneVariant(full, Assets::PathOf("scenes/" + base + ".json"), deeper, error,
                                depth + 1))
            return false;
        full = std::move(deeper);
    }
    if (!full.is_object() || !full.contains("entities") || !full["entities"].is_array())
        return x.Fail("/variantOf", "the base scene has no \"entities\" array");

    // Order within the list matters: removing a parent and then its child fails, as the child went
    // with the parent, while child first works.
    if (json.contains("remove")) {
        const Json& remove = json["remove"];
        if (!remove.is_array()) return x.Fail("/remove", "expected an array of entity ids");
        for (std::size_t i = 0; i < remove.size(); ++i) {
            const std::string at = "/remove/" + std::to_string(i);
            if (!remove[i].is_string()) return x.Fail(at, "expected an entity id");
            if (!x.Remove(full["entities"], remove[i].get<std::string>()))
                return x.Fail(
                    at, "no entity with id '" + remove[i].get<std::string>() + "' in " + base);
        }
    }
    // Built after the removals, so overriding a removed entity is reported as an unknown id.
    x.Reindex(full["entities"]);
    if (json.contains("overrides")) {
        const Json& overrides = json["overrides"];
        if (!overrides.is_object()) return x.Fail("/overrides", "expected an object");
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            if (IsComment(it.key())) continue;
            const std::string at = "/overrides/" + it.key();
            Json* entity = x.Entity(it.key());
            if (entity == nullptr)
                return x.Fail(at, "no entity with id '" + it.key() + "' in " + base);
            if (!x.Override(*entity, it.value(), at)) return false;
        }
    }
    if (json.contains("add")) {
        const Json& add = json["add"];
        if (!add.is_array()) return x.Fail("/add", "expected an array");
        for (std::size_t i = 0; i < add.size(); ++i) {
            const std::string at = "/add/" + std::to_string(i);
            const Json& a = add[i];
            if (!a.is_object() || !a.contains("entity") || !a["entity"].is_object())
                return x.Fail(at, "expected {\"parent\": id, \"entity\": {...}}");
            if (!a.contains("parent")) {
                full["entities"].push_back(a["entity"]);
                continue;
            }
            if (!a["parent"].is_string()) return x.Fail(at + "/parent", "expected an entity id");
            // Rebuilt for each entry because the previous push may have moved entities. It also
            // lets an entry name as parent an entity added by an earlier one.
            x.Reindex(full["entities"]);
            Json* parent = x.Entity(a["parent"].get<std::string>());
            if (parent == nullptr)
                return x.Fail(at + "/parent", "no entity with id '" +
                                                  a["parent"].get<std::string>() + "' in " + base);
            (*parent)["children"].push_back(a["entity"]);
        }
    }
    out = std::move(full);
    return true;
}

}  // namespace engine
