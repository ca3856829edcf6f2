// The one declaration of a behaviour type's serialised fields and scene-callable operations.
// The scene loader, the cloner and the state dump all walk the same declaration:
//
//   void VisitFields(engine::FieldVisitor& v) override {
//       v.Field("pipeSpeed", pipeSpeed);
//       v.Field("bird", bird);              // Handle<Bird>: a reference within the file
//       v.Field("pairTemplate", pairTemplate); // TemplateRef: a template by name
//   }
//   void VisitOperations(engine::OperationVisitor& v) override {
//       v.Op("Retry", [this] { Retry(); });
//   }
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;

// A named asset (sprite, clip, font, animator controller, template), resolved by the loader.
template <class T>
struct AssetRef {
    std::string name;
    std::shared_ptr<const T> asset;

    const T* get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
    bool operator==(const AssetRef& o) const { return asset == o.asset; }
};

// Type-erased slots that the generic Field() overloads hand to a visitor.
struct RefSlot {
    std::function<Object*()> get;
    std::function<bool(Object*)> assign;  // false when the object is of the wrong type
    const char* expected;                 // the type wanted, for error messages
};
struct AssetSlot {
    std::type_index type;
    std::string* name;
    std::function<void(std::shared_ptr<const void>)> assign;
};
struct ArraySlot {
    std::function<std::size_t()> size;
    std::function<void(std::size_t)> resize;
    std::function<void(FieldVisitor&, std::size_t)> element;  // visits element i as Field("")
};
struct StructSlot {
    std::function<void(FieldVisitor&)> visit;
};

template <class T>
concept VisitableStruct = requires(T& t, FieldVisitor& v) {
    t.VisitFields(v);
};

// One value of an enum as scene files name it ("drawMode": "Sliced").
struct EnumName {
    std::string_view name;
    int value;
};

// An enum whose values scene files may give by name: next to the enum, a function
// `EnumNamesOf(E)` that ADL finds (a hidden friend for an enum inside a class) returns them.
//   inline constexpr engine::EnumName kDrawModeNames[] = {{"Simple", 0}, {"Sliced", 1}};
//   constexpr std::span<const engine::EnumName> EnumNamesOf(SpriteDrawMode) {
//       return kDrawModeNames;
//   }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNamesOf(e) } -> std::convertible_to<std::span<const EnumName>>;
};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void Bool(std::string_view name, bool& value) = 0;
    virtual void Int(std::string_view name, int& value) = 0;
    virtual void Float(std::string_view name, float& value) = 0;
    virtual void String(std::string_view name, std::string& value) = 0;
    virtual void Vector2(std::string_view name, Vec2& value) = 0;
    virtual void Vector3(std::string_view name, Vec3& value) = 0;
    virtual void Colour(std::string_view name, Color& value) = 0;
    virtual void Ref(std::string_view name, const RefSlot& slot) = 0;
    virtual void Asset(std::string_view name, const AssetSlot& slot) = 0;
    virtual void Array(std::string_view name, const ArraySlot& slot) = 0;
    virtual void Struct(std::string_view name, const StructSlot& slot) = 0;

    void Field(std::string_view name, bool& v) { Bool(name, v); }
    void Field(std::string_view name, int& v) { Int(name, v); }
    void Field(std::string_view name, float& v) { Float(name, v); }
    void Field(std::string_view name, std::string& v) { String(name, v); }
    void Field(std::string_view name, Vec2& v) { Vector2(name, v); }
    void Field(std::string_view name, Vec3& v) { Vector3(name, v); }
    void Field(std::string_view name, Color& v) { Colour(name, v); }

    // An enum field with names: read by name or by number; everything else sees its number.
    virtual void NamedInt(std::string_view name, int& value, std::span<const EnumName> names) {
        (void)names;
        Int(name, value);
    }

    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& v) {
        int i = static_cast<int>(v);
        if constexpr (NamedEnum<E>) {
            NamedInt(name, i, EnumNamesOf(v));
        } else {
            Int(name, i);
        }
        v = static_cast<E>(i);
    }

    template <class T>
    void Field(std::string_view name, Handle<T>& h) {
        Ref(name, RefSlot{[&h]() -> Object* { return h.get(); },
                          [&h](Object* o) {
                              if (o == nullptr) {
                                  h.Reset();
                                  return true;
                              }
                              auto* t = dynamic_cast<T*>(o);
                              if (t == nullptr) return false;
                              h.Reset(t);
                              return true;
                          },
                          typeid(T).name()});
    }

    template <class T>
    void Field(std::string_view name, AssetRef<T>& a) {
        Asset(name,
              AssetSlot{std::type_index(typeid(T)), &a.name, [&a](std::shared_ptr<const void> p) {
                            a.asset = std::static_pointer_cast<const T>(p);
                        }});
    }

    template <class T>
    void Field(std::string_view name, std::vector<T>& vec) {
        Array(name,
              ArraySlot{[&vec] { return vec.size(); }, [&vec](std::size_t n) { vec.resize(n); },
                        [&vec](FieldVisitor& v, std::size_t i) {
                            if constexpr (std::is_same_v<T, bool>) {
                                bool b = vec[i];
                                v.Field("", b);
                                vec[i] = b;
                            } else {
                                v.Field("", vec[i]);
                            }
                        }});
    }

    template <VisitableStruct T>
    void Field(std::string_view name, T& s) {
        Struct(name, StructSlot{[&s](FieldVisitor& v) { s.VisitFields(v); }});
    }
};

// Scene-callable operations (button bindings, delayed calls by name).
class OperationVisitor {
  public:
    virtual ~OperationVisitor() = default;
    virtual void Op(std::string_view name, std::function<void()> call) = 0;
    // An operation taking one argument that the binding supplies.
    virtual void OpInt(std::string_view name, std::function<void(int)> call) {
        (void)name, (void)call;
    }
    virtual void OpBool(std::string_view name, std::function<void(bool)> call) {
        (void)name, (void)call;
    }
    virtual void OpFloat(std::string_view name, std::function<void(float)> call) {
        (void)name, (void)call;
    }
    virtual void OpString(std::string_view name, std::function<void(const std::string&)> call) {
        (void)name, (void)call;
    }
};

}  // namespace engine
