// The loading screens and kept objects, on the real build list.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/GameTypes.h"
#include "game/shell/DontDes.h"
#include "game/shell/Keys.h"
#include "game/shell/Loading.h"
#include "game/shell/LoadingGame.h"
#include "game/shell/OffLoading.h"
#include "platform/engine/builtin.h"
#include "platform/analytics_sdk/engine_link.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/vehicle/vehicle_types.h"

namespace {

class Shell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    // The menu scene's garage pickups carry the vehicle package's components.
    physics::RegisterPhysicsTypes(engine::Registry::Get());
    vehicle::RegisterVehicleTypes(engine::Registry::Get());
    RegisterGameTypes(engine::Registry::Get());
  }
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("hb-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(data_);
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    analytics_ = std::make_unique<analytics_sdk::EngineLink>(*eng_, /*deterministic=*/true);  // the start scene sets up analytics
  }
  void TearDown() override {
    analytics_.reset();
    eng_.reset();
    std::filesystem::remove_all(data_);
  }
  // Runs frames of 0.02 s until the active scene changes; returns the real seconds it took.
  double SecondsUntilSceneChange(double limit = 10) {
    int start = eng_->activeSceneIndex();
    double t = 0;
    while (eng_->activeSceneIndex() == start && t < limit) {
      eng_->RunFrame(0.02);
      t += 0.02;
    }
    return t;
  }
  std::filesystem::path data_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<analytics_sdk::EngineLink> analytics_;
};

TEST_F(Shell, LoadingControllersOpenTheMenuAfterTheirWaitsWhateverTheTimeScale) {
  struct Case {
    const char* name;
    bool twoWaits;
    double seconds;
  };
  for (Case c : {Case{"Loading", false, 2.0}, Case{"LoadingGame", true, 3.0}}) {
    ASSERT_TRUE(eng_->LoadSceneNow(0));
    eng_->Destroy(eng_->FindPath("/LoadingController"));
    eng_->RunFrame(0.02);
    eng_->time.SetTimeScale(0.0001f);  // as a level's end freeze leaves it
    engine::GameObject* o = eng_->CreateObject("controller");
    if (c.twoWaits) o->AddComponent<LoadingGame>();
    else o->AddComponent<Loading>();
    double took = SecondsUntilSceneChange();
    EXPECT_EQ(eng_->activeSceneIndex(), 1) << c.name;
    // Start runs in the first frame, the load at the end of the frame the wait ends in.
    EXPECT_NEAR(took, c.seconds + 0.02, 0.021) << c.name;
    EXPECT_FLOAT_EQ(eng_->time.timeScale(), 1) << c.name;
  }
}

TEST_F(Shell, OffLoadingCountsRealTimeFromEachEnabling) {
  ASSERT_TRUE(eng_->LoadSceneNow(1));
  eng_->time.SetTimeScale(0.0001f);
  engine::GameObject* overlay = eng_->CreateObject("overlay");
  overlay->SetActive(false);
  overlay->AddComponent<OffLoading>()->time = 1;
  overlay->SetActive(true);
  for (int i = 0; i < 40; ++i) eng_->RunFrame(0.02);
  overlay->SetActive(false);
  overlay->SetActive(true);  // a fresh full wait
  for (int i = 0; i < 40; ++i) eng_->RunFrame(0.02);
  EXPECT_TRUE(overlay->activeSelf()) << "0.8 s after the second enabling";
  for (int i = 0; i < 11; ++i) eng_->RunFrame(0.02);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(Shell, DontDesKeepsItsObjectAcrossLoads) {
  ASSERT_TRUE(eng_->LoadSceneNow(0));
  engine::GameObject* kept = eng_->CreateObject("kept");
  engine::GameObject* child = eng_->CreateObject("child", kept);
  child->AddComponent<DontDes>();  // on a child it keeps the whole tree from its root
  eng_->LoadSceneNow(1);
  EXPECT_EQ(eng_->FindPath("/kept/child"), child);
  eng_->LoadSceneNow(0);
  EXPECT_EQ(eng_->FindPath("/kept/child"), child);
}

TEST(Keys, PerVehicleKeysAreFormedFromTheVehicleName) {
  EXPECT_EQ(Keys::VehicleFlag(Keys::VehicleNames[1]), "PIckUp2Flag");
  EXPECT_EQ(Keys::VehicleFrontSusp("PIckUp1"), "PIckUp1FrontSusp");
  EXPECT_EQ(Keys::VehicleRearSusp("PIckUp3"), "PIckUp3RearSusp");
  EXPECT_EQ(Keys::Wheel(4), "Wheel4");
  EXPECT_EQ(Keys::Flag(0), "Flag0");
  EXPECT_FALSE(Keys::IsUnlocked(0));
  EXPECT_FALSE(Keys::IsUnlocked(2));
  EXPECT_TRUE(Keys::IsUnlocked(1));
}

}  // namespace
