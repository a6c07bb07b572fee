// The dropped-load watcher against the collection level of the farm build.
#include "game/missions/GamePlay1.h"
#include "game/missions/LevelFail.h"
#include "mission_fixture.h"

namespace missions_test {
namespace {

// Drives the ground's watcher component with hand-made collisions and checks which tags fail the
// level, how often, and what happens when no level exists. SetUp makes an engine with a bare
// ground and watcher, which is all the no-level test needs. The other tests call OpenLevel first,
// which loads the gameplay scene and replaces the ground, watcher and level pointers. Contacts are
// fed straight into the engine, so no physics world is needed, and frames of 0.02 s then let the
// failure sequence play out.
class DroppedLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEverything();
    data_ = std::filesystem::temp_directory_path() / ("hb-dropped-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_, false, "farm"});
    ground = eng->CreateObject("Ground");
    watcher = ground->AddComponent<LevelFail>();
  }
  void TearDown() override {
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }
  void OpenLevel() {
    eng->prefs().SetInt(Keys::Level, 0);
    ASSERT_TRUE(eng->LoadSceneNow(Scenes::Gameplay));
    eng->RunFrame(0.02);
    // A fresh ground is made after the load, so the tests do not depend on an object created
    // before the scene changed.
    ground = eng->CreateObject("Ground");
    watcher = ground->AddComponent<LevelFail>();
    level = GamePlay1::ins;
    ASSERT_NE(level, nullptr);
  }
  engine::GameObject* Load(const char* tag) {
    engine::GameObject* o = eng->CreateObject(std::string("load ") + tag);
    o->tag = tag;
    return o;
  }
  void Seconds(double s) {
    // Adding 0.5 before the cut to int rounds to the nearest frame: 3.5 s gives 175 frames even if
    // the division lands just below 175.
    for (int k = 0; k < int(s / 0.02 + 0.5); ++k) eng->RunFrame(0.02);
  }

  std::unique_ptr<engine::Engine> eng;
  engine::GameObject* ground = nullptr;
  LevelFail* watcher = nullptr;
  GamePlay1* level = nullptr;

 private:
  std::filesystem::path data_;
};

TEST_F(DroppedLoad, EitherLoadTagFailsTheLevelOnceHoweverOftenItTouches) {
  for (const char* tag : {"Cargo", "droping"}) {
    SCOPED_TRACE(tag);
    OpenLevel();
    engine::GameObject* load = Load(tag);
    eng->contacts.Collide(*load, *ground);
    // Both flags read true while nothing has failed and turn false on failure, so false here means
    // the drop was taken.
    EXPECT_FALSE(watcher->flag);
    EXPECT_FALSE(level->fail);
    EXPECT_TRUE(GamePlay1::StopCo);
    Seconds(0.5);
    // Half a second into the sequence the same load and a second one touch again; neither may
    // start another sequence.
    eng->contacts.Collide(*load, *ground);
    eng->contacts.Collide(*Load("Cargo"), *ground);
    Seconds(3.5);
    EXPECT_TRUE(level->LevelFailPanel->activeInHierarchy());
    EXPECT_EQ(eng->runningSequences(), 0u) << "one failure sequence ran, and it is over";
    EXPECT_FLOAT_EQ(eng->time.timeScale(), 0.0001f);
  }
}

TEST_F(DroppedLoad, OtherObjectsTouchingTheGroundFailNothing) {
  OpenLevel();
  // The lower-case "cargo" shows that the tag comparison is case-sensitive.
  for (const char* tag : {"Player", "Untagged", "Water", "cargo"}) eng->contacts.Collide(*Load(tag), *ground);
  EXPECT_TRUE(watcher->flag);
  EXPECT_TRUE(level->fail);
  Seconds(2);
  EXPECT_FALSE(level->LevelFailPanel->activeInHierarchy());
}

TEST_F(DroppedLoad, WithNoCollectionLevelRunningTheDropIsLoggedAndSpent) {
  // The pointer is static and outlives a fixture, so this also requires that no earlier test left
  // a level behind in it.
  ASSERT_EQ(GamePlay1::ins, nullptr);
  size_t mark = engine::Log::Count();
  eng->contacts.Collide(*Load("Cargo"), *ground);
  // The flag is used up even though there was no level to fail, so a later drop on this watcher
  // counts as a repeat.
  EXPECT_FALSE(watcher->flag);
  ASSERT_EQ(engine::Log::Since(mark).size(), 1u);
  EXPECT_EQ(engine::Log::Since(mark)[0].text, "LevelFail: a load dropped, but no collection level is running");
}

}  // namespace
}  // namespace missions_test
