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
        if (!m_Instance && engine::World::Exists()) {
            m_Instance.Reset(engine::World::Get().FindObjectOfType<T>());
        }
        return m_Instance.get();
    }

    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("m_IsNeedDestroy", m_IsNeedDestroy);
        v.Field("needCheckParent", needCheckParent);
    }

    // The creation step: the first instance registers, later ones remove their entity.
    void Awake() override {
        if (!m_Instance) {
            m_Instance.Reset(static_cast<T*>(this));
            const bool hasParent = entity().parent() != nullptr;
            if (!m_IsNeedDestroy && !(needCheckParent && hasParent)) {
                engine::World::Get().DontDestroyOnLoad(entity());
            }
            OnRegisterInstance();
        } else if (m_Instance.get() != static_cast<T*>(this)) {
            engine::World::Get().Destroy(&entity());
        }
        // Otherwise I() found this one before its creation step: nothing more to do.
    }

    void OnDestroy() override {
        if (m_Instance.get() == static_cast<T*>(this)) m_Instance.Reset();
    }

    virtual void OnRegisterInstance() {}

    bool m_IsNeedDestroy = false;
    bool needCheckParent = true;

  private:
    // A destroyed instance reads as none, so the registration empties itself.
    static inline engine::Handle<T> m_Instance;
};

}  // namespace Quill
