/*
 * Passes its entity to the world's DontDestroyOnLoad when the behaviour starts.
 */
#include "framework/DontDestroyActor.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER(DontDestroyActor);

void DontDestroyActor::Start() {
    engine::World::Get().DontDestroyOnLoad(entity());
}
