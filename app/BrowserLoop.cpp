#include "app/BrowserLoop.h"

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

namespace {

struct LoopState {
    engine::World* world = nullptr;
    std::int64_t frameLimit = -1;  // negative: no limit
    double secondsLimit = -1.0;
    std::int64_t frames = 0;
    Uint64 last = 0;
    double ticksPerSecond = 1.0;
};

LoopState g_loop;

// A page hidden (another tab, a minimised browser) is a minimised window and a page shown
// again a restored one, so the desktop's pause rules apply unchanged.
int PageVisibilityAsWindowState(void* /*unused*/, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT) {
        if (e->window.event == SDL_WINDOWEVENT_HIDDEN) {
            e->window.event = SDL_WINDOWEVENT_MINIMIZED;
        } else if (e->window.event == SDL_WINDOWEVENT_SHOWN) {
            e->window.event = SDL_WINDOWEVENT_RESTORED;
        }
    }
    return 1;
}

bool RunEnded(const LoopState& loop) {
    const engine::World& world = *loop.world;
    return world.QuitRequested() || !world.loadError().empty() ||
           (loop.frameLimit >= 0 && loop.frames >= loop.frameLimit) ||
           (loop.secondsLimit >= 0 && world.realTime() >= loop.secondsLimit);
}

void Stop() {
    emscripten_cancel_main_loop();
    const std::string& error = g_loop.world->loadError();
    if (!error.empty()) std::fprintf(stderr, "soary: %s\n", error.c_str());
    EM_ASM({
        if (Module.soaryStopped) Module.soaryStopped();
    });
}

void Step() {
    if (RunEnded(g_loop)) return Stop();
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - g_loop.last) / g_loop.ticksPerSecond;
    // The browser calls back at the display's rate; a lower target rate skips callbacks
    // (a quarter of a frame early still counts, as display refreshes jitter).
    if (const int fps = g_loop.world->targetFrameRate(); fps > 0 && elapsed < 0.75 / fps) return;
    g_loop.world->Frame(static_cast<float>(elapsed));
    g_loop.last = now;
    if (++g_loop.frames == 1) {
        EM_ASM({
            if (Module.soaryFirstFrame) Module.soaryFirstFrame();
        });
    }
    if (RunEnded(g_loop)) Stop();
}

}  // namespace

void RunBrowserFrames(engine::World& world, const AppOptions& options) {
    g_loop.world = &world;
    g_loop.frameLimit = options.frames.value_or(-1);
    g_loop.secondsLimit = options.seconds.value_or(-1.0);
    g_loop.last = SDL_GetPerformanceCounter();
    g_loop.ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    SDL_SetEventFilter(PageVisibilityAsWindowState, nullptr);
    // 0 frames a second: on the page's animation frames. Unwinds the caller's stack without
    // destroying what lives on it, so WORLD stays valid for the callbacks.
    emscripten_set_main_loop(Step, 0, 1);
}

#endif
