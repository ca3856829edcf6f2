/*
 * Records a successful template build as numbered steps and replays them to make further copies.
 * While recording, each new object gets the next number, and later steps refer to it by that
 * number, since the addresses seen then mean nothing to a copy. Build makes fresh objects in the
 * same order, runs the steps on them and feeds recorded field values through a visitor. References
 * are gathered as slots during those visits and assigned by a later Resolve step. An object must
 * be recorded as new before another step mentions it, or the plan is refused.
 */
#include "engine/core/TemplatePlan.h"

#include "engine/core/Behaviour.h"
#include "engine/core/SceneLoader.h"

namespace engine {

namespace {

using Kind = TemplatePlan::FieldValue::Kind;

// Gives a behaviour's fields the values of a tape, visit by visit; references are kept for
// the step that resolves them.
class TapeFieldReader final : public FieldVisitor {
  public:
    TapeFieldReader(const TemplatePlan::FieldTape& tape, std::vector<RefSlot>& refs)
        : tape_(tape), refs_(refs) {}

    // Without a recorded value the field keeps what it already holds, normally the default from
    // its constructor. The other plain visits follow the same rule.
    void Bool(std::string_view, bool& value) override {
        if (const auto* v = Next()) value = v->flag;
    }
    void Int(std::string_view, int& value) override {
        if (const auto* v = Next()) value = v->number;
    }
    void Float(std::string_view, float& value) override {
        if (const auto* v = Next()) value = v->real;
    }
    void String(std::string_view, std::string& value) override {
        if (const auto* v = Next()) value = v->text;
    }
    void Vector2(std::string_view, Vec2& value) override {
        // Both vector kinds share the Vec3 of FieldValue; this one reads just x and y.
        if (const auto* v = Next()) value = {v->vec.x, v->vec.y};
    }
    void Vector3(std::string_view, Vec3& value) override {
        if (const auto* v = Next()) value = v->vec;
    }
    void Colour(std::string_view, Color& value) override {
        if (const auto* v = Next()) value = v->colour;
    }
    void Ref(std::string_view, const RefSlot& slot) override {
        const auto* v = Next();
        if (v == nullptr) return;
        if (v->kind == Kind::NoRef) {
            slot.assign(nullptr);
        } else {
            // The target may not exist yet at this point of the replay, so the slot is parked
            // under its plan number until a Resolve step supplies the object.
            refs_[static_cast<std::size_t>(v->number)] = slot;
        }
    }
    void Asset(std::string_view, const AssetSlot& slot) override {
        const auto* v = Next();
        if (v == nullptr) return;
        if (v->kind == Kind::NoAsset) {
            // A recorded null clears the name along with the pointer, so no default name is left
            // beside an empty asset.
            slot.name->clear();
            slot.assign(nullptr);
            return;
        }
        *slot.name = v->text;
        // If the asset was not found while recording, flag is false: the field gets the name but
        // its pointer is left alone.
        if (v->flag) slot.assign(v->asset);
    }
    void Array(std::string_view, const ArraySlot& slot) override {
        const auto* v = Next();
        if (v == nullptr) return;
        // The array is sized before the elements are visited, because each visit writes into a
        // place that must exist. An element has a tape of its own with visits counted from 0, but
        // shares the reference list, as reference numbers run through the whole plan.
        slot.resize(static_cast<std::size_t>(v->number));
        for (std::size_t i = 0; i < v->nested.size(); ++i) {
            TapeFieldReader element(v->nested[i], refs_);
            slot.element(element, i);
        }
    }
    void Struct(std::string_view, const StructSlot& slot) override {
        const auto* v = Next();
        if (v == nullptr) return;
        // The fields of a struct sit in a single nested tape, so nested must hold one here.
        TapeFieldReader inner(v->nested.front(), refs_);
        slot.visit(inner);
    }

  private:
    // The value read at this visit, if the file gave one.
    const TemplatePlan::FieldValue* Next() {
        // The count goes up even when nothing is returned, which keeps it in step with the
        // declared fields. With values for visits 0 and 2, the first call returns a value, the
        // second finds visit 2 waiting and returns null, and the third returns it. Values must
        // therefore be in ascending order of visit.
        const std::uint32_t visit = visit_++;
        if (at_ >= tape_.values.size() || tape_.values[at_].visit != visit) return nullptr;
        return &tape_.values[at_++];
    }

