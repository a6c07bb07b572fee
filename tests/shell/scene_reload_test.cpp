// Hot reload of the open scene: an edited scene file shows at once, a broken one leaves the
// open scene running with its error, and the objects kept across loads stay the same objects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameTypes.h"
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/missions/GamePlay.h"
#include "game/shell/Keys.h"
#include "platform/analytics_sdk/engine_link.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_reload.h"
#include "platform/engine/ui.h"
#include "platform/physics/physics_types.h"
#include "platform/vehicle/vehicle_types.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kTitle = "/GameCanvas/InstructionPanel/Title";

// The object record at PATH ("/A/B") of a scene file's tree.
json* Find(json& objects, const std::string& path) {
  json* list = &objects;
  json* found = nullptr;
  size_t at = 1;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    std::string name = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
    found = nullptr;
    for (json& o : *list)
      if (o.value("name", "") == name) found = &o;
    if (!found || end == std::string::npos) return found;
    if (!found->contains("children")) return nullptr;
    list = &(*found)["children"];
    at = end + 1;
  }
  return found;
}

json* ComponentOf(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

class SceneReloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::Registry& r = engine::Registry::Get();
    engine::RegisterBuiltinTypes(r);
    physics::RegisterPhysicsTypes(r);
    vehicle::RegisterVehicleTypes(r);
    RegisterGameTypes(r);
  }
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("hb-reload-" + std::to_string(::getpid()) + "-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));  // runs of other builds at once
    fs::remove_all(root_);
    // A designer's copy of the scenes: the test edits it, never the game's own.
    fs::create_directories(root_ / "assets");
    fs::copy(fs::path(HB_ASSETS_DIR) / "scenes", root_ / "assets" / "scenes", fs::copy_options::recursive);
    scene_ = root_ / "assets" / "scenes" / "gameplay.json";
    std::ifstream in(scene_);
    original_ = json::parse(in);
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{root_ / "assets", root_ / "data"});
    analytics_ = std::make_unique<analytics_sdk::EngineLink>(*eng_, /*deterministic=*/true);
    reload_ = engine::SceneReload::Install(*eng_);
    eng_->prefs().SetInt(Keys::Level, 0);
    ASSERT_TRUE(eng_->LoadSceneNow(0));  // the start scene's ad manager is kept across loads
    eng_->RunFrame(0.02);
    manager_ = eng_->FindFirst<AdmobAdsManager>();
    ASSERT_NE(manager_, nullptr);
  }
  void OpenLevel() {
    ASSERT_TRUE(eng_->LoadSceneNow(2));
    eng_->RunFrame(0.02);
  }
  void TearDown() override {
    reload_.reset();
    analytics_.reset();
    eng_.reset();
    fs::remove_all(root_);
  }
  void Write(const std::string& text) {
    std::ofstream out(scene_, std::ios::trunc);
    out << text;
  }
  void Write(const json& scene) { Write(scene.dump()); }
  std::string TitleText() const {
    engine::GameObject* title = eng_->FindPath(kTitle);
    return title ? title->GetComponent<engine::Text>()->text : "(no title)";
  }
  int Managers() const {
    int n = 0;
    for (engine::Component* c : eng_->AllComponents()) n += dynamic_cast<AdmobAdsManager*>(c) != nullptr;
    return n;
  }

  fs::path root_, scene_;
  json original_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<analytics_sdk::EngineLink> analytics_;
  std::unique_ptr<engine::SceneReload> reload_;
  AdmobAdsManager* manager_ = nullptr;
};

TEST_F(SceneReloadTest, AnEditedSceneFileShowsAtOnceAndKeptObjectsStay) {
  OpenLevel();
  ASSERT_EQ(TitleText(), "MISSION");
  json edited = original_;
  (*ComponentOf(*Find(edited["objects"], kTitle), "Text"))["text"] = "DELIVERY";
  json* levels = ComponentOf(*Find(edited["objects"], "/Vehicle"), "GamePlay");
  ASSERT_NE(levels, nullptr);
  (*levels)["SetLevelTime"][0] = 77;  // the level table: level 0's time limit
  Write(edited);
  engine::GameObject* oldTitle = eng_->FindPath(kTitle);

  ASSERT_TRUE(reload_->Reload()) << reload_->error();
  eng_->RunFrame(0.02);
  EXPECT_EQ(TitleText(), "DELIVERY");
  ASSERT_NE(eng_->FindFirst<GamePlay>(), nullptr);
  EXPECT_EQ(eng_->FindFirst<GamePlay>()->LevelTime, 77);
  EXPECT_NE(eng_->FindPath(kTitle), oldTitle);  // a fresh scene, not a patched one
  EXPECT_EQ(eng_->FindFirst<AdmobAdsManager>(), manager_);
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(eng_->activeSceneIndex(), 2);
  EXPECT_TRUE(reload_->error().empty());
  EXPECT_EQ(reload_->reloads(), 1);
}

