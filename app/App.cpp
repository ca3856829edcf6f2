/*
 * Carries out one whole run and answers its exit status. RunApp parses the options and calls Run,
 * which checks the script and output paths, opens the log and events files, takes the data
 * folder's lock, opens the preferences, then builds the world and loads the first scene. RunFrames
 * steps that world until a limit, a quit, a signal or a load error. The screenshot and state dump
 * are taken while the world still exists; only then is it destroyed and the log and events files
 * closed.
 */
#include "app/App.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/BrowserLoop.h"
#include "app/DataDirLock.h"
#include "app/HarnessDriver.h"
#include "app/Modules.h"
#include "app/Script.h"
#include "app/StopSignal.h"
#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "services/Settings.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr double kHeadlessFrameRate = 60.0;
// Used only when a headless run is given neither --seconds nor --frames.
constexpr double kHeadlessDefaultSeconds = 10.0;

// Hands STATUS back so that a caller can report and return in one statement.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "soary: %s\n", message.c_str());
    return status;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "soary: %s\n%s", problem.c_str(), UsageText());
    return kExitBadInput;
}

// The assets shipped beside the sources, unless SOARY_ASSETS names another folder.
std::string AssetsDirectory() {
    // An empty variable counts as unset. A set one is used as it stands, without a look at whether
    // the folder exists.
    if (const char* env = std::getenv("SOARY_ASSETS"); env != nullptr && *env != '\0') return env;
    std::string built = std::string(SOARY_SOURCE_DIR) + "/assets";
    // The source folder's path is fixed at build time and may not exist where the program runs;
    // "assets" is then relative to the working directory.
    if (std::filesystem::is_directory(built)) return built;
    return "assets";
}

// DIR/prefs.json under --data-dir (created when missing), else SDL's per-user folder.
bool PrefsPath(const AppOptions& options, std::string& path, std::string& error) {
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec || !std::filesystem::is_directory(options.dataDir)) {
            error = "--data-dir: cannot create " + options.dataDir + ": " + ec.message();
            return false;
        }
        path = (std::filesystem::path(options.dataDir) / "prefs.json").string();
        return true;
    }
    char* dir = SDL_GetPrefPath("QuillStudio", "Soary");
    if (dir == nullptr) {
        error = std::string("cannot find the data folder: ") + SDL_GetError() + " (use --data-dir)";
        return false;
    }
    path = std::string(dir) + "prefs.json";
    // SDL allocated this string, so it is copied into PATH first and freed with SDL_free.
    SDL_free(dir);
    return true;
}

// How many frames a headless run of SECONDS lasts: the first frame whose clock reaches it.
std::int64_t HeadlessFrames(double seconds) {
    // The small subtraction absorbs floating-point error, so that a product a hair above a whole
    // number does not cost an extra frame. 10 s gives 600 frames, 0.51 s gives ceil(30.6) = 31,
    // and 0 s gives none.
    return static_cast<std::int64_t>(std::ceil(seconds * kHeadlessFrameRate - 1e-6));
}

