#include "framework/BaseEntity.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(BaseEntity);

void BaseEntity::VisitFields(engine::FieldVisitor& v) {
    v.Field("uniqueName", uniqueName);
    v.Field("types", types);
}

void BaseEntity::Start() {
    // The rule kinds are scene data only: walking them applies nothing.
    for (Type type : types) {
        switch (type) {
            case Type::Unique:
            case Type::DontDestroy:
            case Type::RemoveParent:
                break;
        }
    }
}
