/*
 * Instantiates three service templates under its own entity, provided the scene data switches it
 * on.
 */
#include "framework/ResourceGenerate.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::ResourceGenerate);

namespace Quill {

void ResourceGenerate::VisitFields(engine::FieldVisitor& v) {
    // The base visits its own fields too; without this call they would be left out.
    Singleton::VisitFields(v);
    v.Field("generate", generate);
    v.Field("eventSystem", eventSystem);
    v.Field("audio", audio);
    v.Field("navigationComponent", navigationComponent);
}

void ResourceGenerate::Start() {
    // `generate` defaults to false, so nothing is created unless the data sets it.
    if (!generate) return;
    auto& world = engine::World::Get();
    world.Instantiate(eventSystem, &entity());
    world.Instantiate(audio, &entity());
    world.Instantiate(navigationComponent, &entity());
}

}  // namespace Quill
