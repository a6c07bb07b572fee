// The farm build's collection-level scene on a small engine with physics: a stored level, the
// scene loaded, its first frame run. The seed is chosen so that the level carries a given load.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "game/missions/GamePlay1.h"
#include "mission_fixture.h"

namespace missions_test {

class Farm : public Mission {
 protected:
  void SetUp() override {
    RegisterEverything();
    data_ = std::filesystem::temp_directory_path() /
            ("hb-farm-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data_);
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_, false, "farm"});
    world = physics::World::Install(*eng);
  }
  void TearDown() override {
    world.reset();
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  // A seed whose first draw of one in 14 is LOAD (the controller's draw is the run's first).
  static uint32_t SeedFor(int load) {
    for (uint32_t seed = 0;; ++seed) {
      engine::Random r;
      r.Seed(seed);
      if (r.Range(0, 14) == load) return seed;
    }
  }

  void OpenFarm(int level, int load, int missionCheck = 0) {
    eng->prefs().SetInt(Keys::Level, level);
    eng->prefs().SetInt(Keys::MissionCheck, missionCheck);
    eng->prefs().SetFloat(Keys::Sound, 1);
    eng->random.Seed(SeedFor(load));
    logMark = engine::Log::Count();
    ASSERT_TRUE(eng->LoadSceneNow(Scenes::Gameplay));
    eng->RunFrame(0.02);
    play = eng->FindFirst<GamePlay1>();
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->cargoIndex, load);
    tractor = play->gameObject();
    trolley = eng->FindPath("/Trolley");
    ASSERT_NE(trolley, nullptr);
    cargo = play->Cargo.at(size_t(load));
  }

  // The load's place in the trolley's frame: on the bed while it is within the bed and above it.
  engine::Vec3 OnTrolley() const {
    return glm::inverse(trolley->transform.rotation()) * (cargo->transform.position() - trolley->transform.position());
  }
  bool LoadOnBed() const {
    engine::Vec3 p = OnTrolley();
    return std::abs(p.x) < 1.1f && std::abs(p.z) < 1.8f && p.y > 0.4f;
  }
  bool Shown(const engine::GameObject* o) const { return o && o->activeInHierarchy(); }

  GamePlay1* play = nullptr;
  engine::GameObject* tractor = nullptr;
  engine::GameObject* trolley = nullptr;
  engine::GameObject* cargo = nullptr;

 private:
  std::filesystem::path data_;
};

}  // namespace missions_test
