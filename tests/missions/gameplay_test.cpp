// The checkpoint and towing level controller on the real gameplay scene, contacts fed by hand.
#include <cmath>

#include "game/missions/TowHitch.h"
#include "mission_fixture.h"

namespace missions_test {
namespace {

using engine::GameObject;

// A null object counts as not visible, so empty scene references can be checked too.
bool Visible(const GameObject* o) { return o && o->activeInHierarchy(); }

// Makes a bare object that carries just the tag, for contacts the scene has no suitable object
// for.
engine::GameObject* Tagged(engine::Engine& eng, const char* tag) {
  GameObject* o = eng.CreateObject(std::string("touch ") + tag);
  o->tag = tag;
  return o;
}

TEST_F(Mission, SetUpShowsTheStoredLevelWithItsInstructionsAndTowCar) {
  struct Case {
    int level;
    const char* text;
    int car;  // JoinCars entry shown, -1 none
    int points;
  };
  // Towing levels show the car at half the level index, rounded down: level 1 shows car 0 and
  // level 13 shows car 6.
  for (Case c : {Case{0, GamePlay::kRouteText, -1, 6}, Case{1, GamePlay::kTowingText, 0, 5},
                 Case{12, GamePlay::kRouteText, -1, 7}, Case{13, GamePlay::kTowingText, 6, 7}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // If this scale survived the load, a frame of 0.02 s would advance the game by 0.000002 s and
    // the sequences would seem to hang.
    eng->time.SetTimeScale(0.0001f);  // as the last level's end freeze left it
    Open(c.level);
    EXPECT_FLOAT_EQ(eng->time.timeScale(), 1);
    EXPECT_EQ(Text(gp->InsText), c.text);
    EXPECT_TRUE(Visible(gp->InstructionPanel));
    // Exactly one level root may be visible, so the others are checked to be hidden as well.
    for (int k = 0; k < 14; ++k) EXPECT_EQ(Visible(gp->Level[size_t(k)]), k == c.level) << "root " << k;
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Visible(gp->JoinCars[size_t(k)]), k == c.car) << "car " << k;
    EXPECT_EQ(Visible(gp->join2), c.car >= 0);
    EXPECT_FALSE(Visible(gp->join1));
    engine::Vec3 start = gp->PlayerStartingPoint[size_t(c.level)]->position();
    EXPECT_LT(glm::length(vehicle->transform.position() - start), 1e-4f);
    EXPECT_EQ(gp->LevelTime, gp->SetLevelTime[size_t(c.level)]);
    EXPECT_EQ(gp->count, c.points);
    EXPECT_EQ(gp->TotalCheckPoints, c.points);
    EXPECT_EQ(Text(gp->CheckText), "0 / " + std::to_string(c.points));
    // The spelling has to match the logged text as it stands.
    EXPECT_EQ(LogCount("chechpointCount " + std::to_string(c.points)), 1);
    ASSERT_NE(gp->target, nullptr);
    EXPECT_EQ(gp->target->gameObject(), Point(0));
    EXPECT_EQ(Point(0)->name, "P1");
    EXPECT_EQ(Text(gp->TimerText), "") << "the countdown waits for the instructions to close";
  }
}

TEST_F(Mission, AStoredLevelWithoutConfigurationStopsTheSetUpWithoutHarm) {
  // 14 is one past the last level and -1 is below the first, so both ends of the index check are
  // covered.
  for (int level : {14, -1}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Open(level);
    EXPECT_EQ(LogCount("GamePlay: level " + std::to_string(level) + " is not configured"), 1);
    EXPECT_EQ(Text(gp->InsText), "") << "the configured text stays";
    EXPECT_TRUE(gp->CheckPoint.empty());
    // The controller has to keep running frames with an empty route and no target.
    Frames(5);
  }
}

TEST_F(Mission, EveryRoutePointCountsAndOnlyCheckpointsChimeAndMoveTheArrow) {
  Open(8);  // checkpoints P1..P4, silent P5, checkpoint P6, final point P7
  gp->InstExit();
  // The list of played sounds grows over the whole test, so each step compares its size with the
  // size before.
  size_t played = eng->audio.played().size();
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE("point " + std::to_string(k + 1));
    GameObject* point = Point(k);
    EXPECT_TRUE(Visible(point));
    bool silent = point->CompareTag("CheckPoint2");
    // Read before the contact: a silent point shows the next point but leaves the target as it
    // was, so after P5 the target is still P5's transform.
    engine::Transform* targetBefore = gp->target;
    Enter(point);
    EXPECT_EQ(Text(gp->CheckText), std::to_string(k + 1) + " / 7");
    EXPECT_EQ(eng->audio.played().size(), played + (point->CompareTag("CheckPoints") ? 1 : 0));
    played = eng->audio.played().size();
    if (k + 1 < 7) {
      EXPECT_TRUE(Visible(Point(k + 1)));
      EXPECT_EQ(gp->target, silent ? targetBefore : &Point(k + 1)->transform);
    }
    // The arrow goes out at silent P5 and stays out, although P6 is a checkpoint that chimes and
    // moves the target on to P7.
    EXPECT_EQ(gp->ArrowOn, k < 4);
    EXPECT_EQ(Visible(gp->Arrow), k < 4);
    // The reached point is removed with the frame, so its path is looked up after one has run.
    Frames(1);
    EXPECT_EQ(eng->FindPath("/Levels/Level8/CheckPoints/P" + std::to_string(k + 1)), nullptr) << "removed";
    if (k < 3) {
      engine::Vec3 toTarget = glm::normalize(gp->target->position() - gp->Arrow->transform.position());
      // A dot product of 0.999 allows about 2.6 degrees between the two directions.
      EXPECT_GT(glm::dot(gp->Arrow->transform.forward(), toTarget), 0.999f) << "the arrow faces its target";
    }
  }
  EXPECT_TRUE(Body().isKinematic) << "the final point completes the level";

