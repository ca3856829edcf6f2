// The one place where each part of the engine and the platform layer joins a run. Each
// owner fills in its own section; the order of sections is the order modules take their
// turn within a frame phase.
#include "app/Modules.h"

#include "app/AppHooks.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/tween/TweenModule.h"

void InstallModules(engine::World& world, const AppOptions& options) {
    (void)world;
    (void)options;

    // --- input (InputModule): mouse, touch, keys, accelerometer ---
    // Also wires the harness script: SetScriptTarget(...).

    // --- physics (PhysicsModule) ---
    engine::PhysicsModule::Install(world);

    // --- tweens (TweenModule) ---
    engine::TweenModule::Install(world);

    // --- audio (AudioModule) ---
    engine::AudioModule::Install(world);

    // --- animation (anim) ---

    // --- UI (ui) ---

    // --- render (RenderModule): opens the window unless headless ---
    // Also: SetWindowProvided(true) and SetScreenshotFunction(...).

    // --- platform services (services/): the simulated SDKs ---
    // Also: SetServicesLoader(...) for --services FILE.

    // --- game: the built-in player of --autoplay ---
    // SetAutoplayFactory(...).
}
