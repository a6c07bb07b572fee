// How fast the headless game plays a collection level of the farm build: simulated seconds per
// wall-clock second with the bot at the wheel of the tractor, the trolley on its hitch and a load
// on the bed, and what one physics step of that scene costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>

#include "game_types.h"
#include "game/GameTypes.h"
#include "game/missions/DrivingBot.h"
#include "game/missions/GamePlay1.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/vehicle/vehicle_types.h"
#include "temp_folder.h"

namespace {

using bench::kAssets;

struct Farm {
  bench::TempFolder data{"hb-farm-bench"};  // first: removed after the engine is gone
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<physics::World> world;

  explicit Farm(int level) {
    bench::RegisterGameTypesOnce();
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{kAssets, data.path(), false, "farm"});
    world = physics::World::Install(*eng);
    eng->prefs().SetInt(Keys::Level, level);
    eng->prefs().SetInt(Keys::MissionCheck, level);
    SetBotEnabled(*eng, true);
    Restart();
  }
  ~Farm() {
    world.reset();
    eng.reset();
  }
  void Restart() {
    eng->random.Seed(1);
    eng->LoadSceneNow(Scenes::Gameplay);
    eng->RunFrame(0.02);
  }
};

void BM_BotDeliversALoad(benchmark::State& state) {
  Farm farm(int(state.range(0)));
  double simulated = 0;
  int delivered = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < 50; ++frame) farm.eng->RunFrame(0.02);  // one second of game
    simulated += 1;
    if (GamePlay1::StopCo) {
      GamePlay1* play = farm.eng->FindFirst<GamePlay1>();
      delivered += play && !play->x;
      state.PauseTiming();
      farm.Restart();
      state.ResumeTiming();
    }
  }
  state.counters["loads_delivered"] = delivered;
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.SetLabel("farm level " + std::to_string(state.range(0)) + ", bot, tractor, trolley and load");
}
BENCHMARK(BM_BotDeliversALoad)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond)->MinTime(5);

// One physics step alone (the Bullet step and the scene kept in step with it), mid-drive.
void BM_FarmPhysicsStep(benchmark::State& state) {
  Farm farm(0);
  for (int frame = 0; frame < 5 * 50; ++frame) farm.eng->RunFrame(0.02);  // the tractor under way
  for (auto _ : state) farm.world->PhysicsStep(0.02f);
  state.counters["bodies"] = double(farm.world->bodyCount());
  state.counters["collision_objects"] = double(farm.world->collisionObjectCount());
  state.SetLabel("farm level 0, tractor, trolley and load");
}
BENCHMARK(BM_FarmPhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole frame of that scene at one physics step per frame, for comparison.
void BM_FarmFrame(benchmark::State& state) {
  Farm farm(0);
  for (auto _ : state) {
    farm.eng->RunFrame(0.02);
    if (GamePlay1::StopCo) {
      state.PauseTiming();
      farm.Restart();
      state.ResumeTiming();
    }
  }
  state.SetLabel("farm level 0, bot driving");
}
BENCHMARK(BM_FarmFrame)->Unit(benchmark::kMicrosecond);

// With --times: the bot plays every farm level from the same seed and says after how many frames
// each ended, so a change to the physics can be checked to leave the game's outcomes as they were.
int PrintLevelTimes() {
  for (int level = 0; level <= 13; ++level) {
    Farm farm(level);
    GamePlay1* play = farm.eng->FindFirst<GamePlay1>();
    if (!play) return 1;
    auto shown = [](const engine::GameObject* o) { return o && o->activeInHierarchy(); };
    int frames = 0;
    while (frames < (play->LevelTime + 10) * 50 && !shown(play->LevelCompletePanel) && !shown(play->LevelFailPanel)) {
      farm.eng->RunFrame(0.02);
      ++frames;
    }
    std::printf("farm level %2d: %s after %d frames (%d / %d route points)\n", level,
                shown(play->LevelCompletePanel) ? "complete" : "not finished", frames, play->counter, play->count);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--times") == 0) return PrintLevelTimes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