bool WriteDump(const engine::World& world, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open skips the dump and is reported by the same check after close(). The replace
    // handler puts a substitute character in place of invalid UTF-8, where the default handler
    // would throw.
    if (out)
        out << world.DumpState().dump(2, ' ', false, engine::Json::error_handler_t::replace)
            << "\n";
    out.close();  // a full disk shows only once the buffer is written out
    if (!out) {
        error = "--dump-state: cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Whether an output file can be written at PATH, asked before the first frame so that a long
// run does not end in an output that cannot be saved. Empty when it can, else why not.
std::string WhyNotWritable(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p(path);
    if (std::filesystem::is_directory(p, ec)) return "it is a folder";
    // An existing file needs write permission only on itself. A new one needs write and search
    // permission on its folder, which the last line asks for.
    if (std::filesystem::exists(p, ec)) {
        return ::access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
    }
    // A bare file name has no parent path, so the current folder is checked.
    const std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : ".";
    if (!std::filesystem::is_directory(dir, ec))
        return "the folder " + dir.string() + " does not exist";
    return ::access(dir.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}

// Closes the log and events files; false (and an error line) when a line was lost.
bool CloseOutputs() {
    bool ok = true;
    std::string error;
    // The events file goes first, while the log can still take its error line. A failure to close
    // the log can be told only on stderr.
    if (!engine::EventLog::CloseFile(error)) {
        engine::Log::Error("--events: " + error);
        std::fprintf(stderr, "soary: --events: %s\n", error.c_str());
        ok = false;
    }
    if (!engine::Log::CloseFile(error)) {
        std::fprintf(stderr, "soary: --log: %s\n", error.c_str());
        ok = false;
    }
    return ok;
}

// Runs frames until the run length is reached, the game quits or a load fails.
void RunFrames(engine::World& world, const AppOptions& options) {
#ifdef __EMSCRIPTEN__
    if (!options.headless) return RunBrowserFrames(world, options);
#endif
    // A negative limit is no limit.
    std::int64_t frames = options.frames.value_or(-1);
    double seconds = options.seconds.value_or(-1.0);
    // A headless run is limited by frame count alone: seconds are converted and then cleared, so
    // the clock test in the loop no longer applies. --seconds 2 becomes 120 frames, and no limit
    // at all becomes 600. A windowed run without limits keeps both values negative and goes on
    // until something else stops it.
    if (options.headless && frames < 0) {
        frames = HeadlessFrames(seconds >= 0 ? seconds : kHeadlessDefaultSeconds);
        seconds = -1.0;
    }
    std::int64_t run = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!world.QuitRequested()) {
        // Looked at between frames, so a stop never cuts a frame short. Leaving the loop leads
        // into the normal end of Run, which still writes the outputs.
        if (const int signal = StopRequested(); signal != 0) {
            engine::Log::Info(std::string("Stopped by ") +
                              (signal == SIGTERM ? "SIGTERM" : "SIGINT") + " after frame " +
                              std::to_string(world.frameCount()) +
                              ": the preferences are stored and the outputs written");
            break;
        }
        // Tested before the frame runs, so --frames 0 runs none.
        if (frames >= 0 && run >= frames) break;
        if (seconds >= 0 && world.realTime() >= seconds) break;
        if (options.headless) {
            world.Frame();
        } else {
            // The step is the time from the start of the previous frame to the start of this one,
            // so it includes the sleep below. For the same reason LAST takes NOW and not a fresh
            // reading.
            const Uint64 now = SDL_GetPerformanceCounter();
            world.Frame(static_cast<float>((now - last) / ticksPerSecond));
            last = now;
            // Sleeps off what is left of the frame's share at the target frame rate.
            if (const int fps = world.targetFrameRate(); fps > 0) {
                const double spent = (SDL_GetPerformanceCounter() - last) / ticksPerSecond;
                const double left = 1.0 / fps - spent;
                // The cast drops the fraction of a millisecond, so the requested sleep is never
                // longer than what is left. At 60 frames a second with 5 ms spent, 11.67 ms remain
                // and 11 are asked for.
                if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000.0));
            }
        }
        ++run;
        // Run reads the same error after the loop and turns it into exit status 1.
        if (!world.loadError().empty()) break;
    }
}

// Closes the harness files when the run ends, whatever way it ends.
struct OutputFiles {
    // Serves the early returns of Run. On a normal end CloseOutputs has already closed both files
    // and reported lost lines, which this destructor does not do.
    ~OutputFiles() {
        engine::EventLog::CloseFile();
        engine::Log::CloseFile();
    }
};

