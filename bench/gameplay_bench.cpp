// How fast the headless game plays a level: simulated seconds per wall-clock second, with the
// driving bot at the wheel and physics on, in the real gameplay scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <memory>

#include "game/GameTypes.h"
#include "game/missions/DrivingBot.h"
#include "game/missions/GamePlay.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/vehicle/vehicle_types.h"
#include "temp_folder.h"

namespace {

const std::filesystem::path kAssets = HB_ASSETS_DIR;

struct Game {
  bench::TempFolder data{"hb-gameplay-bench"};  // first: removed after the engine is gone
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<physics::World> world;
  GamePlay* gp = nullptr;

  // The level goes into the prefs and the bot is switched on before Restart, so the first scene
  // load already finds both.
  explicit Game(int level) {
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{kAssets, data.path()});
    world = physics::World::Install(*eng);
    eng->prefs().SetInt(Keys::Level, level);
    eng->prefs().SetInt(Keys::MissionCheck, level);
    SetBotEnabled(*eng, true);
    Restart();
  }
  // The world was installed on the engine, so it goes first, while the engine still exists.
  ~Game() {
    world.reset();
    eng.reset();
  }
  // Each load builds new objects, so gp has to be looked up again; a pointer kept from the
  // previous scene would dangle.
  void Restart() {
    eng->LoadSceneNow(Scenes::Gameplay);
    eng->RunFrame(0.02);
    gp = eng->FindFirst<GamePlay>();
  }
  // StopCo is static and says only that the run is over, not whether the level was completed.
  bool Ended() const { return GamePlay::StopCo; }
};

void BM_BotDrivesALevel(benchmark::State& state) {
  engine::Registry& r = engine::Registry::Get();
  engine::RegisterBuiltinTypes(r);
  physics::RegisterPhysicsTypes(r);
  vehicle::RegisterVehicleTypes(r);
  RegisterGameTypes(r);
  Game game(int(state.range(0)));
  double simulated = 0;
  int finished = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < 50; ++frame) game.eng->RunFrame(0.02);  // one second of game
    simulated += 1;
    // Checked once per simulated second: a level that ends on frame 10 still runs the other 40,
    // and the whole second counts.
    if (game.Ended()) {
      // Must be read before Restart replaces gp. Either the shown panel or a counter that has
      // reached count makes the run a finish.
      finished += game.gp->LevelCompletePanel->activeInHierarchy() || game.gp->counter == game.gp->count;
      state.PauseTiming();
      game.Restart();
      state.ResumeTiming();
    }
  }
  state.counters["levels_finished"] = finished;
  // kIsRate divides by the measured time, which leaves out the paused restarts: 300 iterations in
  // 5 s report 60.
  state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.SetLabel("level " + std::to_string(state.range(0)) + ", bot driving, physics on");
}
BENCHMARK(BM_BotDrivesALevel)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace

BENCHMARK_MAIN();