  gp->i = gp->TotalCheckPoints;  // the route is used up
  Enter(Tagged(*eng, "CheckPoints"));
  EXPECT_EQ(Text(gp->CheckText), "7 / 7") << "a point beyond the used-up route does nothing";
  EXPECT_EQ(LogCount("AllCollected"), 0);
}

TEST_F(Mission, ParkingZoneTakesTheVehicleOnlyAfterMoreThanTwoSecondsInside) {
  struct Case {
    float startTime;  // left from earlier zones of the level
    int stays;
    bool reached;
  };
  // Each stay adds 0.02 s and the total must exceed 2 s: 100 stays make exactly 2 and fail, 101
  // make 2.02. With 1.9 s carried over, 5 stays reach 2 and the sixth passes it.
  for (Case c : {Case{0, 100, false}, Case{0, 101, true}, Case{1.9f, 5, false}, Case{1.9f, 6, true}}) {
    SCOPED_TRACE(std::to_string(c.startTime) + " s and " + std::to_string(c.stays) + " stays");
    Open(1);  // P1, P2, parking zone P3, P4, final point P5
    gp->InstExit();
    // Set after the level opens, since the time inside adds up across the zones of a level.
    gp->time = c.startTime;
    Enter(Point(0));
    Enter(Point(1));
    Enter(Point(2));
    Frames(c.stays);
    if (!c.reached) {
      // Compared exactly on purpose: adding 0.02f a hundred times in plain float could land beside
      // 2 and move the limit by a stay.
      EXPECT_EQ(gp->time, 2.0f) << "exactly two seconds, no float drift";
      EXPECT_EQ(Text(gp->CheckText), "2 / 5");
      EXPECT_FALSE(Body().isKinematic);
      continue;
    }
    EXPECT_EQ(Text(gp->CheckText), "3 / 5");
    EXPECT_TRUE(Body().isKinematic);
    EXPECT_TRUE(Body().frozen());
    engine::Transform* pose = gp->TruckSetPos[1];
    EXPECT_LT(glm::length(vehicle->transform.position() - pose->position()), 1e-4f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(vehicle->transform.rotation(), pose->rotation())), 0.9999f);
    EXPECT_EQ(eng->FindPath("/Levels/Level1/CheckPoints/P3"), nullptr);
    EXPECT_FALSE(Visible(gp->Arrow));
    EXPECT_TRUE(Visible(Point(3)));
    EXPECT_EQ(gp->i, 3);
  }
}

TEST_F(Mission, AFrameOfTwoPhysicsStepsReachesAZoneOnce) {
  Open(1);
  Enter(Point(0));
  Enter(Point(1));
  Enter(Point(2));
  Frames(100);
  // Both steps are past the limit and the zone still exists for the second. Counting it twice
  // would give "4 / 5" and move i to 4.
  eng->RunFrame(0.04);  // the 101st and 102nd stays in one frame, before the zone goes
  EXPECT_EQ(Text(gp->CheckText), "3 / 5");
  EXPECT_EQ(gp->i, 3);
}

