// Behaviours: the code attached to entities, called by the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider2D;
struct Collision2D;

class Behaviour : public Object {
  public:
    Behaviour() = default;
    ~Behaviour() override;

    // The name under which the type is registered and written in scene files.
    virtual const char* TypeName() const = 0;
    virtual void VisitFields(FieldVisitor& v) { (void)v; }
    virtual void VisitOperations(OperationVisitor& v) { (void)v; }

    Entity& entity() const { return *entity_; }
    Transform& transform() const { return entity_->transform(); }
    const std::string& name() const { return entity_->name(); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const {
        return enabled_ && entity_ != nullptr && entity_->activeInHierarchy();
    }

    template <class T>
    T* GetBehaviour() const {
        return entity_->GetBehaviour<T>();
    }

    // --- hooks, in the order the frame loop may call them ---
    virtual void Awake() {}  // the creation step
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty per-frame hooks mark the behaviour as having none of its own, so the frame
    // loop stops calling them (no override calls these: they are only the defaults).
    virtual void FixedUpdate() { noHooks_ |= kNoFixedUpdate; }
    virtual void Update() { noHooks_ |= kNoUpdate; }
    virtual void LateUpdate() { noHooks_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
    virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }

    // --- timed routines ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // --- delayed calls, on scaled game time ---
    // Calls the operation of that name (as declared in VisitOperations) after SECONDS.
    void Invoke(const std::string& operation, float seconds);
    void InvokeCall(std::function<void()> call, float seconds, const std::string& tag = "");
    void CancelInvoke(const std::string& operation);
    void CancelInvoke();
    bool IsInvoking(const std::string& operation) const;

    // Runs a declared operation by name now; false when there is none of that name.
    bool CallOperation(const std::string& operation);

    // Lifecycle flags, kept by the world.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

  private:
    friend class Entity;
    friend class World;
    static constexpr std::uint8_t kNoFixedUpdate = 1;
    static constexpr std::uint8_t kNoUpdate = 2;
    static constexpr std::uint8_t kNoLateUpdate = 4;
    Entity* entity_ = nullptr;
    std::uint8_t noHooks_ = 0;  // the per-frame hooks found to be the empty defaults
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableDelivered_ = false;  // OnEnable ran and its OnDisable is owed
    bool queuedForStart_ = false;
    std::size_t registryIndex_ = 0;  // place in the world's update list
    bool registered_ = false;
};

}  // namespace engine

// Declares a behaviour type's registered name inside its class body.
#define ENGINE_TYPE(NameString)                          \
  public:                                                \
    static constexpr const char* kTypeName = NameString; \
    const char* TypeName() const override {              \
        return kTypeName;                                \
    }                                                    \
                                                         \
  private:
