// A marker behaviour: a unique name and rule kinds for its entity, applied by nobody.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class BaseEntity : public engine::Behaviour {
    ENGINE_TYPE("BaseEntity")
  public:
    enum class Type : int { Unique = 0, DontDestroy = 1, RemoveParent = 2 };

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

    std::string uniqueName;
    std::vector<Type> types;
};
