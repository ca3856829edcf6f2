// The cost of the frame loop: an empty scene, 1,000 entities with one behaviour each, and
// headless frames per second of a 200-behaviour scene (goal: 20,000 frames/s on one core).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// A behaviour with a little work in every hook the loop calls each frame.
class Drifter : public engine::Behaviour {
    ENGINE_TYPE("BenchDrifter")

  public:
    void Update() override {
        engine::Vec3 p = transform().localPosition();
        p.x += 0.01f;
        if (p.x > 10.0f) p.x = -10.0f;
        transform().SetLocalPosition(p);
    }
    void LateUpdate() override { ++frames_; }

  private:
    long frames_ = 0;
};

std::unique_ptr<engine::World> MakeWorld(int entities) {
    engine::Log::SetConsole(false);
    auto world = std::make_unique<engine::World>(
        engine::WorldConfig{.headless = true, .assetsDir = "/nonexistent-bench-assets"});
    std::string error;
    world->LoadSceneFromJson("Bench", engine::Json{{"entities", engine::Json::array()}}, error);
    for (int i = 0; i < entities; ++i) {
        engine::Entity* e = world->CreateEntity("Drifter " + std::to_string(i));
        e->AddBehaviour<Drifter>();
    }
    world->Frame();  // the creation steps and starts are not what is measured
    return world;
}

void BM_FrameEmptyScene(benchmark::State& state) {
    auto world = MakeWorld(0);
    for (auto _ : state) world->Frame();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameEmptyScene);

void BM_FrameEntitiesWithOneBehaviour(benchmark::State& state) {
    auto world = MakeWorld(static_cast<int>(state.range(0)));
    for (auto _ : state) world->Frame();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["entities"] = static_cast<double>(world->entityCount());
}
BENCHMARK(BM_FrameEntitiesWithOneBehaviour)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
