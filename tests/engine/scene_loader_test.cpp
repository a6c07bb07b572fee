// Scene files: what they configure, how broken ones fail, and the parsed copies kept for the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"

namespace engine_test {

TEST_F(EngineTest, SceneFileSetsFieldsAndTransforms) {
  ASSERT_TRUE(engine_->LoadSceneNow("First"));
  Probe* p = ProbeAt("/Root");
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->ratio, 0.5f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->target, engine_->FindPath("/Root/Hidden"));
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[0], engine_->FindPath("/Root/Child"));
  ASSERT_NE(p->text, nullptr);
  EXPECT_EQ(p->text->text, "hello");
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(engine_->FindPath("/Root")->tag, "Level");
  // The child sits 1 ahead of a parent turned 90 degrees about Y: that is +X in the world.
  engine::Vec3 child = engine_->FindPath("/Root/Child")->transform.position();
  EXPECT_NEAR(child.x, 2, 1e-5);
  EXPECT_NEAR(child.y, 2, 1e-5);
  EXPECT_NEAR(child.z, 3, 1e-5);
}

TEST_F(EngineTest, BrokenSceneFilesFailWithTheirFileAndPath) {
  ASSERT_TRUE(engine_->LoadSceneNow("Second"));
  struct Case {
    const char* scene;
    const char* mustMention;
  };
  for (Case c : {Case{"Broken", "broken.json"}, Case{"UnknownComponent", "/A/B: unknown component NoSuchThing"},
                 Case{"UnknownField", "/A: Probe has no configured field colour"},
                 Case{"BadReference", "/A: Probe.targets[1]: no object at /Nowhere/Else"},
                 Case{"Missing", "missing.json: cannot be read"}, Case{"Folder", "is a folder"}}) {
    size_t mark = engine::Log::Count();
    EXPECT_FALSE(engine_->LoadSceneNow(c.scene)) << c.scene;
    auto lines = engine::Log::Since(mark);
    ASSERT_FALSE(lines.empty()) << c.scene;
    EXPECT_EQ(lines.back().level, engine::LogLevel::Error);
    EXPECT_NE(lines.back().text.find(c.mustMention), std::string::npos) << lines.back().text;
    EXPECT_EQ(engine_->activeSceneIndex(), 1) << "the open scene stays";
    EXPECT_NE(engine_->FindPath("/Other"), nullptr);
  }
}

// The place of a broken value is spelled out to the list index and the record field.
TEST_F(EngineTest, BrokenValuesAreNamedByTheirFullPlace) {
  struct Case {
    const char* objects;
    const char* mustMention;
  };
  for (Case c : {Case{R"({"name": "A", "position": [1, 2]})", "/A: position must be three numbers"},
                 Case{R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "numbers": [1, "two"]}]}]})",
                      "/A/B: Probe.numbers[1]: expected a whole number"},
                 Case{R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": "/A"}]}]})",
                      "/A: Button.onClick[0]: an action needs target, component and op"},
                 Case{R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": "/A", "component": "Probe", "op": "Tap", "arg": [1]}]}]})",
                      "/A: Button.onClick[0]: an argument is a number, a flag or a text"},
                 // With several faults the first in the file's order is named, whatever its kind.
                 Case{R"({"name": "A", "components": [{"type": "Probe", "target": "/Nowhere", "text": 5}]})",
                      "/A: Probe.target: no object at /Nowhere"},
                 Case{R"({"name": "A", "components": [{"type": "Probe", "text": "/A"}, {"type": "Probe", "count": "seven"}]})",
                      "/A: Probe.text: /A has no Text"},
                 Case{R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": "/Gone", "component": 1, "op": "Tap"}]}]})",
                      "/A: Button.onClick[0]: no object at /Gone"}}) {
    std::filesystem::path file = data_ / "broken_value.json";
    std::ofstream(file) << R"({"objects": [)" << c.objects << "]}";
    std::vector<std::unique_ptr<GameObject>> roots;
    size_t mark = engine::Log::Count();
    EXPECT_FALSE(engine::SceneLoader::Load(*engine_, file, roots)) << c.objects;
    auto lines = engine::Log::Since(mark);
    ASSERT_FALSE(lines.empty()) << c.objects;
    EXPECT_NE(lines.back().text.find(c.mustMention), std::string::npos) << lines.back().text;
  }
}

TEST_F(EngineTest, SceneTreesDeeperThanTheLimitAreRefused) {
  auto nested = [](int depth) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"N\", \"children\": [";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
  };
  std::filesystem::path file = data_ / "nested.json";
  struct Case {
    int depth;
    bool loads;
  };
  for (Case c : {Case{200, true}, Case{3000, false}}) {
    std::ofstream(file) << nested(c.depth);
    std::vector<std::unique_ptr<GameObject>> roots;
    size_t mark = engine::Log::Count();
    EXPECT_EQ(engine::SceneLoader::Load(*engine_, file, roots), c.loads) << c.depth;
    EXPECT_EQ(roots.empty(), !c.loads);
    if (!c.loads) {
      auto lines = engine::Log::Since(mark);
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(lines.back().text.find("nest deeper than"), std::string::npos) << lines.back().text;
    }
  }
}

