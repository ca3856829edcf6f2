// The app's sections of the harness's state dump: each loaded scene with whether its root
// view is shown, the navigation registrations by scene name, every game controller (each
// game dumps its own) and the scrolling textures.
#pragma once

#include <vector>

#include "shell/ControllerDump.h"

namespace shell {

// GAMES add their controllers to the "controllers" list, in order (none: an empty list).
void AddDumpSections(engine::World& world, std::vector<ControllerDumper> games = {});

}  // namespace shell
