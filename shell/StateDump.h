// The app's sections of the harness's state dump: each loaded scene with whether its root
// view is shown, the navigation registrations by scene name, and every game controller.
#pragma once

namespace engine {
class World;
}

namespace Shell {

void AddDumpSections(engine::World& world);

}  // namespace Shell
