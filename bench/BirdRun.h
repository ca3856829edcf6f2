// The bird game run headless for the benchmarks: the whole app on an assets folder, from the
// build list's first scene, played by the built-in autoplayer.
#pragma once

#include <string>

#include "bench/bench_support.h"
#include "games/bird/BirdAutoplayer.h"
#include "games/bird/BirdGameController.h"

struct BirdRun : bench::GameRun<GameBird::BirdAutoplayer, GameBird::BirdGameController> {
    // RENDER draws every frame offscreen; ASSETS is the assets folder.
    explicit BirdRun(bool render,
                     const std::string& assets = std::string(SOARY_SOURCE_DIR) + "/assets")
        : GameRun(render, "", assets) {}
    // Plays until a round is under way and two seconds into its row; false when none starts.
    bool IntoPlay() { return GameRun::IntoPlay(120); }
};
