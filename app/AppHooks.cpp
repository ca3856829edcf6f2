/*
 * Keeps one process-wide set of hooks behind pairs of setters and getters. Setting a hook replaces
 * the earlier one, and ResetAppHooks puts all of them back to empty.
 */
#include "app/AppHooks.h"

namespace {

struct Hooks {
    std::unique_ptr<ScriptTarget> scriptTarget;
    AutoplayFactory autoplay;
    ScreenshotFunction screenshot;
    ServicesLoader services;
    bool window = false;
    std::string startupError;
};

// Built on first use, so a setter called while other static objects are being initialised finds it
// ready.
Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

}  // namespace

void SetScriptTarget(std::unique_ptr<ScriptTarget> target) {
    TheHooks().scriptTarget = std::move(target);
}
ScriptTarget* GetScriptTarget() {
    // The store keeps ownership; null until a target is set.
    return TheHooks().scriptTarget.get();
}

void SetAutoplayFactory(AutoplayFactory factory) {
    TheHooks().autoplay = std::move(factory);
}
const AutoplayFactory& GetAutoplayFactory() {
    return TheHooks().autoplay;
}

void SetScreenshotFunction(ScreenshotFunction save) {
    TheHooks().screenshot = std::move(save);
}
const ScreenshotFunction& GetScreenshotFunction() {
    return TheHooks().screenshot;
}

void SetServicesLoader(ServicesLoader loader) {
    TheHooks().services = std::move(loader);
}
const ServicesLoader& GetServicesLoader() {
    return TheHooks().services;
}

void SetWindowProvided(bool provided) {
    TheHooks().window = provided;
}
bool WindowProvided() {
    return TheHooks().window;
}

void SetStartupError(const std::string& error) {
    TheHooks().startupError = error;
}
const std::string& StartupError() {
    return TheHooks().startupError;
}

void ResetAppHooks() {
    // Destroys the script target too, so a pointer obtained earlier from GetScriptTarget must not
    // be used afterwards.
    TheHooks() = Hooks{};
}