// A scene file is parsed once and kept; a change on disk, or Forget, has it read again.
TEST_F(EngineTest, SceneFilesAreParsedOnceAndReadAgainWhenTheyChange) {
  std::filesystem::path file = data_ / "kept.json";
  auto write = [&](const std::string& name) {
    std::ofstream(file) << R"({"objects": [{"name": ")" + name + R"("}]})";
  };
  auto rootName = [&]() -> std::string {
    std::vector<std::unique_ptr<GameObject>> roots;
    if (!engine::SceneLoader::Load(*engine_, file, roots) || roots.empty()) return "(failed)";
    return roots[0]->name;
  };
  write("One");
  EXPECT_EQ(rootName(), "One");
  EXPECT_EQ(rootName(), "One");
  EXPECT_EQ(engine_->sceneFiles.size(), 1u);

  write("Three");  // another size
  EXPECT_EQ(rootName(), "Three");

  // Same size and time: only the modification check could tell, so the kept copy is used
  // until the file is forgotten (what a hot reload does).
  auto stamp = std::filesystem::last_write_time(file);
  write("Four!");
  std::filesystem::last_write_time(file, stamp);
  EXPECT_EQ(rootName(), "Three");
  engine_->sceneFiles.Forget(data_ / "." / "kept.json");  // the same file by another spelling
  EXPECT_EQ(rootName(), "Four!");

  std::ofstream(file) << "{\"objects\": [";
  EXPECT_EQ(rootName(), "(failed)");
  EXPECT_EQ(engine_->sceneFiles.size(), 0u) << "a broken file is not kept";
  write("Fixed");
  EXPECT_EQ(rootName(), "Fixed");
  std::filesystem::remove(file);
  EXPECT_EQ(rootName(), "(failed)") << "a file gone from disk is not served from memory";
  engine_->sceneFiles.ForgetAll();
  EXPECT_EQ(engine_->sceneFiles.size(), 0u);
}

// The file is read once; every load makes its own objects and finds what the references name as
// the scene stands then: the new objects first, else those running when it loads.
TEST_F(EngineTest, EachLoadOfAKeptFileResolvesItsReferencesAgain) {
  ASSERT_TRUE(engine_->LoadSceneNow("First"));
  GameObject* firstHidden = engine_->FindPath("/Root/Hidden");
  ASSERT_TRUE(engine_->LoadSceneNow("Second"));
  ASSERT_TRUE(engine_->LoadSceneNow("First"));
  EXPECT_NE(engine_->FindPath("/Root/Hidden"), firstHidden);
  EXPECT_EQ(ProbeAt("/Root")->target, engine_->FindPath("/Root/Hidden"));
  EXPECT_EQ(ProbeAt("/Root")->targets[1], engine_->FindPath("/Root/Hidden"));
  EXPECT_EQ(ProbeAt("/Root")->text, engine_->FindPath("/Canvas/Label")->GetComponent<engine::Text>());
  EXPECT_EQ(engine_->FindPath("/Root")->transform.localPosition, engine::Vec3(1, 2, 3));

  // Keeper is kept across loads; Later comes and goes with the open scene.
  std::filesystem::path file = data_ / "refers_out.json";
  std::ofstream(file) << R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/Keeper", "targets": ["/Later", "/A"]}]}]})";
  auto load = [&](std::vector<std::unique_ptr<GameObject>>& roots) {
    size_t mark = engine::Log::Count();
    bool loaded = engine::SceneLoader::Load(*engine_, file, roots);
    auto lines = engine::Log::Since(mark);
    return loaded ? std::string("loaded") : lines.empty() ? std::string("no error line") : lines.back().text;
  };
  std::vector<std::unique_ptr<GameObject>> roots;
  for (int twice = 0; twice < 2; ++twice) {
    std::string result = load(roots);
    EXPECT_NE(result.find("/A: Probe.targets[0]: no object at /Later"), std::string::npos) << result;
    EXPECT_TRUE(roots.empty());
  }
  GameObject* later = engine_->CreateObject("Later");
  ASSERT_EQ(load(roots), "loaded");
  auto* probe = roots[0]->GetComponent<Probe>();
  EXPECT_EQ(probe->target, engine_->FindPath("/Keeper"));
  EXPECT_EQ(probe->targets, (std::vector<GameObject*>{later, roots[0].get()}));
}

// Types registered again (a second engine in one process) are read afresh, not through the entries they replaced.
TEST_F(EngineTest, ScenesLoadAfterTheirTypesAreRegisteredAgain) {
  ASSERT_TRUE(engine_->LoadSceneNow("First"));
  RegisterTestTypes();
  ASSERT_TRUE(engine_->LoadSceneNow("First"));
  EXPECT_EQ(ProbeAt("/Root")->count, 7);
  EXPECT_EQ(ProbeAt("/Root")->numbers, (std::vector<int>{1, 2, 3}));
}

TEST_F(EngineTest, OverridesApplyBeforeCreation) {
  engine_->overrides().push_back({"Probe", "count", "42"});
  engine_->overrides().push_back({"Probe", "numbers[1]", "9"});
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  EXPECT_EQ(ProbeAt("/Root")->count, 42);
  EXPECT_EQ(ProbeAt("/Root")->numbers, (std::vector<int>{1, 9, 3}));
}

}  // namespace engine_test
