// Base of everything the engine owns (entities, behaviours) and the weak handle to it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace engine {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t InstanceId() const { return id_; }
    // True once Destroy() was asked for; the object lives on until the end of the frame.
    bool IsDestroying() const { return destroying_; }
    // The liveness token that handles watch; it expires when the object is freed.
    std::weak_ptr<const int> Token() const { return token_; }

    // Looks up a live object by its instance id (used when cloning keeps outside references).
    static Object* FindById(std::uint64_t id);

  protected:
    friend class World;
    bool destroying_ = false;

  private:
    std::uint64_t id_;
    std::shared_ptr<const int> token_;
};

// The readable name of a C++ type from its mangled name ("GameBird::BirdController").
std::string Demangle(const char* mangled);

// What reaching through an empty handle throws: a reference that the scene data left unset
// or whose object is gone. The hook that did it stops there (the world logs it, naming the
// entity, the behaviour and the missing type) instead of reading through a null pointer.
class MissingReference : public std::logic_error {
  public:
    explicit MissingReference(const std::type_info& type);
};

// A reference that reads as none once its object has been freed: never dangles.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}              // NOLINT: a null handle reads naturally
    Handle(T* object) { Reset(object); }   // NOLINT: handles are taken from raw pointers freely
    Handle(T& object) { Reset(&object); }  // NOLINT

    template <class U>
    Handle(const Handle<U>& other) {  // NOLINT: upcast
        Reset(other.get());
    }

    void Reset(T* object = nullptr) {
        ptr_ = object;
        token_ = object ? static_cast<const Object*>(object)->Token() : std::weak_ptr<const int>();
    }

    T* get() const { return (ptr_ != nullptr && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return Required(); }
    T& operator*() const { return *Required(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    T* Required() const {
        T* object = get();
        if (object == nullptr) throw MissingReference(typeid(T));
        return object;
    }
    T* ptr_ = nullptr;
    std::weak_ptr<const int> token_;
};

}  // namespace engine
