// Cost that grows with the work: one frame of the bird game in play (update, physics, tweens;
// nothing drawn) with 6, 60 and 600 pipe pairs in its row. The bird scene is the shipped one
// with only its pipe count changed, on a copy of the assets folder whose other folders link
// to the real ones. Goal: ten times the pairs cost at most ten times as much a frame.
//
// Every size times the same stretch of one round: the same number of frames from two seconds
// into it. Left to pick its own count, the benchmark would play a few thousand frames with
// the long strip but tens of thousands with the short ones, long enough for the player to
// let go, lose and start again, and the sizes would time different parts of the game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/BirdRun.h"

namespace {

namespace fs = std::filesystem;

// An assets folder whose bird scene has PAIRS pipe pairs.
std::string AssetsWithPairs(int pairs) {
    const fs::path source = fs::path(SOARY_SOURCE_DIR) / "assets";
    const fs::path root = fs::temp_directory_path() / ("soary_scaling_" + std::to_string(pairs));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "scenes")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source / "scenes"))
        fs::copy_file(entry.path(), root / "scenes" / entry.path().filename());
    const fs::path scene = root / "scenes" / "SoaryBird.json";
    nlohmann::ordered_json json;
    std::ifstream(scene) >> json;
    // Every behaviour field named pipeCount, wherever the controller sits in the tree.
    std::function<void(nlohmann::ordered_json&)> visit = [&](nlohmann::ordered_json& j) {
        if (j.is_object()) {
            if (j.contains("pipeCount")) j["pipeCount"] = pairs;
            for (auto& [key, value] : j.items()) visit(value);
        } else if (j.is_array()) {
            for (auto& value : j) visit(value);
        }
    };
    visit(json);
    std::ofstream(scene) << json.dump(2);
    return root.string();
}

void BM_BirdFrameWithPipePairs(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    BirdRun run(false, AssetsWithPairs(pairs));
    if (!run.IntoPlay()) {
        state.SkipWithError("the autoplay never started a play");
        return;
    }
    for (auto _ : state) run.Frame();
    state.counters["pairs"] = pairs;
    state.counters["entities"] = run.world->entityCount();
    state.counters["playing"] = run.Playing() ? 1 : 0;
}
// Fifty seconds of play: far short of the points at which the player lets a round go.
constexpr int kTimedFrames = 3000;

BENCHMARK(BM_BirdFrameWithPipePairs)
    ->Arg(6)
    ->Arg(60)
    ->Arg(600)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kTimedFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