int Run(const AppOptions& options) {
    std::vector<ScriptCommand> script;
    // Parsed before any output file is opened, so a bad script ends the run without creating or
    // emptying one.
    if (!options.script.empty()) {
        std::string error;
        if (!ParseScriptFile(options.script, script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitBadInput;
        }
    }

    for (const auto& [option, path] : {std::pair{"--dump-state", &options.dumpState},
                                       std::pair{"--screenshot", &options.screenshot}}) {
        if (path->empty()) continue;
        if (std::string why = WhyNotWritable(*path); !why.empty())
            return Fail(kExitBadInput,
                        std::string(option) + ": cannot write " + *path + ": " + why);
    }
    // Declared ahead of the lock and the world, so it is destroyed after them: on an early return,
    // lines logged while the world is torn down still find the files open.
    OutputFiles outputs;
    if (!options.log.empty() && !engine::Log::OpenFile(options.log)) {
        return Fail(kExitBadInput,
                    "--log: cannot write " + options.log + ": " + std::strerror(errno));
    }
    if (!options.events.empty() && !engine::EventLog::OpenFile(options.events)) {
        return Fail(kExitBadInput,
                    "--events: cannot write " + options.events + ": " + std::strerror(errno));
    }
    std::string prefsPath, error;
    if (!PrefsPath(options, prefsPath, error)) return Fail(kExitBadInput, error);
    DataDirLock lock;
    // Must come before Prefs::Open, so that a run that cannot get the lock never opens the store.
    // The lock object outlives the world, being declared before it.
    if (!lock.Acquire(prefsPath, error)) return Fail(kExitBadInput, error);
    engine::Prefs::Open(prefsPath);

    engine::WorldConfig config;
    config.headless = options.headless;
    config.assetsDir = AssetsDirectory();
    // A headless run without --seed keeps the default seed of WorldConfig.
    if (options.seed) {
        config.seed = *options.seed;
    } else if (!options.headless) {
        config.seed = SDL_GetPerformanceCounter();  // a windowed game differs run to run
    }
    // A headless run is always given a start date; a windowed one only when --date is present.
    if (options.headless) config.startDate = options.date.value_or(DefaultHeadlessDate());
    if (!options.headless && options.date) config.startDate = *options.date;

    auto world = std::make_unique<engine::World>(config);
    // How many error lines the run wrote: a harness check that nothing went wrong.
    world->AddDumpSection("logErrors", [] { return engine::Json(engine::Log::ErrorCount()); });
    // The world takes ownership of the driver. The pointer kept here is for the set-up calls below
    // and must not be used after world.reset().
    auto* driver = world->AddModule(std::make_unique<HarnessDriver>(std::move(script)));
    InstalledModules modules = InstallModules(*world, options);
    if (!modules.startupError.empty()) return Fail(kExitBadInput, modules.startupError);
    // The target comes out of InstallModules, so the driver, added earlier, can receive it only
    // now.
    driver->SetScriptTarget(std::move(modules.scriptTarget));

    if (!options.services.empty() && !services::LoadSettingsFile(options.services, error)) {
        return Fail(kExitBadInput, error);
    }
    if (options.autoplay) driver->SetAutoplayer(MakeAutoplayer());
    if (!options.headless && modules.renderer->headless()) {
        return Fail(kExitFailed, "the game window cannot be opened (see the log); try --headless");
    }

    const auto& build = world->BuildList();
    // Comes before the --scene check, so that a list that failed to load gives status 1 and is not
    // blamed on the scene name, which gives status 2.
    if (!world->loadError().empty()) return Fail(kExitFailed, world->loadError());
    if (!options.scene.empty() &&
        std::find(build.begin(), build.end(), options.scene) == build.end()) {
        return Fail(kExitBadInput, "--scene: \"" + options.scene + "\" is not in the build list (" +
                                       engine::Assets::PathOf("scenes/build.json") + ")");
    }
    // Reached only without --scene, since no name can be found in an empty list and the check
    // above has then already returned.
    if (build.empty()) {
        return Fail(kExitFailed,
                    "no scene to open: " + engine::Assets::PathOf("scenes/build.json") +
                        " lists none or cannot be read");
    }
    world->LoadSceneAdditive(options.scene.empty() ? build.front() : options.scene);

    RunFrames(*world, options);

    int status = 0;
    // Copied because the world is gone by the time the error is reported.
    std::string loadError = world->loadError();
    // Skipped after a load error, while the state dump below is still written.
    if (!options.screenshot.empty() && loadError.empty()) {
        // Stands as the reason when SaveScreenshot fails without giving one.
        std::string why = "nothing is drawn";
        if (!modules.renderer->SaveScreenshot(options.screenshot, why))
            status =
                Fail(kExitFailed, "--screenshot: cannot write " + options.screenshot + ": " + why);
    }
    if (!options.dumpState.empty() && !WriteDump(*world, options.dumpState, error)) {
        status = Fail(kExitFailed, error);
    }
    // Destroyed before the files are closed, so that anything logged during its teardown is still
    // written.
    world.reset();
    if (!CloseOutputs()) status = kExitFailed;
    if (!loadError.empty()) return Fail(kExitFailed, loadError);
    return status;
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) return Usage(error);
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    InstallStopSignals();
    // The world and the other locals of Run are destroyed by the time it returns, so SDL_Quit
    // comes after the last use they make of SDL.
    const int status = Run(options);
    SDL_Quit();
    return status;
}
