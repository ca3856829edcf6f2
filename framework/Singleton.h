// Base of behaviours of which one instance serves the whole app, reached through I().
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace Quill {

template <class T>
class Singleton : public engine::Behaviour {
  public:
    // The registered instance; when none is registered, the first loaded, active T found
    // is registered (possibly none) and returned.
    static T* I() {
        if (!Registered() && engine::World::Exists()) {
            Registered().Reset(engine::World::Get().FindObjectOfType<T>());
        }
        return Registered().get();
    }

    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("m_IsNeedDestroy", m_IsNeedDestroy);
        v.Field("needCheckParent", needCheckParent);
    }

    // The creation step: the first instance registers, later ones remove their entity.
    void Awake() override {
        if (!Registered()) {
            Registered().Reset(static_cast<T*>(this));
            const bool hasParent = entity().parent() != nullptr;
            if (!m_IsNeedDestroy && !(needCheckParent && hasParent)) {
                engine::World::Get().DontDestroyOnLoad(entity());
            }
            OnRegisterInstance();
        } else if (Registered().get() != static_cast<T*>(this)) {
            engine::World::Get().Destroy(&entity());
        }
        // Otherwise I() found this one before its creation step: nothing more to do.
    }

    void OnDestroy() override {
        if (Registered().get() == static_cast<T*>(this)) Registered().Reset();
    }

    virtual void OnRegisterInstance() {}

    bool m_IsNeedDestroy = false;
    bool needCheckParent = true;

  private:
    // The registration is the run's (a new world has none); a destroyed instance reads as
    // none, so it also empties itself.
    struct Registration {
        engine::Handle<T> instance;
    };
    static engine::Handle<T>& Registered() { return engine::RunState<Registration>().instance; }
};

}  // namespace Quill
