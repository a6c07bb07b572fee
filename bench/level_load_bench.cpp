// Opening a level as the game does: `load 2` (the scene file read and built, the old scene gone)
// and the first frame after it (Awake, OnEnable, Start, the physics world built, the first step).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>

#include "game_types.h"
#include "game/GameTypes.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/vehicle/vehicle_types.h"

namespace {

using bench::kAssets;

struct Session {
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("hb-level-load-bench-" + std::to_string(::getpid()));
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<physics::World> world;

  Session(const std::string& build, int level) {
    bench::RegisterGameTypesOnce();
    std::filesystem::remove_all(data);
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{kAssets, data, false, build});
    world = physics::World::Install(*eng);
    eng->prefs().SetInt(Keys::Level, level);
    eng->prefs().SetInt(Keys::MissionCheck, level);
  }
  ~Session() {
    world.reset();
    eng.reset();
    std::filesystem::remove_all(data);
  }
};

// Args: build (0 main, 1 farm), level.
void BM_LoadGameplayAndFirstFrame(benchmark::State& state) {
  const std::string build = state.range(0) == 0 ? "main" : "farm";
  Session session(build, int(state.range(1)));
  int failed = 0;
  for (auto _ : state) {
    failed += !session.eng->LoadSceneNow(Scenes::Gameplay);
    session.eng->RunFrame(0.02);
  }
  state.counters["failed_loads"] = failed;
  state.SetLabel(build + " build, level " + std::to_string(state.range(1)) + ": load 2 + first frame");
}
BENCHMARK(BM_LoadGameplayAndFirstFrame)->Args({0, 0})->Args({0, 13})->Args({1, 0})->Unit(benchmark::kMillisecond);

// The first frame alone, after the load.
void BM_FirstFrameAfterLoad(benchmark::State& state) {
  Session session("main", 0);
  for (auto _ : state) {
    state.PauseTiming();
    session.eng->LoadSceneNow(Scenes::Gameplay);
    state.ResumeTiming();
    session.eng->RunFrame(0.02);
  }
  state.SetLabel("main build, level 0: the first frame after load 2");
}
BENCHMARK(BM_FirstFrameAfterLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
