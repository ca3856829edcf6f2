// Where the modules plug into the command line. Modules.cpp (InstallModules) sets these; the
// run reads them after installing the modules, before the first frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

// Delivers the harness script's input commands to the input module. Each call answers an
// empty string when delivered, otherwise why not ("no button named Retry is shown").
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    virtual std::string Tap() = 0;
    virtual std::string Click(const std::string& entityName) = 0;
    virtual std::string Drag(float items) = 0;
    virtual std::string Back() = 0;
    virtual std::string Shake() = 0;
};

// The built-in player of --autoplay. Play() runs once a frame at the input phase, before
// the input module reads what was injected, and taps (through the input module) as needed.
class Autoplayer {
  public:
    virtual ~Autoplayer() = default;
    virtual void Play(engine::World& world) = 0;
};

using AutoplayFactory = std::function<std::unique_ptr<Autoplayer>(engine::World& world)>;
// Saves what the last frame drew to PATH as PNG; false with ERROR set on failure.
using ScreenshotFunction = std::function<bool(const std::string& path, std::string& error)>;
// Reads the --services file and sets the simulated SDKs; false with ERROR naming the file,
// the key and what was expected.
using ServicesLoader = std::function<bool(const std::string& path, std::string& error)>;

void SetScriptTarget(std::unique_ptr<ScriptTarget> target);
ScriptTarget* GetScriptTarget();

void SetAutoplayFactory(AutoplayFactory factory);
const AutoplayFactory& GetAutoplayFactory();

void SetScreenshotFunction(ScreenshotFunction save);
const ScreenshotFunction& GetScreenshotFunction();

void SetServicesLoader(ServicesLoader loader);
const ServicesLoader& GetServicesLoader();

// The render module says so once it opens the game window; without it a windowed run
// has nothing to show and stops with a clear message.
void SetWindowProvided(bool provided);
bool WindowProvided();

// A module that cannot start the run (a settings file that exists but is not valid) says
// why; the run then stops before the first frame with exit status 2.
void SetStartupError(const std::string& error);
const std::string& StartupError();

// Forgets every hook (between runs in one process, tests).
void ResetAppHooks();