// Loads keep parsed scene files by time and size; a reload reads the file whatever they say.
TEST_F(SceneReloadTest, AnEditOfTheSameSizeAndTimeStillShows) {
  OpenLevel();
  fs::file_time_type time = fs::last_write_time(scene_);
  json edited = original_;
  (*ComponentOf(*Find(edited["objects"], kTitle), "Text"))["text"] = "MISSIO2";
  std::string text = edited.dump(), before = original_.dump();
  ASSERT_EQ(text.size(), before.size());
  Write(before);  // the same bytes as parsed, so the copy the load kept is that of this text
  fs::last_write_time(scene_, time);
  ASSERT_TRUE(eng_->LoadSceneNow(2));
  Write(text);
  fs::last_write_time(scene_, time);
  ASSERT_TRUE(reload_->Reload()) << reload_->error();
  EXPECT_EQ(TitleText(), "MISSIO2");
}

TEST_F(SceneReloadTest, ABrokenFileLeavesTheOpenSceneRunningWithItsError) {
  OpenLevel();
  json unknownField = original_;
  (*ComponentOf(*Find(unknownField["objects"], kTitle), "Text"))["colour"] = "red";
  json badReference = original_;
  (*ComponentOf(*Find(badReference["objects"], "/Vehicle"), "GamePlay"))["LevelCompletePanel"] = "/GameCanvas/Nowhere";
  struct Case {
    const char* what;
    std::string text;         // the file as the designer left it; empty: the file is gone
    std::string objectPath;   // what the error names beside the file
  };
  const Case cases[] = {
      {"an unknown field", unknownField.dump(2), std::string(kTitle) + ": Text has no configured field colour"},
      {"a reference to no object", badReference.dump(2), "no object at /GameCanvas/Nowhere"},
      {"a file cut short", original_.dump(2).substr(0, 5000), "parse error"},
      {"no file", "", "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GamePlay* running = eng_->FindFirst<GamePlay>();
    engine::GameObject* title = eng_->FindPath(kTitle);
    if (c.text.empty()) fs::remove(scene_);
    else Write(c.text);
    size_t logFrom = engine::Log::Count();

    EXPECT_FALSE(reload_->Reload());
    EXPECT_NE(reload_->error().find(scene_.string()), std::string::npos) << reload_->error();
    EXPECT_NE(reload_->error().find(c.objectPath), std::string::npos) << reload_->error();
    bool logged = false;
    for (const engine::LogLine& l : engine::Log::Since(logFrom)) logged = logged || l.text == reload_->error();
    EXPECT_TRUE(logged);
    // The old scene runs on: the same objects, and its countdown keeps counting.
    for (int i = 0; i < 5; ++i) eng_->RunFrame(0.02);
    EXPECT_EQ(eng_->FindFirst<GamePlay>(), running);
    EXPECT_EQ(eng_->FindPath(kTitle), title);
    EXPECT_EQ(TitleText(), "MISSION");
    EXPECT_EQ(eng_->FindFirst<AdmobAdsManager>(), manager_);
    EXPECT_FALSE(reload_->error().empty());  // still shown until a scene loads
  }
  Write(original_);  // mended: the next reload loads and the error goes
  EXPECT_TRUE(reload_->Reload());
  EXPECT_TRUE(reload_->error().empty());
}

TEST_F(SceneReloadTest, ASceneLoadClearsTheErrorOfAFailedReload) {
  OpenLevel();
  Write(std::string("{"));
  ASSERT_FALSE(reload_->Reload());
  ASSERT_FALSE(reload_->error().empty());
  ASSERT_TRUE(eng_->LoadSceneNow(1));  // the game moves on to the menu
  EXPECT_TRUE(reload_->error().empty());
}

// Its kept objects check for no earlier copy: a second load of the start scene would make a
// second ad manager.
TEST_F(SceneReloadTest, TheSceneThatMadeKeptObjectsIsNotReloaded) {
  EXPECT_FALSE(reload_->Reload());
  EXPECT_NE(reload_->error().find("kept across loads"), std::string::npos) << reload_->error();
  EXPECT_NE(reload_->error().find(manager_->gameObject()->name), std::string::npos) << reload_->error();
  eng_->RunFrame(0.02);
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(eng_->activeSceneIndex(), 0);
  OpenLevel();  // the scenes after it reload
  EXPECT_TRUE(reload_->Reload()) << reload_->error();
  EXPECT_EQ(Managers(), 1);
}

}  // namespace
