// The engine tests' shared fixture: a probe component that notes its callbacks, and an engine
// over the test scenes.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace engine_test {

using engine::Engine;
using engine::GameObject;

// Gives the engine tests one journal that probes write to and tests read back, so the order of
// callbacks can be compared as plain text. The suite registers the builtin and test types first;
// each test then starts with an emptied journal, a cleared data directory and a new engine. Tests
// load a scene themselves, move time on with Frames, and check the outcome through Logged, ProbeAt
// or the journal itself.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

inline GameObject* g_shared = nullptr;  // a class-wide field of Probe

// Each callback adds a line of label, colon and event, such as "root:awake", so a scene's label
// must be filled in before Awake runs. A probe added from code has an empty label until it is
// given one, and its lines begin with the colon.
class Probe : public engine::Component {
 public:
  std::string label;
  int count = 0;
  float ratio = 0;
  bool flag = false;
  GameObject* target = nullptr;
  std::vector<GameObject*> targets;
  engine::Text* text = nullptr;
  std::vector<int> numbers;

  void Note(const std::string& what) { Journal().push_back(label + ":" + what); }
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnTriggerEnter(GameObject& other) override { Note("enter " + other.name); }
  void OnTriggerStay(GameObject& other) override { Note("stay " + other.name); }
  void OnCollisionEnter(GameObject& other) override { Note("collide " + other.name); }
  void Bump(int by) { count += by; }
  void Tap() { Note("tap"); }
  void Ratio(float r) { ratio = r; }
  void Later() { Note("later"); }
};

class Keep : public engine::Component {
 public:
  void Awake() override { engine().DontDestroyOnLoad(gameObject()); }
};

class EngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    RegisterTestTypes();
  }
  static void RegisterTestTypes() {
    // The strings are the names by which data reaches these members; a button's stored call, for
    // instance, holds the op name "Tap".
    engine::Registry::Get().Register<Probe>("Probe", [](engine::TypeBuilder<Probe>& t) {
      t.Field("label", &Probe::label)
          .Field("count", &Probe::count)
          .Field("ratio", &Probe::ratio)
          .Field("flag", &Probe::flag)
          .Field("target", &Probe::target)
          .Field("targets", &Probe::targets)
          .Field("text", &Probe::text)
          .Field("numbers", &Probe::numbers)
          .Static("shared", &g_shared)
          .Op("Bump", &Probe::Bump)
          .Op("Tap", &Probe::Tap)
          .Op("Ratio", &Probe::Ratio)
          .Op("Later", &Probe::Later);
    });
    engine::Registry::Get().Register<Keep>("Keep", nullptr);
  }

  void SetUp() override {
    Journal().clear();
    data_ = std::filesystem::temp_directory_path() /
            ("hb-engine-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data_);
    engine_ = std::make_unique<Engine>(Engine::Options{HB_TEST_ASSETS_DIR, data_});
  }
  void TearDown() override {
    // The engine goes first, while its data directory still exists.
    engine_.reset();
    std::filesystem::remove_all(data_);
  }

  // At normal time scale, 50 frames of the default length make 50 physics steps.
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
  }
  // The path must exist, since the found object is used without a check.
  Probe* ProbeAt(const std::string& path) { return engine_->FindPath(path)->GetComponent<Probe>(); }
  // Matches a whole line, label included, among those noted since the last clear.
  bool Logged(const std::string& line) {
    return std::count(Journal().begin(), Journal().end(), line) > 0;
  }

  std::filesystem::path data_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine_test
