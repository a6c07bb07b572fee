// The driving bot plays every collection level headless with physics on, through the vehicle's
// input only, and brings each of the 14 loads (one per level) to the drop point in time.
#include <cstdio>

#include "farm_fixture.h"
#include "game/missions/DrivingBot.h"

namespace missions_test {
namespace {

class FarmBotLevel : public Farm, public ::testing::WithParamInterface<int> {};

TEST_P(FarmBotLevel, DeliversTheLoadWithinTheTimeLimit) {
  const int level = GetParam();
  OpenFarm(level, level, level);
  SetBotEnabled(*eng, true);
  const int limit = play->LevelTime;
  int coins = eng->prefs().GetInt(Keys::TotalCoins);
  double delivered = -1;
  float worstDrift = 0;  // how far the load moved on the bed, metres
  engine::Vec3 laid = OnTrolley();
  for (int frame = 0; frame < (limit + 10) * 50; ++frame) {
    eng->RunFrame(0.02);
    if (delivered < 0) {
      worstDrift = std::max(worstDrift, glm::length(OnTrolley() - laid));
      ASSERT_TRUE(LoadOnBed()) << "level " << level << ": the load (" << cargo->name << ") fell off after "
                               << frame * 0.02 << " s, at route point " << play->i + 1 << " of " << play->count;
    }
    if (!play->x && delivered < 0) delivered = frame * 0.02;
    if (Shown(play->LevelCompletePanel) || Shown(play->LevelFailPanel)) break;
  }
  ASSERT_TRUE(Shown(play->LevelCompletePanel))
      << "level " << level << ": not delivered; route point " << play->i + 1 << " of " << play->count << " next, "
      << play->LevelTime << " s left, tractor at " << tractor->transform.position().x << " "
      << tractor->transform.position().z;
  EXPECT_EQ(play->counter, play->count) << "level " << level << ": a checkpoint was missed";
  EXPECT_EQ(eng->prefs().GetInt(Keys::TotalCoins), coins + 100 * (level + 1)) << "level " << level;
  EXPECT_EQ(eng->prefs().GetInt(Keys::MissionCheck), level + 1) << "level " << level;
  std::printf("level %2d: %-12s delivered in %5.1f s of %3d s, moved %.2f m on the bed\n", level, cargo->name.c_str(),
              delivered, limit, worstDrift);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FarmBotLevel, ::testing::Range(0, 14),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace missions_test