TEST_F(Mission, HitchSequenceThenTheTowBarCouplesTheCarAndReleasesTheVehicle) {
  Open(3);  // parking zone P2, tow car JoinCars[1]
  gp->InstExit();
  Enter(Point(0));
  Enter(Point(1));
  Frames(101);  // the last of these reaches the zone
  // Both animators are fetched while the tow bar is still hidden, so their enabled state can be
  // followed through the sequence.
  engine::Animator* bar = gp->join1->GetComponent<engine::Animator>();
  engine::Animator* hook = gp->join1->child(0)->GetComponent<engine::Animator>();
  // From here the frames add up from the moment the zone was reached: 99 and 1 make 2 s, 75 more
  // 3.5 s, 50 more 4.5 s.
  Frames(99);
  EXPECT_FALSE(Visible(gp->join1)) << "1.98 s after the zone";
  Frames(1);
  EXPECT_TRUE(Visible(gp->join1));
  EXPECT_TRUE(Visible(gp->CameraView));
  EXPECT_TRUE(bar->enabled());
  EXPECT_FALSE(hook->enabled());
  Frames(75);
  EXPECT_TRUE(hook->enabled()) << "3.5 s after the zone";
  EXPECT_FALSE(gp->hitched());
  Frames(50);
  EXPECT_TRUE(gp->hitched()) << "4.5 s after the zone";
  // The coupling follows in the frame after hitched turns true, so the joint and the released
  // bodies are checked one frame later.
  Frames(1);
  auto* tow = vehicle->GetComponent<TowHitch>();
  EXPECT_TRUE(tow->coupled);
  EXPECT_EQ(tow->car, gp->JoinCars[1]);
  EXPECT_NEAR(tow->barLength, 1.0f, 0.05f);
  EXPECT_FALSE(Body().isKinematic);
  EXPECT_FALSE(Body().frozen());
  EXPECT_FALSE(gp->JoinCars[1]->GetComponent<physics::Rigidbody>()->isKinematic);
}

