// The behaviour of the template fixtures (tests/fixtures/assets/templates) and helpers to walk
// an instance of them, shared by the template tests.
#pragma once

#include <cstddef>

#include "engine/core/Assets.h"
#include "engine/core/TypeRegistry.h"

namespace template_test {

class Part : public engine::Behaviour {
    ENGINE_TYPE("Test.Part")
  public:
    int count = 0;
    engine::Vec2 size;
    engine::TemplateRef spawn;
    engine::Handle<engine::Entity> target;
    engine::Handle<Part> peer;
    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("count", count);
        v.Field("size", size);
        v.Field("spawn", spawn);
        v.Field("target", target);
        v.Field("peer", peer);
    }
};
// One registration however many test files include this.
inline const engine::TypeRegistrar<Part> kRegisterPart;

inline engine::Entity* Child(engine::Entity* e, int i) {
    return &e->transform().GetChild(i).entity();
}

inline Part* PartOf(engine::Entity* e, int i = 0) {
    return static_cast<Part*>(e->behaviours().at(static_cast<std::size_t>(i)).get());
}

}  // namespace template_test
