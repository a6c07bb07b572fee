// The gameplay scene on a small engine: a stored level, the scene loaded, its first frame run.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/GameTypes.h"
#include "game/missions/GamePlay.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"
#include "platform/vehicle/vehicle_types.h"

namespace missions_test {

// Registers the component types once per process and supplies the fixture on which mission tests
// open the gameplay scene. Open stores the level prefs before the load, runs one frame, then keeps
// the GamePlay component and treats its object as the vehicle. The helpers work on those pointers,
// so Open has to succeed before they are used. Volume entries are injected through the engine's
// contacts, which is why physics is optional.
inline void RegisterEverything() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Get();
  engine::RegisterBuiltinTypes(r);
  physics::RegisterPhysicsTypes(r);
  vehicle::RegisterVehicleTypes(r);
  RegisterGameTypes(r);
}

class Mission : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEverything();
    static std::atomic<int> counter{0};
    // Process id and counter together keep directories apart, both between tests in one process
    // and between test programs running side by side.
    data_ = std::filesystem::temp_directory_path() /
            ("hb-missions-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(data_);
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
  }
  void TearDown() override {
    world.reset();  // the world goes before its engine
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  // Opens the gameplay scene on LEVEL; physics runs only when asked for.
  void Open(int level, int missionCheck = 0, bool physics = false) {
    eng->prefs().SetInt(Keys::Level, level);
    eng->prefs().SetInt(Keys::MissionCheck, missionCheck);
    eng->prefs().SetFloat(Keys::Sound, 1);
    // The world is installed before the scene loads, and a second Open in the same test keeps the
    // one already there.
    if (physics && !world) world = physics::World::Install(*eng);
    // Marked before the load, so LogCount also sees lines written while the scene loads.
    logMark = engine::Log::Count();
    ASSERT_TRUE(eng->LoadSceneNow(Scenes::Gameplay));
    eng->RunFrame(0.02);
    gp = eng->FindFirst<GamePlay>();
    // A failed ASSERT returns from Open only; the calling test carries on with gp still null.
    ASSERT_NE(gp, nullptr);
    vehicle = gp->gameObject();
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) eng->RunFrame(0.02);
  }
  void Seconds(double s) { Frames(int(std::lround(s / 0.02))); }
  void Enter(engine::GameObject* volume) { eng->contacts.Enter(*vehicle, *volume); }
  engine::GameObject* Point(int n) { return gp->CheckPoint.at(size_t(n)); }
  std::string Text(engine::Text* t) { return t ? t->text : "(none)"; }
  physics::Rigidbody& Body() { return *vehicle->GetComponent<physics::Rigidbody>(); }
  int LogCount(const std::string& line) const {
    int n = 0;
    // Only a line equal to the whole text counts; the comparison adds 0 or 1.
    for (const engine::LogLine& l : engine::Log::Since(logMark)) n += l.text == line;
    return n;
  }

  // Members are destroyed in reverse order, which would take eng before world, so TearDown has to
  // reset them explicitly.
  std::unique_ptr<physics::World> world;
  std::unique_ptr<engine::Engine> eng;
  GamePlay* gp = nullptr;
  engine::GameObject* vehicle = nullptr;
  size_t logMark = 0;

 private:
  std::filesystem::path data_;
};

}  // namespace missions_test
