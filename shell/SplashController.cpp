/*
 * Holds the splash for a configured time while a bar fills, then navigates on. Start launches the
 * routine, which picks the delay, starts the bar's tween and suspends for the same number of
 * seconds. The move is also offered as an operation, so it can be triggered without the routine.
 */
#include "shell/SplashController.h"

#include <string>

#include "ads/RemoteConfigControl.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "screen/ProgressBar.h"

ENGINE_REGISTER(SplashController);

void SplashController::VisitFields(engine::FieldVisitor& v) {
    v.Field("navScene", navScene);
    v.Field("ACTION_TO_GAME", ACTION_TO_GAME);
    v.Field("progressBar", progressBar);
}

void SplashController::VisitOperations(engine::OperationVisitor& v) {
    v.Op("navigateToGame", [this] { navigateToGame(); });
}

void SplashController::Start() {
    StartRoutine(IDelayToGame());
}

// The configuration pointer is used only before the routine suspends, so it need not stay valid
// during the wait.
engine::Routine SplashController::IDelayToGame() {
    // The delay is read once, when the wait begins, as whole seconds. Without a remote
    // configuration the splash waits the setting's default and still moves on, so a player
    // is never left on it.
    const RemoteConfigControl* config = RemoteConfigControl::instance.get();
    int seconds = RemoteConfigControl::kDefaultTimeLoadStartapp;
    if (config != nullptr) {
        seconds = config->time_load_startapp;
    } else {
        engine::Log::Info("SplashController: no remote configuration; waiting the default " +
                          std::to_string(seconds) + " s");
    }
    // Must come before the wait: the tween runs alongside it, and started later the bar would stay
    // unfilled during the splash.
    FillProgressBar(static_cast<float>(seconds));
    co_await engine::WaitForSeconds{static_cast<float>(seconds)};
    navigateToGame();
}

void SplashController::FillProgressBar(float seconds) {
    if (!progressBar) return;
    progressBar->SetDuration(seconds);
    progressBar->SetProgress(0.0f);
    // The tween's callback runs on later frames, so it holds its own handle and tests it in case
    // the bar has gone.
    engine::Handle<ProgressBar> bar = progressBar;
    // Progress is counted in seconds, not as a fraction: for a 5 second wait the value is 2.5
    // halfway, matching the duration set above.
    engine::Tween::Value(0.0f, seconds, seconds,
                         [bar](float value) {
                             if (bar) bar->SetProgress(value);
                         })
        .SetEase(engine::Ease::Linear)
        .SetTarget(*progressBar);
}

void SplashController::navigateToGame() {
    if (navScene) navScene->navigate(ACTION_TO_GAME, true);
}