    const TemplatePlan::FieldTape& tape_;
    std::vector<RefSlot>& refs_;
    std::uint32_t visit_ = 0;
    std::size_t at_ = 0;
};

}  // namespace

std::uint32_t TemplatePlan::IndexOf(const Object& o) {
    // An object the build made some other way cannot be made again by a replay.
    const auto it = indexes_.find(&o);
    if (it != indexes_.end()) return it->second;
    // Recording carries on with index 0, so the callers need no error path; the flag marks the
    // plan as not fit for replay.
    refused_ = true;
    return 0;
}

TemplatePlan::Step& TemplatePlan::Add(Step::Kind kind, const Object& o) {
    Step& s = steps_.emplace_back();
    s.kind = kind;
    s.object = IndexOf(o);
    return s;
}

void TemplatePlan::NewEntity(const Entity& e) {
    // Numbered before Add, which looks the object up and would otherwise refuse the plan. The
    // first object recorded gets 0, the place from which Build returns the tree.
    indexes_.emplace(&e, objectCount_++);
    Add(Step::Kind::NewEntity, e);
}

void TemplatePlan::NewBehaviour(const Behaviour& b, const TypeRegistry::Factory& factory) {
    indexes_.emplace(&b, objectCount_++);
    Add(Step::Kind::NewBehaviour, b).factory = &factory;
}

void TemplatePlan::Name(const Entity& e, const std::string& name) {
    Add(Step::Kind::Name, e).text = name;
}

void TemplatePlan::Tag(const Entity& e, const std::string& tag) {
    Add(Step::Kind::Tag, e).text = tag;
}

void TemplatePlan::Active(const Entity& e, bool active) {
    Add(Step::Kind::Active, e).flag = active;
}

void TemplatePlan::Position(const Entity& e, Vec3 v) {
    Add(Step::Kind::Position, e).vec = v;
}

void TemplatePlan::Rotation(const Entity& e, Vec3 v) {
    Add(Step::Kind::Rotation, e).vec = v;
}

void TemplatePlan::Scale(const Entity& e, Vec3 v) {
    Add(Step::Kind::Scale, e).vec = v;
}

void TemplatePlan::Enabled(const Behaviour& b, bool enabled) {
    Add(Step::Kind::Enabled, b).flag = enabled;
}

TemplatePlan::FieldTape& TemplatePlan::Fields(const Behaviour& b) {
    // The step keeps the tape's index, not its address, because adding another tape may move them.
    // With two tapes recorded, the next one gets 2.
    Add(Step::Kind::Fields, b).other = static_cast<std::uint32_t>(tapes_.size());
    return tapes_.emplace_back();
}

void TemplatePlan::Attach(const Entity& e, const Behaviour& b) {
    Add(Step::Kind::Attach, e).other = IndexOf(b);
}

void TemplatePlan::AdoptChild(const Entity& parent, const Entity& child) {
    Add(Step::Kind::AdoptChild, parent).other = IndexOf(child);
}

void TemplatePlan::Resolved(const std::vector<std::pair<int, const Object*>>& refs) {
    if (refs.empty()) return;
    std::vector<std::pair<int, std::uint32_t>> list;
    list.reserve(refs.size());
    // Targets are turned into plan numbers now, while indexes_ is still filled; Finish empties it.
    for (const auto& [ref, target] : refs) list.emplace_back(ref, IndexOf(*target));
    Step& s = steps_.emplace_back();
    s.kind = Step::Kind::Resolve;
    s.other = static_cast<std::uint32_t>(resolves_.size());
    resolves_.push_back(std::move(list));
}

std::unique_ptr<Entity> TemplatePlan::Build() const {
    // Each object by its place in the plan; each owned here until attached.
    struct Made {
        Object* object = nullptr;
        std::unique_ptr<Entity> entity;
        std::unique_ptr<Behaviour> behaviour;
    };
    // If a constructor or visit throws, this vector frees whatever has not yet been handed to a
    // parent or entity.
    std::vector<Made> made(objectCount_);
    std::vector<RefSlot> refs(static_cast<std::size_t>(refCount_));
    // These casts trust the step's kind to match the object at that number; nothing checks it at
    // run time.
    auto entity = [&made](std::uint32_t i) { return static_cast<Entity*>(made[i].object); };
    auto behaviour = [&made](std::uint32_t i) { return static_cast<Behaviour*>(made[i].object); };
    for (const Step& s : steps_) {
        switch (s.kind) {
            case Step::Kind::NewEntity:
                made[s.object].entity = std::make_unique<Entity>("Entity");
                made[s.object].object = made[s.object].entity.get();
                break;
            case Step::Kind::NewBehaviour:
                made[s.object].behaviour = (*s.factory)();
                made[s.object].object = made[s.object].behaviour.get();
                break;
            case Step::Kind::Name:
                entity(s.object)->SetName(s.text);
                break;
            case Step::Kind::Tag:
                entity(s.object)->SetTag(s.text);
                break;
            case Step::Kind::Active:
                entity(s.object)->SetActive(s.flag);
                break;
            case Step::Kind::Position:
                entity(s.object)->transform().SetLocalPosition(s.vec);
                break;
            case Step::Kind::Rotation:
                entity(s.object)->transform().SetLocalEulerAngles(s.vec);
                break;
            case Step::Kind::Scale:
                entity(s.object)->transform().SetLocalScale(s.vec);
                break;
            case Step::Kind::Enabled:
                behaviour(s.object)->SetEnabled(s.flag);
                break;
            case Step::Kind::Fields: {
                TapeFieldReader reader(tapes_[s.other], refs);
                behaviour(s.object)->VisitFields(reader);
                break;
            }
            case Step::Kind::Attach:
                // Ownership moves to the entity, but the raw pointer in object stays, so later
                // steps can still reach the behaviour.
                entity(s.object)->Attach(std::move(made[s.other].behaviour));
                break;
            case Step::Kind::AdoptChild:
                SceneLoader::AdoptChild(*entity(s.object), std::move(made[s.other].entity));
                break;
            case Step::Kind::Resolve:
                for (const auto& [ref, target] : resolves_[s.other]) {
                    refs[static_cast<std::size_t>(ref)].assign(made[target].object);
                }
                break;
        }
    }
    // Number 0 must be the root of the tree, as it is the one entity handed back. An empty plan
    // gives null.
    return made.empty() ? nullptr : std::move(made.front().entity);
}

}  // namespace engine
