// Installs the engine modules and the app's hooks into a new world.
#pragma once

#include "app/AppOptions.h"
#include "engine/core/World.h"

// Adds every module to WORLD in the order their phases should run and sets the hooks of
// app/AppHooks.h. Called once per run, after the harness driver is installed and before
// the first scene opens.
void InstallModules(engine::World& world, const AppOptions& options);