TEST_F(Mission, FinalPointUnlocksByTheRuleAndShowsThePanelInTime) {
  struct Case {
    int level, missionCheck;
    int storedAtFinalPoint, storedAtEnd;
    int panelFrames;  // after the final point
    bool nextShown;
  };
  // With MissionCheck equal to the level, the unlock waits for the panel at 225 frames (4.5 s): 4
  // becomes 5. One ahead, 5 becomes 6 at the final point and the panel comes at 75 frames (1.5 s).
  // Further ahead, 9 stays. The last level unlocks 14 but offers no next button.
  for (Case c : {Case{4, 4, 4, 5, 225, true}, Case{4, 5, 6, 6, 75, true}, Case{4, 9, 9, 9, 75, true},
                 Case{13, 13, 13, 14, 225, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " with MissionCheck " + std::to_string(c.missionCheck));
    Open(c.level, c.missionCheck);
    gp->InstExit();
    // 1.2 s is enough for the countdown to show its first number, so the saved text is not empty
    // when it is compared at the end.
    Frames(60);
    std::string timer = Text(gp->TimerText);
    Enter(gp->CheckPoint.back());
    EXPECT_EQ(eng->prefs().GetInt(Keys::MissionCheck), c.storedAtFinalPoint);
    EXPECT_FLOAT_EQ(eng->audio.masterVolume(), 0);
    EXPECT_TRUE(Body().isKinematic);
    EXPECT_TRUE(Body().frozen());
    EXPECT_FALSE(Visible(gp->Arrow));
    EXPECT_TRUE(Visible(gp->CameraView));
    EXPECT_TRUE(GamePlay::StopCo);
    // Stopping one frame short and then running one more pins the panel to its exact frame.
    Frames(c.panelFrames - 1);
    EXPECT_FALSE(Visible(gp->LevelCompletePanel));
    Frames(1);
    EXPECT_TRUE(Visible(gp->LevelCompletePanel));
    EXPECT_EQ(Visible(gp->NextBtn), c.nextShown);
    EXPECT_EQ(eng->prefs().GetInt(Keys::MissionCheck), c.storedAtEnd);
    std::string unlocked = std::to_string(c.storedAtEnd) + " is the next mission ";
    // The message belongs to the unlock that comes with the panel; the one made at the final point
    // does not log it.
    EXPECT_EQ(LogCount(unlocked), c.storedAtEnd != c.storedAtFinalPoint ? 1 : 0);
    // The game freezes 50 frames, or 1 s, after the panel appears.
    Frames(49);
    EXPECT_FLOAT_EQ(eng->time.timeScale(), 1);
    Frames(1);
    EXPECT_FLOAT_EQ(eng->time.timeScale(), 0.0001f);
    EXPECT_EQ(Text(gp->TimerText), timer) << "the countdown stopped at the final point";
  }
}

TEST_F(Mission, WaterFailsTheLevelOnce) {
  Open(0);
  gp->InstExit();
  GameObject* water = Tagged(*eng, "Water");
  // The first touch is a collision and the second below is a trigger entry, so both kinds of
  // contact meet the same failure.
  eng->contacts.Collide(*vehicle, *water);
  EXPECT_TRUE(GamePlay::StopCo);
  EXPECT_FLOAT_EQ(eng->audio.masterVolume(), 0);
  Frames(24);
  EXPECT_FALSE(Body().isKinematic);
  Frames(1);
  EXPECT_TRUE(Body().isKinematic) << "frozen half a second in";
  Frames(25);
  Enter(water);  // a second touch, a second after the first
  Frames(74);
  EXPECT_FALSE(Visible(gp->GameOverPanel));
  Frames(1);
  EXPECT_TRUE(Visible(gp->GameOverPanel)) << "2.5 s after the first touch";
  Frames(50);
  EXPECT_FLOAT_EQ(eng->time.timeScale(), 0.0001f);
  // The first sequence froze the game at 3.5 s. A second one, begun by the touch at 1 s, would
  // freeze it at 4.5 s; at normal speed the next 100 frames run to 5.5 s and would catch it.
  eng->time.SetTimeScale(1);
  Frames(100);
  EXPECT_FLOAT_EQ(eng->time.timeScale(), 1) << "no second failure sequence freezes the game again";
}

TEST_F(Mission, CountdownShowsEverySecondAndFailsWhenItRunsOut) {
  Open(0);
  // Shortened before the instructions close, because closing them starts the countdown.
  gp->LevelTime = 30;
  gp->InstExit();
  Frames(49);
  EXPECT_EQ(Text(gp->TimerText), "");
  Frames(1);
  EXPECT_EQ(Text(gp->TimerText), "30");
  // The first number came after 1 s, so "30" shows at 1 s, "2" at 29 s and "1" at 30 s. This stops
  // one frame before the last change.
  Frames(29 * 50 - 1);
  EXPECT_EQ(Text(gp->TimerText), "2");
  EXPECT_FALSE(GamePlay::StopCo);
  Frames(1);
  EXPECT_EQ(Text(gp->TimerText), "1");
  EXPECT_TRUE(GamePlay::StopCo) << "the failure starts with the last second shown";
  Frames(125);
  EXPECT_TRUE(Visible(gp->GameOverPanel));

  Open(0);
  gp->LevelTime = 0;
  gp->InstExit();
  // No frame runs in between, so the failure has to come from closing the instructions itself.
  EXPECT_TRUE(GamePlay::StopCo) << "a limit of 0 fails at once";
}

TEST_F(Mission, OneCountdownRunsAndStopCoFromElsewhereStopsIt) {
  Open(2);
  int limit = gp->LevelTime;
  gp->InstExit();
  gp->InstExit();  // a second close must not speed the clock up
  Frames(100);
  // Two seconds take off 2; two countdowns running together would have taken 4.
  EXPECT_EQ(gp->LevelTime, limit - 2);
  GamePlay::StopCo = true;  // as the finish trigger raises it
  Frames(150);
  EXPECT_EQ(gp->LevelTime, limit - 2);
  // The text is written before the time is lowered: at the second tick it shows the limit less 1
  // while LevelTime drops to the limit less 2.
  EXPECT_EQ(Text(gp->TimerText), std::to_string(limit - 1));
}

TEST_F(Mission, CameraButtonCyclesTheViewsAndTheControlButtonsSwap) {
  Open(0);
  struct View {
    bool dromo, one, two;
  };
  // The order is Camera1, Camera2, DromoCamera; the fourth press repeats the first row and so
  // proves the wrap.
  const View views[] = {{false, true, false}, {false, false, true}, {true, false, false}, {false, true, false}};
  for (int press = 0; press < 4; ++press) {
    gp->CameraChange();
    SCOPED_TRACE("press " + std::to_string(press + 1));
    EXPECT_EQ(Visible(gp->DromoCamera), views[press].dromo);
    EXPECT_EQ(Visible(gp->Camera1), views[press].one);
    EXPECT_EQ(Visible(gp->Camera2), views[press].two);
  }
  gp->Steer();
  EXPECT_FALSE(Visible(gp->ster));
  EXPECT_TRUE(Visible(gp->tillt));
  gp->Tilt();
  EXPECT_TRUE(Visible(gp->ster));
  EXPECT_FALSE(Visible(gp->tillt));
}

}  // namespace
}  // namespace missions_test
