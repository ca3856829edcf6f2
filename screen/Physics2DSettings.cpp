/*
 * Awake() hands gravity to the physics module once; without such a module nothing happens, and a
 * later change of the field is not passed on.
 */
#include "screen/Physics2DSettings.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsModule.h"

ENGINE_REGISTER(Physics2DSettings);

void Physics2DSettings::VisitFields(engine::FieldVisitor& v) {
    v.Field("gravity", gravity);
}

void Physics2DSettings::Awake() {
    if (auto* physics = engine::FindModule<engine::PhysicsModule>()) physics->SetGravity(gravity);
}
