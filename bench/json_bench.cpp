// Reading a JSON object of many keys: the game's reader against the ordered type's own parser
// (which looks every key up one by one, so its time grows with the square of the keys).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/JsonReader.h"

namespace {

std::string ObjectOfKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i > 0) text += ",";
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

void BM_GameReader(benchmark::State& state) {
    const std::string text = ObjectOfKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        nlohmann::ordered_json j;
        engine::JsonProblem problem;
        benchmark::DoNotOptimize(engine::ParseJson(text, j, problem));
    }
}
BENCHMARK(BM_GameReader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OrderedTypeParser(benchmark::State& state) {
    const std::string text = ObjectOfKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
}
BENCHMARK(BM_OrderedTypeParser)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
