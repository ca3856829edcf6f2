// Installs the engine modules into a new world.
#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/ScriptTarget.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"
#include "framework/Autoplayer.h"

// What the run takes from the modules once they are installed.
struct InstalledModules {
    // Why the run cannot start (a build settings file that exists but is not valid), or
    // empty; the run then stops before the first frame with exit status 2.
    std::string startupError;
    // Delivers the harness script's input commands through the input module.
    std::unique_ptr<ScriptTarget> scriptTarget;
    // Draws the frames and saves screenshots; headless when no window could be opened.
    engine::RenderModule* renderer = nullptr;
};

// Adds every module to WORLD in the order their phases should run. Called once per run, after
// the harness driver is installed and before the first scene opens.
InstalledModules InstallModules(engine::World& world, const AppOptions& options);

// The built-in player of --autoplay: plays whichever game is on screen.
std::unique_ptr<Autoplayer> MakeAutoplayer();
