// The frame loop of the browser build: the page's animation frames drive World::Frame, one
// frame a callback, so the frame order is the desktop's.
#pragma once

#include "app/AppOptions.h"
#include "engine/core/World.h"

#ifdef __EMSCRIPTEN__
// Hands the frames to the browser and does not come back: the page calls back until the
// game quits, the run's length is reached or a load fails. WORLD must outlive the page.
void RunBrowserFrames(engine::World& world, const AppOptions& options);
#endif
