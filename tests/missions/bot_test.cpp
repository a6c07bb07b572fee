// The driving bot plays every level headless with physics on, through the vehicle's input only.
#include <cstdio>

#include "game/missions/DrivingBot.h"
#include "game/missions/TowHitch.h"
#include "mission_fixture.h"
#include "platform/vehicle/vehicle_controller.h"

namespace missions_test {
namespace {

class BotLevel : public Mission, public ::testing::WithParamInterface<int> {};

TEST_P(BotLevel, FinishesWithinTheTimeLimit) {
  const int level = GetParam();
  Open(level, level, true);
  SetBotEnabled(*eng, true);
  const int limit = gp->LevelTime;
  double driven = -1;
  for (int frame = 0; frame < (limit + 15) * 50; ++frame) {
    eng->RunFrame(0.02);
    if (GamePlay::StopCo && driven < 0) driven = frame * 0.02;
    if (gp->LevelCompletePanel->activeInHierarchy() || gp->GameOverPanel->activeInHierarchy()) break;
  }
  ASSERT_TRUE(gp->LevelCompletePanel->activeInHierarchy())
      << "level " << level << ": not finished; route point " << gp->i + 1 << " of " << gp->count << " next, "
      << gp->LevelTime << " s left, vehicle at " << vehicle->transform.position().x << " "
      << vehicle->transform.position().z;
  EXPECT_EQ(gp->counter, gp->count) << "level " << level;
  EXPECT_EQ(eng->prefs().GetInt(Keys::MissionCheck), level + 1) << "level " << level;
  std::printf("level %2d: finished in %5.1f s of %3d s\n", level, driven, limit);
  if (level % 2 == 1) {
    auto* tow = vehicle->GetComponent<TowHitch>();
    ASSERT_TRUE(tow->coupled) << "level " << level;
    float apart = glm::length(tow->car->transform.position() - vehicle->transform.position());
    EXPECT_LT(apart, 9.0f) << "level " << level << ": the car was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BotLevel, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

TEST_F(Mission, BotClosesTheInstructionsWithTheirButtonAndLetsGoWhenSwitchedOff) {
  Open(0, 0, true);
  SetBotEnabled(*eng, true);
  EXPECT_TRUE(BotEnabled(*eng));
  Frames(1);
  EXPECT_FALSE(gp->InstructionPanel->activeInHierarchy());
  Seconds(3);
  auto* car = vehicle::VehicleController::Active(*eng);
  ASSERT_NE(car, nullptr);
  EXPECT_GT(car->speedKmh(), 10) << "it drives off";
  SetBotEnabled(*eng, false);
  Seconds(0.5);
  EXPECT_EQ(car->input.throttle, 0) << "the pedal comes up once the bot has gone";
  EXPECT_FALSE(BotEnabled(*eng));
}

}  // namespace
}  // namespace missions_test
