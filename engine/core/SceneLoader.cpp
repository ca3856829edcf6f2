/*
 * Turns scene and template JSON into entity trees, and writes a live tree back as JSON with the
 * same keys. BuildEntity recurses through children and templates and hands the fields of each
 * behaviour to a JsonFieldReader. References met on the way are queued in refs_, and
 * ResolveReferences must settle them once the tree and its ids exist. A template is built by a
 * loader of its own, so ids stay scoped, while the optional plan_ is shared and records the steps
 * for a later replay. Fail keeps the first error and reading mostly goes on, so callers check ok()
 * afterwards.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TemplatePlan.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

// PATH/KEY: where a value stands in the scene file, for error messages.
std::string JsonPath(const std::string& path, std::string_view key) {
    // Path "/entity" and key "name" give "/entity/name".
    std::string out;
    out.reserve(path.size() + 1 + key.size());
    out.append(path).append(1, '/').append(key);
    return out;
}

// The phrases carry their article because they end messages such as "expected a string, got an
// integer".
const char* KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        // The library's remaining kinds, binary and discarded, end here.
        default:
            return "something else";
    }
}

bool IsComment(const std::string& key) {
    // Searching backwards from position 0 tests the prefix alone, so a key such as "a//b" is not a
    // comment.
    return key.rfind("//", 0) == 0;
}

// Every number of a scene stays within this range, so sizes and positions that reach the
// physics engine (and products of them) stay finite floats.
constexpr double kMaxSceneNumber = 1e6;
// Spelled out by hand for the messages, so it must change together with kMaxSceneNumber.
constexpr const char* kSceneNumberRange = "from -1000000 to 1000000";
// Entities nested deeper than this (children, or templates instancing templates) are refused.
constexpr int kMaxEntityDepth = 64;

// J must be a number, as get throws on other kinds; the callers test is_number first. Both limits
// are included: 1000000 passes, 1000000.5 does not.
bool InSceneRange(const Json& j) {
    const double v = j.get<double>();
    return v >= -kMaxSceneNumber && v <= kMaxSceneNumber;
}

// Reads a number of the scene range; false when J is not one.
bool ReadNumber(const Json& j, float& out) {
    // OUT is written only on success, so a field that is read directly keeps its default after a
    // bad value.
    if (!j.is_number() || !InSceneRange(j)) return false;
    out = static_cast<float>(j.get<double>());
    return true;
}

// True when J holds a number outside the scene range, anywhere in an array or object.
bool OutOfRange(const Json& j) {
    if (j.is_number()) return !InSceneRange(j);
    if (j.is_array() || j.is_object()) {
        for (const auto& v : j) {
            if (v.is_number() && !InSceneRange(v)) return true;
        }
    }
    return false;
}

// Reads a vector given as [1, 2] or {"x": 1, "y": 2} into OUT, which must have room for maxCount
// floats. Components that are not given keep what the caller put there, which is how defaults such
// as a z of 0 arise. OUT may be partly overwritten when the answer is false, so callers read into
// a scratch array.
bool ReadNumbers(const Json& j, std::size_t minCount, std::size_t maxCount, float* out) {
    if (j.is_array()) {
        if (j.size() < minCount || j.size() > maxCount) return false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!ReadNumber(j[i], out[i])) return false;
        }
        return true;
    }
    if (j.is_object()) {
        const char* names[] = {"x", "y", "z", "w"};
        std::size_t count = 0;
        for (std::size_t i = 0; i < maxCount; ++i) {
            if (j.contains(names[i])) {
                if (!ReadNumber(j[names[i]], out[i])) return false;
                ++count;
            }
        }
        // Comparing with the object's size refuses keys outside the first maxCount names: {"x": 1,
        // "y": 2, "w": 3} read with a maximum of 3 counts two of its three keys and fails. The
        // components need not be neighbours: {"x": 1, "z": 2} passes with a minimum of 2 and
        // leaves y at its default.
        return count >= minCount && count == j.size();
    }
    return false;
}

// Templates being built now, outermost first: a template met again includes itself.
std::vector<std::string>& TemplatesBuilding() {
    // One list serves the whole process, since a nested template is built by a separate
    // SceneLoader and the chain has to be seen across them.
    static std::vector<std::string> building;
    return building;
}
int& EntityDepth() {
    // Shared across nested loaders too, so that levels of children and of templates add up in one
    // count.
    static int depth = 0;
    return depth;
}

// Counts one level of entity nesting for as long as it lives.
struct DepthGuard {
    DepthGuard() { ++EntityDepth(); }
    ~DepthGuard() { --EntityDepth(); }
    // A copy would run the destructor twice for one increment.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Marks a template as being built for as long as it lives.
struct TemplateGuard {
    explicit TemplateGuard(const std::string& name) { TemplatesBuilding().push_back(name); }
    // The guards are locals that end in reverse order of creation, so the last name is the one
    // this guard pushed.
    ~TemplateGuard() { TemplatesBuilding().pop_back(); }
    TemplateGuard(const TemplateGuard&) = delete;
    TemplateGuard& operator=(const TemplateGuard&) = delete;
};

// Reads "#RRGGBB" or "#RRGGBBAA"; without the last pair alpha stays 255, which is opaque.
// "#FF8000" gives 255, 128, 0, 255 and so about (1, 0.502, 0, 1). C is assigned only after the
// pairs have parsed, so a failed read leaves it as it was.
bool ParseHexColour(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        char* end = nullptr;
        const std::string byte = s.substr(1 + i * 2, 2);
        v[i] = static_cast<unsigned>(std::strtoul(byte.c_str(), &end, 16));
        // strtoul leaves end at the first character it could not use; if that is not the
        // terminator, the pair was bad, as in "G0".
        if (end == nullptr || *end != '\0') return false;
    }
    c = {static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f,
         static_cast<float>(v[2]) / 255.0f, static_cast<float>(v[3]) / 255.0f};
    return true;
}

}  // namespace

// Reads declared fields from one JSON object (or, for array elements, one JSON value). With a
// tape, it also notes each value it gave, by visit, for a plan to give again.
class JsonFieldReader final : public FieldVisitor {
  public:
    using Tape = TemplatePlan::FieldTape;
    using Kind = TemplatePlan::FieldValue::Kind;

    // Works in two modes. With OBJECT, fields are looked up in it by name; with ELEMENT and a null
    // OBJECT, a field visited under an empty name reads that one value. OBJECT, ELEMENT and TAPE
    // are held as bare pointers and must outlive the reader.
    JsonFieldReader(SceneLoader& loader, const Json* object, std::string path, Tape* tape,
                    const Json* element = nullptr)
        : loader_(loader),
          object_(object),
          path_(std::move(path)),
          element_(element),
          tape_(tape) {}

    void Bool(std::string_view name, bool& value) override {
        // The visit number advances even when the key is absent, so it gives the field's place in
        // the order of VisitFields. A tape entry can then be matched to its field by that order
        // alone.
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) {
            if (j->is_boolean()) {
                value = j->get<bool>();
                if (auto* v = Record(visit, Kind::Bool)) v->flag = value;
            } else {
                Expected(p, "true or false", *j);
            }
        }
    }
    void Int(std::string_view name, int& value) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) ReadInt(visit, *j, p, value);
    }
    // Accepts either a name or the number behind it. Names must match exactly, case included; a
    // text that matches none leaves the value alone and the error lists the choices.
    void NamedInt(std::string_view name, int& value, std::span<const EnumName> names) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        const Json* j = Lookup(name, p);
        if (j == nullptr) return;
        if (!j->is_string()) {
            ReadInt(visit, *j, p, value);  // older files give the number
            return;
        }
        const std::string given = j->get<std::string>();
        for (const EnumName& n : names) {
            if (n.name == given) {
                value = n.value;
                if (auto* v = Record(visit, Kind::Int)) v->number = value;
                return;
            }
        }
        std::string expected = "one of";
        for (const EnumName& n : names) {
            // Comparing addresses spots the first entry, which gets no comma before it: one of
            // "a", "b".
            expected +=
                std::string(&n == names.data() ? " \"" : ", \"") + std::string(n.name) + "\"";
        }
        Expected(p, expected + " (or its number)", *j);
    }
    void Float(std::string_view name, float& value) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) {
            // The kind is tested apart from the range, so 2000000 is reported as out of range and
            // not as something other than a number.
            if (!j->is_number()) {
                Expected(p, "a number", *j);
            } else if (!ReadNumber(*j, value)) {
                OutOfSceneRange(p);
            } else if (auto* v = Record(visit, Kind::Float)) {
                v->real = value;
            }
        }
    }
    void String(std::string_view name, std::string& value) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) {
            if (j->is_string()) {
                value = j->get<std::string>();
                if (auto* v = Record(visit, Kind::String)) v->text = value;
            } else {
                Expected(p, "a string", *j);
            }
        }
    }
    void Vector2(std::string_view name, Vec2& value) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) {
            float v[2] = {0, 0};
            if (ReadNumbers(*j, 2, 2, v)) {
                value = {v[0], v[1]};
                // The tape keeps two-component values in the three-component slot, with z as 0.
                if (auto* r = Record(visit, Kind::Vector2)) r->vec = {value.x, value.y, 0.0f};
            } else if (OutOfRange(*j)) {
                // [2000000, 0] ends here, while [1, 2, 3] has its numbers in range but the wrong
                // count and gets the message about the shape.
                OutOfSceneRange(p);
            } else {
                Expected(p, "[x, y]", *j);
            }
        }
    }
    void Vector3(std::string_view name, Vec3& value) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) {
            float v[3] = {0, 0, 0};
            // Two numbers are enough: [1, 2] leaves v[2] at 0, so z becomes 0.
            if (ReadNumbers(*j, 2, 3, v)) {
                value = {v[0], v[1], v[2]};
                if (auto* r = Record(visit, Kind::Vector3)) r->vec = value;
            } else if (OutOfRange(*j)) {
                OutOfSceneRange(p);
            } else {
                Expected(p, "[x, y] or [x, y, z]", *j);
            }
        }
    }
    void Colour(std::string_view name, Color& value) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        if (const Json* j = Lookup(name, p)) {
            // The default alpha of 1 makes [1, 0, 0] an opaque red.
            float v[4] = {1, 1, 1, 1};
            bool read = false;
            if (j->is_string()) {
                read = ParseHexColour(j->get<std::string>(), value);
                if (!read) Expected(p, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", *j);
            } else if (j->is_array() && ReadNumbers(*j, 3, 4, v)) {
                value = {v[0], v[1], v[2], v[3]};
                read = true;
            } else if (OutOfRange(*j)) {
                OutOfSceneRange(p);
            } else {
                Expected(p, "a colour [r, g, b, a] or \"#RRGGBB\"", *j);
            }
            // Both spellings end as the same four floats, so one record serves either.
            if (read) {
                if (auto* r = Record(visit, Kind::Colour)) r->colour = value;
            }
        }
    }
    // A reference is only queued here, because its target may stand later in the file;
    // ResolveReferences assigns the slot once the ids are known. A null is settled at once. The
    // JSON object must hold exactly one key, "ref" or "object".
    void Ref(std::string_view name, const RefSlot& slot) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        const Json* j = Lookup(name, p);
        if (j == nullptr) return;
        if (j->is_null()) {
            slot.assign(nullptr);
            Record(visit, Kind::NoRef);
        } else if (j->is_object() && j->size() == 1 && j->contains("ref") &&
                   (*j)["ref"].is_string()) {
            int planRef = -1;
            // A tape exists only where the loader has a plan, since ReadFields takes the tape from
            // it, so plan_ needs no test here. The number ties the tape entry to the target that
            // ResolveReferences finds; it stays -1 when nothing is recorded.
            if (auto* r = Record(visit, Kind::Ref)) planRef = r->number = loader_.plan_->NewRef();
            loader_.refs_.push_back({slot, (*j)["ref"].get<std::string>(), 0, p, planRef});
        } else if (j->is_object() && j->size() == 1 && j->contains("object") &&
                   (*j)["object"].is_number_unsigned()) {
            // An object outside the tree may be gone by the next build: nothing to replay.
            if (loader_.plan_ != nullptr) loader_.plan_->Refuse();
            // JsonFieldWriter writes this form for a target outside the written tree. The non-zero
            // number tells ResolveReferences to search by instance id.
            loader_.refs_.push_back({slot, "", (*j)["object"].get<std::uint64_t>(), p});
        } else {
            Expected(p, "a reference {\"ref\": \"id\"} or null", *j);
        }
    }
    void Asset(std::string_view name, const AssetSlot& slot) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        const Json* j = Lookup(name, p);
        if (j == nullptr) return;
        if (j->is_null()) {
            slot.name->clear();
            slot.assign(nullptr);
            Record(visit, Kind::NoAsset);
            return;
        }
        if (!j->is_string()) {
            Expected(p, std::string("the name of a ") + Assets::KindOf(slot.type), *j);
            return;
        }
        *slot.name = j->get<std::string>();
        std::string error;
        auto asset = Assets::Load(slot.type, *slot.name, error);
        // A kind of asset without a loader is no error: the slot keeps the name alone and the tape
        // notes a false flag. The error text is compared literally, so it must stay equal to the
        // one Assets::Load reports.
        if (asset) {
            slot.assign(asset);
        } else if (error != "no loader for this kind of asset") {
            loader_.Fail(p, std::string("missing ") + Assets::KindOf(slot.type) + " '" +
                                *slot.name + "' (" + error + ")");
        }
        if (auto* r = Record(visit, Kind::Asset)) {
            r->text = *slot.name;
            // Taken before the next line moves the pointer away.
            r->flag = asset != nullptr;
            r->asset = std::move(asset);
        }
    }
    void Array(std::string_view name, const ArraySlot& slot) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        const Json* j = Lookup(name, p);
        if (j == nullptr) return;
        if (!j->is_array()) {
            Expected(p, "an array", *j);
            return;
        }
        // The slot is sized first, so that each element exists before it is visited.
        slot.resize(j->size());
        auto* r = Record(visit, Kind::Array);
        if (r != nullptr) {
            r->number = static_cast<int>(j->size());
            // Sized once before the loop, because each element reader keeps a pointer into this
            // list.
            r->nested.resize(j->size());
        }
        for (std::size_t i = 0; i < j->size(); ++i) {
            // The element reader gets a value but no object, a visit count of its own that starts
            // at 0, and a path that ends in the index, such as
            // "/entity/behaviours/0/fields/points/2".
            JsonFieldReader element(loader_, nullptr, JsonPath(p, std::to_string(i)),
                                    r != nullptr ? &r->nested[i] : nullptr, &(*j)[i]);
            slot.element(element, i);
        }
    }
    void Struct(std::string_view name, const StructSlot& slot) override {
        const std::uint32_t visit = visit_++;
        std::string p;
        const Json* j = Lookup(name, p);
        if (j == nullptr) return;
        if (!j->is_object()) {
            Expected(p, "an object", *j);
            return;
        }
        auto* r = Record(visit, Kind::Struct);
        if (r != nullptr) r->nested.resize(1);
        // The record is read by a reader of its own, with its own visit count and list of declared
        // names. The outer reader knows only the name of the record, so the keys inside must be
        // checked by the inner one.
        JsonFieldReader inner(loader_, j, p, r != nullptr ? &r->nested.front() : nullptr);
        slot.visit(inner);
        inner.CheckUnknown("this record");
    }

    // Every key that no declared field read is an error: a typo must not pass silently.
    void CheckUnknown(const std::string& owner) {
        // A reader of an array element has no keys to check. Otherwise this must run after the
        // fields were visited, because Lookup builds the list of declared names as it goes.
        if (object_ == nullptr) return;
        for (auto it = object_->begin(); it != object_->end(); ++it) {
            if (IsComment(it.key()) || Declared(it.key())) continue;
            std::string known;
            for (const auto& d : declared_) {
                if (!known.empty()) known += ", ";
                known += d;
            }
            loader_.Fail(JsonPath(path_, it.key()), "unknown field of " + owner + " (known: " +
                                                        (known.empty() ? "none" : known) + ")");
        }
    }

  private:
    // Finds the value of a field and sets PATH to where it stands, or answers null and leaves PATH
    // alone when the key is absent. An empty name stands for the reader's single array element.
    const Json* Lookup(std::string_view name, std::string& path) {
        if (name.empty()) {
            path = path_;
            return element_;
        }
        // Declared before the search, so that a valid field the file leaves out still appears in
        // the "known" list of an error.
        if (!Declared(name)) declared_.emplace_back(name);
        if (object_ == nullptr) return nullptr;
        const auto it = object_->find(name);
        if (it == object_->end()) return nullptr;
        path = JsonPath(path_, name);
        return &*it;
    }
    void ReadInt(std::uint32_t visit, const Json& j, const std::string& p, int& value) {
        // A whole number written as 3.0 is an integer too.
        const bool whole = j.is_number_integer() ||
                           (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
        // 3.5 fails here as no integer. The limits below are compared as doubles, which hold each
        // 32-bit int exactly, and before the cast, which is undefined for values outside them:
        // 2147483647 passes, 2147483648 does not.
        if (!whole) {
            Expected(p, "an integer", j);
        } else if (j.get<double>() < INT_MIN || j.get<double>() > INT_MAX) {
            loader_.Fail(p, "expected an integer from " + std::to_string(INT_MIN) + " to " +
                                std::to_string(INT_MAX));
        } else {
            value = static_cast<int>(j.get<double>());
            if (auto* v = Record(visit, Kind::Int)) v->number = value;
        }
    }
    // A new value of the tape for this visit, or none when not recording.
    TemplatePlan::FieldValue* Record(std::uint32_t visit, Kind kind) {
        // The caller should finish with the entry before another is added to the same tape. Array
        // and Struct hold theirs while nested readers run, which works because those write to the
        // nested tapes.
        if (tape_ == nullptr) return nullptr;
        auto& v = tape_->values.emplace_back();
        v.visit = visit;
        v.kind = kind;
        return &v;
    }
    void OutOfSceneRange(const std::string& path) {
        loader_.Fail(path, std::string("expected numbers ") + kSceneNumberRange);
    }
    void Expected(const std::string& path, const std::string& what, const Json& got) {
        loader_.Fail(path, "expected " + what + ", got " + KindName(got));
    }

    SceneLoader& loader_;
    const Json* object_;
    std::string path_;
    const Json* element_;
    Tape* tape_;
    std::uint32_t visit_ = 0;
    // The fields a behaviour has are few: a list searched in order of declaration is
    // cheaper than a tree of them, and gives the order for the message.
    bool Declared(std::string_view name) const {
        return std::find(declared_.begin(), declared_.end(), name) != declared_.end();
    }
    std::vector<std::string> declared_;
};

// Keeps the first failure and drops later ones, so reading can go on after an error without losing
// its cause. A template root with a bad name reads "FILE: /entity/name: expected a string".
void SceneLoader::Fail(const std::string& path, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + (path.empty() ? "/" : path) + ": " + what;
}

// Entities and behaviours share one set of ids per loader, and on a duplicate the first owner
// keeps the id. The pointer stored does not own; it stays valid when the owning pointer is moved,
// since the object itself stays in place.
void SceneLoader::AddId(const std::string& id, Object* object, const std::string& path) {
    if (!ids_.emplace(id, object).second) Fail(path + "/id", "duplicate id '" + id + "'");
}

// Applies the keys in file order. A key that is absent leaves its part of the transform alone, so
// an instance or override can move an entity without touching its scale. Each value that is set is
// also given to the plan.
void SceneLoader::ReadTransform(Entity& e, const Json& j, const std::string& path) {
    if (!j.is_object()) {
        Fail(path, std::string("expected an object, got ") + KindName(j));
        return;
    }
    Transform& t = e.transform();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string p = JsonPath(path, key);
        const Json& v = it.value();
        float n[3] = {0, 0, 0};
        // Tested before the key is looked at, so that the plain-number branches below can cast
        // without a range check of their own.
        if (OutOfRange(v)) {
            Fail(p, std::string("expected numbers ") + kSceneNumberRange);
            continue;
        }
        if (key == "position") {
            if (!ReadNumbers(v, 2, 3, n)) {
                Fail(p, std::string("expected [x, y] or [x, y, z], got ") + KindName(v));
                continue;
            }
            t.SetLocalPosition({n[0], n[1], n[2]});
            if (plan_ != nullptr) plan_->Position(e, {n[0], n[1], n[2]});
        } else if (key == "rotation") {
            // One number is a turn about z: 90 becomes (0, 0, 90). Otherwise all three angles are
            // needed, as an array; unlike position and scale, rotation takes neither two numbers
            // nor an object with x, y and z.
            if (v.is_number()) {
                t.SetLocalEulerAngles({0, 0, static_cast<float>(v.get<double>())});
                if (plan_ != nullptr)
                    plan_->Rotation(e, {0, 0, static_cast<float>(v.get<double>())});
            } else if (v.is_array() && v.size() == 3 && ReadNumbers(v, 3, 3, n)) {
                t.SetLocalEulerAngles({n[0], n[1], n[2]});
                if (plan_ != nullptr) plan_->Rotation(e, {n[0], n[1], n[2]});
            } else {
                Fail(p, std::string("expected degrees or [x, y, z], got ") + KindName(v));
            }
        } else if (key == "scale") {
            if (v.is_number()) {
                const auto s = static_cast<float>(v.get<double>());
                t.SetLocalScale({s, s, s});
                if (plan_ != nullptr) plan_->Scale(e, {s, s, s});
            } else {
                // z defaults to 1 here, not 0, so [2, 3] becomes (2, 3, 1) and does not flatten
                // the entity.
                n[2] = 1.0f;
                if (!ReadNumbers(v, 2, 3, n)) {
                    Fail(p,
                         std::string("expected a number, [x, y] or [x, y, z], got ") + KindName(v));
                    continue;
                }
                t.SetLocalScale({n[0], n[1], n[2]});
                if (plan_ != nullptr) plan_->Scale(e, {n[0], n[1], n[2]});
            }
        } else if (!IsComment(key)) {
            Fail(p, "unknown transform key (known: position, rotation, scale)");
        }
    }
}

// Creates a behaviour by its registered type name, sets its enabled flag, id and fields, and
// attaches it last, so the entity receives it fully read. A missing or unknown type ends the work
// with an error. A bad key, flag, id or field is noted too, but the behaviour is still attached.
void SceneLoader::ReadBehaviour(Entity& e, const Json& j, const std::string& path) {
    if (!j.is_object()) {
        Fail(path, std::string("expected a behaviour object, got ") + KindName(j));
        return;
    }
    if (!j.contains("type") || !j["type"].is_string()) {
        Fail(path + "/type", "expected the behaviour's type name");
        return;
    }
    const std::string type = j["type"].get<std::string>();
    const TypeRegistry::Factory* factory = TypeRegistry::Find(type);
    // A name that is not registered and a factory that yields nothing both end in the error below.
    auto behaviour = factory != nullptr ? (*factory)() : nullptr;
    if (!behaviour) {
        Fail(path + "/type", "unknown behaviour type '" + type + "'");
        return;
    }
    if (plan_ != nullptr) plan_->NewBehaviour(*behaviour, *factory);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "id" || key == "enabled" || key == "fields" || IsComment(key))
            continue;
        Fail(JsonPath(path, key), "unknown behaviour key (known: type, id, enabled, fields)");
    }
    if (j.contains("enabled")) {
        if (!j["enabled"].is_boolean()) {
            Fail(path + "/enabled", "expected true or false");
        } else {
            behaviour->SetEnabled(j["enabled"].get<bool>());
            if (plan_ != nullptr) plan_->Enabled(*behaviour, j["enabled"].get<bool>());
        }
    }
    if (j.contains("id")) {
        if (!j["id"].is_string()) {
            Fail(path + "/id", "expected a string");
        } else {
            AddId(j["id"].get<std::string>(), behaviour.get(), path);
        }
    }
    // Without a "fields" object the behaviour is still visited, against this empty one, so its
    // defaults stay and the plan gets a tape all the same.
    static const Json kEmpty = Json::object();
    const Json* fields = &kEmpty;
    if (j.contains("fields")) {
        if (!j["fields"].is_object()) {
            Fail(path + "/fields", std::string("expected an object, got ") + KindName(j["fields"]));
        } else {
            fields = &j["fields"];
        }
    }
    ReadFields(*behaviour, *fields, path + "/fields");
    // The plan is told first, while the local pointer still holds the behaviour; the next line
    // moves it away.
    if (plan_ != nullptr) plan_->Attach(e, *behaviour);
    e.Attach(std::move(behaviour));
}

// Serves new behaviours and overrides alike. VisitFields drives the reader through the declared
// fields, and CheckUnknown has to follow it, as the declared names are known only then.
void SceneLoader::ReadFields(Behaviour& b, const Json& fields, const std::string& path) {
    JsonFieldReader reader(*this, &fields, path, plan_ != nullptr ? &plan_->Fields(b) : nullptr);
    b.VisitFields(reader);
    reader.CheckUnknown(b.TypeName());
}

// Reads the keys that plain entities, template instances and overrides have in common. Absent keys
// change nothing, so an instance keeps the name, tag, active flag and transform its template gave
// it.
void SceneLoader::ReadEntityBasics(Entity& e, const Json& j, const std::string& path) {
    if (j.contains("name")) {
        if (j["name"].is_string()) {
            e.SetName(j["name"].get<std::string>());
            if (plan_ != nullptr) plan_->Name(e, e.name());
        } else {
            Fail(path + "/name", "expected a string");
        }
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) {
            e.SetTag(j["tag"].get<std::string>());
            if (plan_ != nullptr) plan_->Tag(e, e.tag());
        } else {
            Fail(path + "/tag", "expected a string");
        }
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) {
            e.SetActive(j["active"].get<bool>());
            if (plan_ != nullptr) plan_->Active(e, j["active"].get<bool>());
        } else {
            Fail(path + "/active", "expected true or false");
        }
    }
    if (j.contains("transform")) ReadTransform(e, j["transform"], path + "/transform");
}

// Builds one entity with its behaviours and children, or an instance of a template. A child is
// complete before it joins its parent. A null answer comes with a recorded error, but so may a
// non-null one, so the result alone does not tell success.
std::unique_ptr<Entity> SceneLoader::BuildEntity(const Json& j, const std::string& path) {
    const DepthGuard depth;
    // The guard has already counted this level, so level 64 passes and level 65 is refused. A
    // template instance takes two levels: one for the entry that names the template and one for
    // the template's root, read by the nested call.
    if (EntityDepth() > kMaxEntityDepth) {
        Fail(path, "entities nested deeper than " + std::to_string(kMaxEntityDepth) +
                       " levels (children and templates together)");
        return nullptr;
    }
    if (!j.is_object()) {
        Fail(path, std::string("expected an entity object, got ") + KindName(j));
        return nullptr;
    }
    std::unique_ptr<Entity> e;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            Fail(path + "/template", "expected a template name");
            return nullptr;
        }
        const std::string name = j["template"].get<std::string>();
        auto& building = TemplatesBuilding();
        if (std::find(building.begin(), building.end(), name) != building.end()) {
            std::string chain;
            // The chain starts at the earlier use of the same name: if X, A and B are being built
            // and A is met again, the message says "A -> B -> A".
            for (auto it = std::find(building.begin(), building.end(), name); it != building.end();
                 ++it) {
                chain += *it + " -> ";
            }
            Fail(path + "/template",
                 "template '" + name + "' includes itself (" + chain + name + ")");
            return nullptr;
        }
        // The shared pointer is held until this branch ends, because the nested loader reads
        // tmpl->root by reference.
        std::string error;
        auto tmpl =
            std::static_pointer_cast<const Template>(Assets::Load(typeid(Template), name, error));
        if (!tmpl) {
            Fail(path + "/template", "missing template '" + name + "' (" + error + ")");
            return nullptr;
        }
        // A template keeps its own ids: build it with a loader of its own.
        const TemplateGuard guard(name);
        SceneLoader inner(Assets::PathOf(tmpl->file));
        // Passing the plan on records a template within a template into the outermost plan.
        inner.plan_ = plan_;
        e = inner.BuildEntity(tmpl->root, "/entity");
        // Settled before the overrides are applied, so references inside the template resolve
        // among its own ids first and an overriding reference then replaces the result.
        if (e) inner.ResolveReferences();
        if (!inner.ok()) {
            // The message names the template's file first and then the place that asked for it.
            // The entity returned here may be null or only partly built.
            if (error_.empty())
                error_ = inner.error_ + " (instanced at " + file_ + ": " + path + ")";
            return e;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "template" || key == "name" || key == "active" || key == "transform" ||
                key == "id" || key == "tag" || key == "overrides" || IsComment(key)) {
                continue;
            }
            Fail(JsonPath(path, key),
                 "unknown key of a template instance (known: template, id, name, tag, active, "
                 "transform, overrides)");
        }
        if (j.contains("overrides")) {
            // Overrides come before the instance's own keys, which ReadEntityBasics reads further
            // down. Where both set the root's name or transform, the instance's own key wins.
            ApplyOverrides(name, inner.ids_, j["overrides"], path + "/overrides");
        }
    } else {
        // This name stands unless a "name" key replaces it.
        e = std::make_unique<Entity>("Entity");
        if (plan_ != nullptr) plan_->NewEntity(*e);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "id" || key == "name" || key == "tag" || key == "active" ||
                key == "transform" || key == "behaviours" || key == "children" || IsComment(key)) {
                continue;
            }
            Fail(JsonPath(path, key),
                 "unknown entity key (known: id, name, tag, active, transform, behaviours, "
                 "children, template)");
        }
    }
    // The entity is not null here, since the paths that yield null have returned. For a template
    // instance the id names the template's root within the outer file; ids inside the template are
    // not added to the outer file's.
    if (j.contains("id")) {
        if (j["id"].is_string()) {
            AddId(j["id"].get<std::string>(), e.get(), path);
        } else {
            Fail(path + "/id", "expected a string");
        }
    }
    ReadEntityBasics(*e, j, path);
    // On a template instance these keys have been reported as unknown above.
    if (j.contains("behaviours") && !j.contains("template")) {
        const Json& list = j["behaviours"];
        if (!list.is_array()) {
            Fail(path + "/behaviours", "expected an array");
        } else {
            for (std::size_t i = 0; i < list.size(); ++i) {
                ReadBehaviour(*e, list[i], path + "/behaviours/" + std::to_string(i));
            }
        }
    }
    if (j.contains("children") && !j.contains("template")) {
        const Json& list = j["children"];
        if (!list.is_array()) {
            Fail(path + "/children", "expected an array");
        } else {
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto child = BuildEntity(list[i], path + "/children/" + std::to_string(i));
                // The failure is already recorded; the remaining siblings are still read.
                if (!child) continue;
                // The plan has to be told before the child's pointer is moved.
                if (plan_ != nullptr) plan_->AdoptChild(*e, *child);
                AdoptChild(*e, std::move(child));
            }
        }
    }
    return e;
}

void SceneLoader::AdoptChild(Entity& parent, std::unique_ptr<Entity> child) {
    // The parent owns the child, and the child holds a bare pointer back. This pointer is taken
    // first because CHILD is empty after the move below.
    Entity* raw = child.get();
    raw->parent_ = &parent;
    raw->transform_.TouchScale();
    parent.children_.push_back(std::move(child));
    Entity::TouchTree();
}

// Builds an instance by replaying the cached plan if there is a current one, and from the JSON
// otherwise. The JSON route records a plan on the way when the template is marked reusable, so
// that a later call can skip the reading. ERROR is written only on failure, and a partly built
// entity may come back with it, so callers should look at ERROR and not just at the pointer.
std::unique_ptr<Entity> SceneLoader::BuildInstance(const Template& tmpl, std::string& error) {
    TemplatePlanCache& cache = tmpl.compiled;
    if (cache.plan && cache.generation == Assets::CacheGeneration()) {
        try {
            return cache.plan->Build();
        } catch (const std::exception& ex) {
            // This loader reads nothing; it only words the message in the usual form, with file
            // and path.
            SceneLoader loader(Assets::PathOf(tmpl.file));
            loader.Fail("/entity", std::string("cannot be built: ") + ex.what());
            error = loader.error();
            return nullptr;
        }
    }
    // Assets loaded for an older plan may have been dropped with the cache: record anew.
    cache.plan.reset();
    std::shared_ptr<TemplatePlan> plan;
    // With no plan the build below runs the same way, only unrecorded.
    if (cache.reusable) plan = std::make_shared<TemplatePlan>();
    SceneLoader loader(Assets::PathOf(tmpl.file));
    loader.plan_ = plan.get();
    std::unique_ptr<Entity> e;
    try {
        e = loader.BuildEntity(tmpl.root, "/entity");
        if (e) loader.ResolveReferences();
    } catch (const std::exception& ex) {
        // An exception while reading becomes an ordinary error; if an earlier failure was
        // recorded, that one is kept.
        loader.Fail("/entity", std::string("cannot be built: ") + ex.what());
    }
    if (!loader.ok() || !e) {
        error = loader.error();
        return e;
    }
    // A plan is kept only after a build without errors. One that was refused, as happens for a
    // reference to an object outside the tree, is dropped while the entity itself is still
    // returned, and the next call reads the JSON again.
    if (plan && !plan->refused()) {
        plan->Finish();
        cache.plan = std::move(plan);
        // Stored beside the plan, so that a later change of the generation fails the test at the
        // top and leads to a new recording.
        cache.generation = Assets::CacheGeneration();
    }
    return e;
}

// Applies the "overrides" of one instance through a loader whose ids_ is a copy of the template's,
// so an id there means a part of this instance. The references wait until the entries have all
// been read. An error is passed on unchanged, because it already names this file.
void SceneLoader::ApplyOverrides(const std::string& templateName,
                                 const std::map<std::string, Object*>& ids, const Json& j,
                                 const std::string& path) {
    if (!j.is_object()) {
        Fail(path, std::string("expected an object keyed by entity ids, got ") + KindName(j));
        return;
    }
    // Errors name this file; references resolve among the ids of the instance.
    SceneLoader scope(file_);
    scope.plan_ = plan_;
    scope.ids_ = ids;
    scope.idScope_ = "this instance of template '" + templateName + "'";
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!IsComment(it.key())) scope.OverrideEntity(templateName, it.key(), it.value(), path);
    }
    scope.ResolveReferences();
    if (!scope.ok() && error_.empty()) error_ = scope.error_;
}

// The key must be the id of an entity; an id that belongs to a behaviour fails the cast and is
// reported like an unknown one. An override changes what the template built and cannot add
// behaviours, children or ids.
void SceneLoader::OverrideEntity(const std::string& templateName, const std::string& id,
                                 const Json& j, const std::string& overridesPath) {
    const std::string path = JsonPath(overridesPath, id);
    auto found = ids_.find(id);
    auto* entity = found == ids_.end() ? nullptr : dynamic_cast<Entity*>(found->second);
    if (entity == nullptr) {
        Fail(path, "no entity with id '" + id + "' in template '" + templateName + "'");
        return;
    }
    if (!j.is_object()) {
        Fail(path, std::string("expected an object, got ") + KindName(j));
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "tag" || key == "active" || key == "transform" ||
            key == "behaviours" || IsComment(key)) {
            continue;
        }
        Fail(JsonPath(path, key),
             "unknown key of an entity override (known: name, tag, active, transform, "
             "behaviours)");
    }
    ReadEntityBasics(*entity, j, path);
    if (j.contains("behaviours"))
        OverrideBehaviours(*entity, j["behaviours"], path + "/behaviours");
}

// Each value is the bare set of fields, without the "type" and "fields" keys that create a
// behaviour, as in {"Mover": {"speed": 3}}. Fields that are not named keep the values the template
// gave them.
void SceneLoader::OverrideBehaviours(Entity& e, const Json& behaviours, const std::string& bpath) {
    if (!behaviours.is_object()) {
        Fail(bpath, std::string("expected an object keyed by behaviour type or id, got ") +
                        KindName(behaviours));
        return;
    }
    for (auto it = behaviours.begin(); it != behaviours.end(); ++it) {
        if (IsComment(it.key())) continue;
        const std::string p = JsonPath(bpath, it.key());
        if (Behaviour* b = FindOverridden(e, it.key(), p)) {
            if (it.value().is_object()) {
                ReadFields(*b, it.value(), p);
            } else {
                Fail(p, std::string("expected an object of fields, got ") + KindName(it.value()));
            }
        }
    }
}

// A null answer comes with a recorded error, so the caller can simply skip the entry.
Behaviour* SceneLoader::FindOverridden(Entity& e, const std::string& key, const std::string& path) {
    // A behaviour id of this entity first, then its one behaviour of that type.
    if (auto it = ids_.find(key); it != ids_.end()) {
        // The id has to belong to a behaviour of this very entity; if its owner is elsewhere, the
        // search goes on by type name.
        for (auto& b : e.behaviours()) {
            if (b.get() == it->second) return b.get();
        }
    }
    Behaviour* match = nullptr;
    std::string has;
    for (auto& b : e.behaviours()) {
        // Collected for the message only, which then ends in a list such as "has: Mover, Health".
        if (!has.empty()) has += ", ";
        has += b->TypeName();
        if (key != b->TypeName()) continue;
        // The loop runs on past the first match, because a second one makes the type name
        // ambiguous.
        if (match != nullptr) {
            Fail(path, "this entity has more than one " + key +
                           ": name the one meant by its behaviour id");
            return nullptr;
        }
        match = b.get();
    }
    if (match == nullptr) {
        Fail(path, "this entity has no behaviour of type or id '" + key +
                       "' (has: " + (has.empty() ? "none" : has) + ")");
    }
    return match;
}

// Settles the queued references, and so must run after the tree is built. A non-zero objectId is
// searched among live objects, anything else by its text id in ids_. A slot refuses a target of
// the wrong type by answering false, which leads to the fallback below or to an error. One bad
// reference does not stop the others.
bool SceneLoader::ResolveReferences() {
    std::vector<std::pair<int, const Object*>> resolved;  // for the plan: what each ref became
    auto note = [&](const PendingRef& r, const Object* target) {
        // The number -1 marks a reference that has no tape entry.
        if (plan_ != nullptr && r.planRef >= 0) resolved.emplace_back(r.planRef, target);
    };
    for (auto& r : refs_) {
        Object* target = nullptr;
        if (r.objectId != 0) {
            target = Object::FindById(r.objectId);
            if (target == nullptr) {
                r.slot.assign(nullptr);  // the outside object is gone: the clone reads none too
                continue;
            }
        } else {
            auto it = ids_.find(r.id);
            if (it == ids_.end()) {
                Fail(r.path, "no entity or behaviour with id '" + r.id + "' in " + idScope_);
                continue;
            }
            target = it->second;
        }
        if (r.slot.assign(target)) {
            note(r, target);
            continue;
        }
        // An entity given where a behaviour is wanted: take its first behaviour of that type.
        bool assigned = false;
        if (auto* entity = dynamic_cast<Entity*>(target)) {
            for (auto& b : entity->behaviours()) {
                if (r.slot.assign(b.get())) {
                    // The plan must note the behaviour that was taken, not the entity the file
                    // named.
                    note(r, b.get());
                    assigned = true;
                    break;
                }
            }
        }
        if (!assigned) {
            // A reference by instance id has no text id, so the message shows its number.
            Fail(r.path, "'" + (r.id.empty() ? std::to_string(r.objectId) : r.id) +
                             "' is not (and has no) " + Demangle(r.slot.expected));
        }
    }
    // Emptied so that a further call does not assign the same slots again.
    refs_.clear();
    // Each loader hands over its own references, so those of a template, of its overrides and of
    // the outer file reach the plan in separate calls.
    if (plan_ != nullptr) plan_->Resolved(resolved);
    return ok();
}

// ---------------------------------------------------------------- writing

namespace {

// Writes the visited fields in the shapes JsonFieldReader takes, with a nested writer for each
// array element and record.
class JsonFieldWriter final : public FieldVisitor {
  public:
    // Both arguments are held by reference and must outlive the writer. OUT collects named fields
    // as members, or is replaced whole when a field has an empty name.
    JsonFieldWriter(const std::map<const Object*, std::string>& ids, Json& out)
        : ids_(ids), out_(out) {}

    void Bool(std::string_view name, bool& v) override { Put(name, v); }
    void Int(std::string_view name, int& v) override { Put(name, v); }
    void Float(std::string_view name, float& v) override { Put(name, v); }
    void String(std::string_view name, std::string& v) override { Put(name, v); }
    void Vector2(std::string_view name, Vec2& v) override { Put(name, Json::array({v.x, v.y})); }
    void Vector3(std::string_view name, Vec3& v) override {
        Put(name, Json::array({v.x, v.y, v.z}));
    }
    void Colour(std::string_view name, Color& v) override {
        Put(name, Json::array({v.r, v.g, v.b, v.a}));
    }
    // A target in the tree becomes a reference such as {"ref": "e3"}, so a copy built from the
    // JSON points at its own part and not at the original's. Any other target is written by
    // instance id, so the copy points at the same live object.
    void Ref(std::string_view name, const RefSlot& slot) override {
        Object* o = slot.get();
        if (o == nullptr) {
            Put(name, nullptr);
        } else if (auto it = ids_.find(o); it != ids_.end()) {
            Put(name, Json{{"ref", it->second}});
        } else {
            Put(name, Json{{"object", o->InstanceId()}});
        }
    }
    void Asset(std::string_view name, const AssetSlot& slot) override {
        // An empty name and null stand for the same thing; the reader turns null back into an
        // empty name.
        if (slot.name->empty()) {
            Put(name, nullptr);
        } else {
            Put(name, *slot.name);
        }
    }
    void Array(std::string_view name, const ArraySlot& slot) override {
        Json arr = Json::array();
        for (std::size_t i = 0; i < slot.size(); ++i) {
            // Starts as null and is replaced whole when the element is visited under an empty
            // name.
            Json element;
            JsonFieldWriter w(ids_, element);
            slot.element(w, i);
            arr.push_back(std::move(element));
        }
        Put(name, std::move(arr));
    }
    void Struct(std::string_view name, const StructSlot& slot) override {
        Json obj = Json::object();
        JsonFieldWriter w(ids_, obj);
        slot.visit(w);
        Put(name, std::move(obj));
    }

  private:
    void Put(std::string_view name, Json value) {
        // The empty name marks an array element, matching JsonFieldReader::Lookup.
        if (name.empty()) {
            out_ = std::move(value);
        } else {
            out_[std::string(name)] = std::move(value);
        }
    }
    const std::map<const Object*, std::string>& ids_;
    Json& out_;
};

// Numbers entities and behaviours with one running count, the size of the map. The right side of
// the assignment is evaluated before the new key goes in, so the root is e0; if it has two
// behaviours they are b1 and b2, and its first child is e3. The whole tree is numbered before any
// of it is written, since a reference may point forward.
void AssignIds(Entity& e, std::map<const Object*, std::string>& ids) {
    ids[&e] = "e" + std::to_string(ids.size());
    for (auto& b : e.behaviours()) ids[b.get()] = "b" + std::to_string(ids.size());
    for (auto& c : e.children()) AssignIds(*c, ids);
}

// Writes an entity with the keys BuildEntity reads for a plain one. IDS must cover the whole tree,
// since at throws for a missing object. An instance of a template is spelled out in full, with no
// "template" key.
Json WriteTree(Entity& e, const std::map<const Object*, std::string>& ids) {
    Json j = Json::object();
    j["id"] = ids.at(&e);
    j["name"] = e.name();
    j["tag"] = e.tag();
    j["active"] = e.activeSelf();
    const Transform& t = e.transform();
    j["transform"] = Json{
        {"position", Json::array({t.localPosition().x, t.localPosition().y, t.localPosition().z})},
        {"rotation",
         Json::array({t.localEulerAngles().x, t.localEulerAngles().y, t.localEulerAngles().z})},
        {"scale", Json::array({t.localScale().x, t.localScale().y, t.localScale().z})}};
    Json behaviours = Json::array();
    for (auto& b : e.behaviours()) {
        // Behaviours being destroyed are left out, as are such children below, so a copy does not
        // bring them back.
        if (b->IsDestroying()) continue;
        Json fields = Json::object();
        JsonFieldWriter w(ids, fields);
        b->VisitFields(w);
        behaviours.push_back(Json{{"type", b->TypeName()},
                                  {"id", ids.at(b.get())},
                                  {"enabled", b->enabled()},
                                  {"fields", std::move(fields)}});
    }
    j["behaviours"] = std::move(behaviours);
    Json children = Json::array();
    for (auto& c : e.children()) {
        if (!c->IsDestroying()) children.push_back(WriteTree(*c, ids));
    }
    j["children"] = std::move(children);
    return j;
}

}  // namespace

Json SceneLoader::WriteEntity(Entity& root) {
    // These ids are made up for this call alone and are unrelated to those in the file the entity
    // came from.
    std::map<const Object*, std::string> ids;
    AssignIds(root, ids);
    return WriteTree(root, ids);
}

}  // namespace engine
