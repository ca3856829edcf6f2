// The one place where each part of the engine and the platform layer joins a run. The order
// of sections is the order modules take their turn within a frame phase. (Animation and UI
// need no module: their behaviours run in the world's phases, and the render module draws
// them through their drawable kinds.)
#include "app/Modules.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "app/AppHooks.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/host/QuitConfirmation.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenModule.h"
#include "games/bird/BirdAutoplayer.h"
#include "games/bird/BirdDump.h"
#include "games/dunk/DunkAutoplayer.h"
#include "games/dunk/DunkDump.h"
#include "services/AdOverlay.h"
#include "services/BuildSettings.h"
#include "services/Settings.h"
#include "shell/StateDump.h"

namespace {

// The harness script's input commands go through the input module, like real input.
class InputScriptTarget final : public ScriptTarget {
  public:
    explicit InputScriptTarget(engine::InputModule& input) : input_(input) {}
    std::string Tap() override {
        input_.Tap();
        return "";
    }
    std::string Click(const std::string& entityName) override {
        std::string problem = input_.WhyNotClickable(entityName);
        if (problem.empty()) input_.Click(entityName);
        return problem;
    }
    std::string Drag(float items) override {
        if (!input_.hasDragHandler()) return "nothing receives drags";
        input_.Drag(items);
        return "";
    }
    std::string Back() override {
        input_.Back();
        return "";
    }
    std::string Shake() override {
        input_.Shake();
        return "";
    }

  private:
    engine::InputModule& input_;
};

// --autoplay plays whichever game is on screen: each game's player does nothing while its
// game's controller is not there.
class OnScreenAutoplayer final : public Autoplayer {
  public:
    void Play(engine::World& world) override {
        bird_.Play(world);
        dunk_.Play(world);
    }

  private:
    GameBird::BirdAutoplayer bird_;
    GameDunk::DunkAutoplayer dunk_;
};

}  // namespace

void InstallModules(engine::World& world, const AppOptions& options) {
    // --- input (InputModule): mouse, touch, keys, accelerometer ---
    engine::InputModule& input = engine::InputModule::Install(world);
    SetScriptTarget(std::make_unique<InputScriptTarget>(input));
    // A shown ad takes the back action before the game (and the host's confirmation) can; under
    // an ad or the quit confirmation nothing is dragged.
    input.SetOverlay(
        [] { return services::AdOverlay::TakeBack(); },
        [] { return services::AdOverlay::IsOpen() || engine::QuitConfirmation::IsOpen(); });

    // --- physics (PhysicsModule) ---
    engine::PhysicsModule::Install(world);

    // --- tweens (TweenModule) ---
    engine::TweenModule::Install(world);

    // --- audio (AudioModule) ---
    engine::AudioModule::Install(world);

    // --- render (RenderModule): opens the window unless headless ---
    engine::RenderOptions render;
    render.headless = options.headless;
    if (!options.headless) {
        render.width = 1080;  // drawn at the reference resolution, letterboxed into the window
        render.height = 1920;
    }
    engine::RenderModule& renderer = engine::RenderModule::Install(world, render);
    SetWindowProvided(!renderer.headless());
    SetScreenshotFunction([](const std::string& path, std::string& error) {
        engine::RenderModule* r = engine::FindModule<engine::RenderModule>();
        std::string why = "nothing is drawn";
        if (r == nullptr || !r->SaveScreenshot(path, why)) {
            error = "--screenshot: cannot write " + path + ": " + why;
            return false;
        }
        return true;
    });

    // --- platform services (services/): the simulated SDKs ---
    // A new world has fresh SDKs with the defaults of a healthy online device (their state is
    // the world's); --services FILE changes them. The build settings come from
    // $SOARY_BUILD_SETTINGS or config/build_settings.json.
    // A settings file that exists but is not valid stops the run (exit 2): a build shipped
    // with a broken file must not go out with its ads silently off. A missing file is
    // reported once and the run goes on with the services that need the key left off.
    {
        const std::string path = services::DefaultBuildSettingsPath();
        std::string error;
        if (!services::LoadBuildSettingsFile(path, error)) {
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) {
                SetStartupError(error);
            } else {
                engine::Log::Error(error + "; the ads and attribution stay off");
            }
        }
    }
    SetServicesLoader([](const std::string& path, std::string& error) {
        return services::LoadSettingsFile(path, error);
    });

    // --- game: the built-in player of --autoplay, and the app's state dump sections ---
    SetAutoplayFactory([](engine::World&) { return std::make_unique<OnScreenAutoplayer>(); });
    Shell::AddDumpSections(world, {GameBird::DumpControllers, GameDunk::DumpControllers});
}
