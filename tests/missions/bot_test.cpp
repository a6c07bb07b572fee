// The driving bot plays every level headless with physics on, through the vehicle's input only.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/missions/DrivingBot.h"
#include "game/missions/TowHitch.h"
#include "mission_fixture.h"
#include "platform/physics/joint.h"
#include "platform/vehicle/vehicle_controller.h"

namespace missions_test {
namespace {

using engine::Vec3;

// The test parameter is the level index; the scene and vehicle helpers come from Mission.
class BotLevel : public Mission, public ::testing::WithParamInterface<int> {};

TEST_P(BotLevel, FinishesWithinTheTimeLimit) {
  const int level = GetParam();
  Open(level, level, true);
  SetBotEnabled(*eng, true);
  // LevelTime counts down during play, so the full limit is copied before the first frame.
  const int limit = gp->LevelTime;
  // A finish cube ends its level through LevelComplete, which leaves the route counter alone.
  // Read before driving: a reached point is removed, and the references to it are cleared.
  const bool finishCube = !gp->CheckPoint.empty() && gp->CheckPoint.back() && gp->CheckPoint.back()->CompareTag("CubeFinish");
  double driven = -1;
  auto* tow = vehicle->GetComponent<TowHitch>();
  float worstTilt = 0, worstGap = 0;  // while towing: the car's lean from upright (degrees), ball off the hitch (m)
  // At 50 frames a second this allows the limit plus 15 s, because the closing panel appears some
  // seconds after the drive itself ends. A limit of 100 s gives 5750 frames.
  for (int frame = 0; frame < (limit + 15) * 50; ++frame) {
    eng->RunFrame(0.02);
    // Keeps the first moment StopCo is up, which is the end of the drive and not the later moment
    // of the panel.
    if (GamePlay::StopCo && driven < 0) driven = frame * 0.02;
    if (tow->joint() && tow->joint()->connected) {
      const engine::Transform& c = tow->car->transform;
      Vec3 up = c.rotation() * Vec3(0, 1, 0);
      // The y part of the car's up vector is the cosine of its lean, so 0.94 means about 20
      // degrees. Rounding can push it just past 1, where acos would give NaN, hence the clamp.
      worstTilt = std::max(worstTilt, std::acos(std::clamp(up.y, -1.0f, 1.0f)) * 57.2958f);
      // The anchor is in the car's frame and the hitch point in the vehicle's, so both are turned
      // into world positions before they are compared.
      Vec3 ball = c.position() + c.rotation() * tow->joint()->anchor;
      Vec3 hitch = vehicle->transform.position() + vehicle->transform.rotation() * tow->hitchPoint;
      worstGap = std::max(worstGap, glm::distance(ball, hitch));
    }
    if (gp->LevelCompletePanel->activeInHierarchy() || gp->GameOverPanel->activeInHierarchy()) break;
  }
  ASSERT_TRUE(gp->LevelCompletePanel->activeInHierarchy())
      << "level " << level << ": not finished; route point " << gp->i + 1 << " of " << gp->count << " next, "
      << gp->LevelTime << " s left, vehicle at " << vehicle->transform.position().x << " "
      << vehicle->transform.position().z;
  // A route of 6 points that ends in a finish cube leaves the counter at 5.
  EXPECT_EQ(gp->counter, gp->count - (finishCube ? 1 : 0)) << "level " << level;
  EXPECT_EQ(eng->prefs().GetInt(Keys::MissionCheck), level + 1) << "level " << level;
  std::printf("level %2d: finished in %5.1f s of %3d s\n", level, driven, limit);
  // The odd levels are the towing ones.
  if (level % 2 == 1) {
    ASSERT_TRUE(tow->coupled) << "level " << level;
    ASSERT_NE(tow->joint(), nullptr) << "level " << level;
    // The gap above is measured only while the joint is connected, so a car lost later would not
    // show there; its final distance does show it.
    float apart = glm::length(tow->car->transform.position() - vehicle->transform.position());
    EXPECT_LT(apart, 9.0f) << "level " << level << ": the car was left behind";
    std::printf("          towed: leaned at most %4.1f deg, ball at most %4.2f m off the hitch\n", worstTilt, worstGap);
    EXPECT_LT(worstTilt, 20) << "level " << level << ": the towed car rolled or pitched";
    EXPECT_LT(worstGap, 0.1f) << "level " << level << ": the joint came apart";
  }
}

// Range leaves out its upper end, so the levels are 0 to 13.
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
  // Half a second of frames without the bot; a throttle value it left behind would still be set
  // here.
  Seconds(0.5);
  EXPECT_EQ(car->input.throttle, 0) << "the pedal comes up once the bot has gone";
  EXPECT_FALSE(BotEnabled(*eng));
}

}  // namespace
}  // namespace missions_test
