// A load that leaves the trolley and reaches the ground fails the collection level, once.
#include <algorithm>

#include "farm_fixture.h"
#include "game/missions/LevelFail.h"
#include "platform/analytics_sdk/analytics.h"

namespace missions_test {
namespace {

int EventsNamed(const std::string& name, size_t since) {
  std::vector<analytics_sdk::Event> events = analytics_sdk::Analytics::Logged();
  return int(std::count_if(events.begin() + long(std::min(since, events.size())), events.end(),
                           [&](const analytics_sdk::Event& e) { return e.name == name; }));
}

// Puts LOAD beside the trolley, a little above the ground, moving away from it.
void PushOff(engine::GameObject& load, const engine::GameObject& trolley) {
  const engine::Transform& t = trolley.transform;
  load.transform.SetPosition(t.position() + t.rotation() * engine::Vec3(2.6f, 0.8f, 0));
  if (auto* body = load.GetComponent<physics::Rigidbody>()) {
    body->velocity = t.rotation() * engine::Vec3(1.5f, 0, 0);
    body->WakeUp();
  }
}

TEST_F(Farm, ALoadPushedOffTheTrolleyFailsTheLevelOnce) {
  OpenFarm(0, 5);
  auto* watcher = eng->FindFirst<LevelFail>();
  ASSERT_NE(watcher, nullptr);
  EXPECT_TRUE(watcher->flag);
  Seconds(1);
  ASSERT_TRUE(LoadOnBed()) << "the load rests on the bed until it is pushed";
  EXPECT_TRUE(play->fail) << "resting on the bed, it never touched the ground";
  size_t mark = analytics_sdk::Analytics::Count();

  PushOff(*cargo, *trolley);
  Seconds(1.5);
  EXPECT_FALSE(LoadOnBed());
  EXPECT_FALSE(watcher->flag) << "the load reached the ground";
  EXPECT_FALSE(play->fail);
  EXPECT_TRUE(GamePlay1::StopCo);

  // A second load off the bed (it bounces and rolls too) reports nothing more.
  engine::GameObject* second = play->Cargo.at(0);
  second->SetActive(true);
  Frames(1);
  PushOff(*second, *trolley);
  Seconds(4);
  EXPECT_TRUE(Shown(play->LevelFailPanel));
  EXPECT_EQ(EventsNamed("GameFail 1", mark), 1);
  EXPECT_EQ(EventsNamed(analytics_sdk::Analytics::kEventLevelEnd, mark), 1);
  EXPECT_FLOAT_EQ(eng->time.timeScale(), 0.0001f);
}

TEST_F(Farm, AfterTheDropPointAFallenLoadFailsNothing) {
  OpenFarm(0, 12);
  engine::GameObject* drop = play->CheckPoint.back();
  ASSERT_TRUE(drop->CompareTag("comleting"));
  eng->contacts.Enter(*tractor, *drop);
  Frames(1);
  PushOff(*cargo, *trolley);
  Seconds(6);
  EXPECT_FALSE(eng->FindFirst<LevelFail>()->flag) << "the watcher saw the load land";
  EXPECT_TRUE(Shown(play->LevelCompletePanel));
  EXPECT_FALSE(Shown(play->LevelFailPanel));
}

}  // namespace
}  // namespace missions_test
