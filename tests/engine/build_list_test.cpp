// Build lists: which scenes a run can load, chosen by name before the first load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"

namespace {

// Checks how an engine picks one named scene list out of build.json and how long that choice stays
// open. SetUp registers the builtin types and writes three small scene files; each test then calls
// Open, which writes build.json before starting an engine on it. Names and buildName show which
// list is in force, and a list that cannot be used shows as no scenes and an empty name. TearDown
// drops the engine before deleting the directory under it.
class BuildListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    // The process id and the test name keep runs side by side out of each other's files.
    root_ = std::filesystem::temp_directory_path() / ("hb-build-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "assets" / "scenes");
    for (const char* scene : {"a.json", "b.json", "c.json"})
      std::ofstream(root_ / "assets" / "scenes" / scene) << R"({"objects": [{"name": "Root"}]})";
  }
  void TearDown() override {
    engine_.reset();
    // With an error code, remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Replaces the engine of an earlier call, so a reference returned before is dead afterwards.
  engine::Engine& Open(const std::string& buildJson, const std::string& build) {
    std::ofstream(root_ / "assets" / "scenes" / "build.json") << buildJson;
    engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{root_ / "assets", root_ / "data", false, build});
    return *engine_;
  }
  static std::vector<std::string> Names(const engine::Engine& e) {
    std::vector<std::string> names;
    for (const engine::SceneEntry& s : e.buildList()) names.push_back(s.name);
    return names;
  }

  std::unique_ptr<engine::Engine> engine_;

 private:
  std::filesystem::path root_;
};

constexpr const char* kTwoBuilds = R"({"builds": {
  "main": [{"name": "Start", "file": "a.json"}, {"name": "Menu", "file": "b.json"}],
  "farm": [{"name": "Start", "file": "a.json"}, {"name": "Fields", "file": "c.json"}]}})";
constexpr const char* kOneList = R"({"scenes": [{"name": "Start", "file": "a.json"}, {"name": "Menu", "file": "b.json"}]})";

TEST_F(BuildListTest, TheListNamedAtStartIsInForce) {
  struct Case {
    const char* json;
    const char* build;
    std::vector<std::string> names;  // empty: no such list
  };
  const Case cases[] = {
      {kTwoBuilds, "main", {"Start", "Menu"}},
      {kTwoBuilds, "farm", {"Start", "Fields"}},
      {kTwoBuilds, "orchard", {}},
      {kOneList, "main", {"Start", "Menu"}},  // a single list is the main build
      {kOneList, "farm", {}},
      {R"({"builds": {"farm": [{"name": "Start"}]}})", "farm", {}},  // an entry without a file
      {"not json", "main", {}},
  };
  for (const Case& c : cases) {
    engine::Engine& e = Open(c.json, c.build);
    EXPECT_EQ(Names(e), c.names) << c.json << " / " << c.build;
    EXPECT_EQ(e.buildName(), c.names.empty() ? "" : c.build) << c.json << " / " << c.build;
    // Ends this engine before the next Open rewrites build.json; the assignment in Open would
    // destroy the old one only after the new one was built.
    engine_.reset();
  }
}

TEST_F(BuildListTest, ChosenBeforeTheFirstLoadOnly) {
  engine::Engine& e = Open(kTwoBuilds, "main");
  std::string error;
  EXPECT_FALSE(e.UseBuild("orchard", error));
  EXPECT_NE(error.find("orchard"), std::string::npos) << error;
  EXPECT_EQ(Names(e), (std::vector<std::string>{"Start", "Menu"})) << "an unknown name keeps the list in force";
  EXPECT_TRUE(e.UseBuild("farm", error)) << error;
  EXPECT_EQ(e.buildName(), "farm");
  ASSERT_TRUE(e.LoadSceneNow("Fields"));
  // Fields is the second entry of the farm list, and indexes count from 0.
  EXPECT_EQ(e.activeSceneIndex(), 1);
  // Once a scene has loaded, even a known name is refused and farm stays in force.
  EXPECT_FALSE(e.UseBuild("main", error));
  EXPECT_EQ(e.buildName(), "farm");
  EXPECT_FALSE(e.LoadSceneNow("Menu")) << "the main build's scenes are not in the farm list";
}

}  // namespace
