// The bird game's part of the state dump: each bird game controller with the shared keys,
// its pipe pairs alive and where the pipe strip is.
#pragma once

#include "engine/core/EventLog.h"

namespace engine {
class World;
}

namespace GameBird {

void DumpControllers(const engine::World& world, engine::Json& list);

}  // namespace GameBird
