// The Dunk game's part of the state dump: each Dunk game controller with the shared keys,
// its spawn index, whether a death is pending and every live hoop group.
#pragma once

#include "engine/core/EventLog.h"

namespace engine {
class World;
}

namespace GameDunk {

void DumpControllers(const engine::World& world, engine::Json& list);

}  // namespace GameDunk
