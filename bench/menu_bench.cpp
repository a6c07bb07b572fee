// How long opening the menu scene takes: the scene file read, its objects built, its first frame
// run (the menu start, the customiser of the pickup shown), as a player waits for it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "game/GameTypes.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/vehicle/vehicle_types.h"

namespace {

const std::filesystem::path kAssets = HB_ASSETS_DIR;

void RegisterEverything() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Get();
  engine::RegisterBuiltinTypes(r);
  physics::RegisterPhysicsTypes(r);
  vehicle::RegisterVehicleTypes(r);
  RegisterGameTypes(r);
}

void BM_OpenMenuScene(benchmark::State& state) {
  RegisterEverything();
  std::filesystem::path data = std::filesystem::temp_directory_path() / "hb-menu-bench";
  std::filesystem::remove_all(data);
  {
    engine::Engine eng({kAssets, data});
    auto world = physics::World::Install(eng);
    for (auto _ : state) {
      if (!eng.LoadSceneNow(Scenes::Menu)) state.SkipWithError("the menu scene did not load");
      eng.RunFrame(0.02);
    }
    world.reset();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_OpenMenuScene)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
