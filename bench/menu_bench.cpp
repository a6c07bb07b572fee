// How long opening the menu scene takes: the scene file read, its objects built, its first frame
// run (the menu start, the customiser of the pickup shown), as a player waits for it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game_types.h"
#include "scratch_folder.h"
#include "game/GameTypes.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/vehicle/vehicle_types.h"

namespace {

using bench::kAssets;

void BM_OpenMenuScene(benchmark::State& state) {
  bench::RegisterGameTypesOnce();
  bench::ScratchFolder data("hb-menu-bench");
  {
    engine::Engine eng({kAssets, data.path()});
    auto world = physics::World::Install(eng);
    for (auto _ : state) {
      if (!eng.LoadSceneNow(Scenes::Menu)) state.SkipWithError("the menu scene did not load");
      eng.RunFrame(0.02);
    }
    world.reset();
  }
}
BENCHMARK(BM_OpenMenuScene)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
