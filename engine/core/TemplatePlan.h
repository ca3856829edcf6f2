// A template compiled from one successful build: every step that build took on the tree, in
// order, with the values already read from JSON, the behaviour factories already found and
// the references already resolved to places in the tree. Replaying it makes the same objects
// in the same order and calls the same setters, so an instance is the same as one read from
// the file, without the lookups by name, the checks and the string work of reading it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class TemplatePlan {
  public:
    struct FieldValue;
    // The values one field visit read, in the order the behaviour declares them.
    struct FieldTape {
        std::vector<FieldValue> values;
    };
    struct FieldValue {
        enum class Kind : std::uint8_t {
            Bool,
            Int,
            Float,
            String,
            Vector2,
            Vector3,
            Colour,
            NoRef,  // null: cleared at once
            Ref,    // resolved with the others of its build step
            NoAsset,
            Asset,
            Array,
            Struct
        };
        std::uint32_t visit = 0;  // which call of the visit (0 for the first field declared)
        Kind kind = Kind::Bool;
        bool flag = false;  // Bool; Asset: whether the asset was found
        int number = 0;     // Int; Ref: which reference of the plan; Array: the size
        float real = 0.0f;
        Vec3 vec{};
        Color colour{};
        std::string text;  // String; Asset: its name
        std::shared_ptr<const void> asset;
        std::vector<FieldTape> nested;  // Array: one per element; Struct: its one
    };

    // ---- recording, while the loader builds

    void NewEntity(const Entity& e);
    void NewBehaviour(const Behaviour& b, const TypeRegistry::Factory& factory);
    void Name(const Entity& e, const std::string& name);
    void Tag(const Entity& e, const std::string& tag);
    void Active(const Entity& e, bool active);
    void Position(const Entity& e, Vec3 v);
    void Rotation(const Entity& e, Vec3 v);
    void Scale(const Entity& e, Vec3 v);
    void Enabled(const Behaviour& b, bool enabled);
    // A field visit of B: the tape to fill, valid until the next call.
    FieldTape& Fields(const Behaviour& b);
    void Attach(const Entity& e, const Behaviour& b);
    void AdoptChild(const Entity& parent, const Entity& child);
    // A number for a reference read now and resolved later.
    int NewRef() { return refCount_++; }
    // References resolved together, in order: which one, and the object it points at.
    void Resolved(const std::vector<std::pair<int, const Object*>>& refs);
    // The build did something a replay cannot repeat (a reference to an object outside).
    void Refuse() { refused_ = true; }
    bool refused() const { return refused_; }
    // The recording is complete: drops what only recording needs.
    void Finish() { indexes_.clear(); }

    // ---- replaying

    // A new tree; an exception of a behaviour's constructor or field visit goes through.
    std::unique_ptr<Entity> Build() const;

  private:
    struct Step {
        enum class Kind : std::uint8_t {
            NewEntity,
            NewBehaviour,
            Name,
            Tag,
            Active,
            Position,
            Rotation,
            Scale,
            Enabled,
            Fields,
            Attach,
            AdoptChild,
            Resolve
        };
        Kind kind = Kind::NewEntity;
        std::uint32_t object = 0;  // the object acted on
        std::uint32_t other = 0;   // the behaviour attached, the child adopted, the tape or list
        bool flag = false;
        Vec3 vec{};
        std::string text;
        const TypeRegistry::Factory* factory = nullptr;
    };
    std::uint32_t IndexOf(const Object& o);
    Step& Add(Step::Kind kind, const Object& o);

    std::vector<Step> steps_;
    std::vector<FieldTape> tapes_;
    std::vector<std::vector<std::pair<int, std::uint32_t>>> resolves_;
    std::unordered_map<const Object*, std::uint32_t> indexes_;  // recording only
    std::uint32_t objectCount_ = 0;
    int refCount_ = 0;
    bool refused_ = false;
};

}  // namespace engine
