// The engine's semantics that every component relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/ui.h"

namespace {

using engine::Engine;
using engine::GameObject;

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

GameObject* g_shared = nullptr;  // a class-wide field of Probe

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
    engine_.reset();
    std::filesystem::remove_all(data_);
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
  }
  Probe* ProbeAt(const std::string& path) { return engine_->FindPath(path)->GetComponent<Probe>(); }
  bool Logged(const std::string& line) {
    return std::count(Journal().begin(), Journal().end(), line) > 0;
  }

  std::filesystem::path data_;
  std::unique_ptr<Engine> engine_;
};

// --- lifecycle ---------------------------------------------------------------------------

TEST_F(EngineTest, LifecycleFollowsVisibility) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  EXPECT_TRUE(Logged("root:awake"));
  EXPECT_TRUE(Logged("root:enable"));
  EXPECT_FALSE(Logged("hidden:awake")) << "a hidden object is not created yet";
  EXPECT_FALSE(Logged("root:start")) << "start waits for the first frame";
  Frames(1);
  EXPECT_TRUE(Logged("root:start"));

  GameObject* hidden = engine_->FindPath("/Root/Hidden");
  hidden->SetActive(true);
  EXPECT_TRUE(Logged("hidden:awake"));
  EXPECT_TRUE(Logged("hidden:enable"));
  Frames(1);
  EXPECT_TRUE(Logged("hidden:start"));

  Journal().clear();
  engine_->FindPath("/Root")->SetActive(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root:disable", "child:disable", "hidden:disable"}));
  Journal().clear();
  ProbeAt("/Root/Child")->SetEnabled(false);
  engine_->FindPath("/Root")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root:enable", "hidden:enable"})) << "a disabled component stays quiet";

  Journal().clear();
  GameObject* child = engine_->FindPath("/Root/Child");
  engine_->Destroy(child);
  EXPECT_NE(engine_->FindPath("/Root/Child"), nullptr) << "removal waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(engine_->FindPath("/Root/Child"), nullptr);
  EXPECT_TRUE(child->removed());
  EXPECT_TRUE(Logged("child:destroy"));
}

TEST_F(EngineTest, FindByNameSeesVisibleObjectsOnly) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  EXPECT_EQ(engine_->Find("Child"), engine_->FindPath("/Root/Child"));
  EXPECT_EQ(engine_->Find("Hidden"), nullptr);
  engine_->FindPath("/Root")->SetActive(false);
  EXPECT_EQ(engine_->Find("Child"), nullptr) << "an object under a hidden parent is not visible";
  EXPECT_NE(engine_->FindPath("/Root/Child"), nullptr);
}

// --- timed sequences ---------------------------------------------------------------------

engine::Co Steps(Probe* p, float wait) {
  p->Note("step 1");
  co_await engine::WaitForSeconds(wait);
  p->Note("step 2");
}

engine::Co RealSteps(Probe* p, float wait) {
  co_await engine::WaitForSecondsRealtime(wait);
  p->Note("real done");
}

TEST_F(EngineTest, SequenceRunsToItsFirstWaitInsideTheCall) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  p->StartCoroutine(Steps(p, 1));
  EXPECT_TRUE(Logged("root:step 1"));
  EXPECT_FALSE(Logged("root:step 2"));
  Frames(49);
  EXPECT_FALSE(Logged("root:step 2"));
  Frames(1);
  EXPECT_TRUE(Logged("root:step 2")) << "one second is fifty frames of 0.02 s";
}

TEST_F(EngineTest, SequenceStopsWithItsObjectNotWithItsComponent) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* root = ProbeAt("/Root");
  Probe* child = ProbeAt("/Root/Child");
  root->StartCoroutine(Steps(root, 0.1f));
  child->StartCoroutine(Steps(child, 0.1f));
  root->SetEnabled(false);
  engine_->FindPath("/Root/Child")->SetActive(false);
  engine_->FindPath("/Root/Child")->SetActive(true);
  Frames(10);
  EXPECT_TRUE(Logged("root:step 2")) << "disabling the component leaves its sequences running";
  EXPECT_FALSE(Logged("child:step 2")) << "hiding the object stops them for good";
}

TEST_F(EngineTest, StopOneOrAllSequences) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  engine::SequenceRef first = p->StartCoroutine(Steps(p, 0.1f));
  p->StopCoroutine(first);
  EXPECT_FALSE(first.running());
  p->label = "second";
  p->StartCoroutine(Steps(p, 0.1f));
  p->label = "third";
  p->StartCoroutine(Steps(p, 0.1f));
  p->StopAllCoroutines();
  Frames(10);
  EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(), [](auto& s) { return s.ends_with("step 2"); }), 0);
  EXPECT_EQ(engine_->runningSequences(), 0u);
}

engine::Co Outer(Probe* p) {
  p->Note("outer start");
  co_await Steps(p, 0.5f);
  p->Note("outer end");
  co_await engine::NextFrame();
  p->Note("outer next frame");
}

TEST_F(EngineTest, SequenceWaitsForAnotherAndForTheNextFrame) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  p->StartCoroutine(Outer(p));
  EXPECT_EQ(Journal().back(), "root:step 1");
  Frames(25);
  EXPECT_EQ(Journal().back(), "root:outer end") << "the waiter goes on in the frame the other ends";
  Frames(1);
  EXPECT_EQ(Journal().back(), "root:outer next frame");
}

TEST_F(EngineTest, EndFreezeHaltsGameTimeButNotRealTime) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  engine_->time.SetTimeScale(0.0001f);
  p->StartCoroutine(Steps(p, 1));
  p->StartCoroutine(RealSteps(p, 3));
  p->Invoke("Later", 0.5f);
  int steps = 0;
  struct Counter : engine::FrameHook {
    int* n;
    void PhysicsStep(float) override { ++*n; }
  } counter;
  counter.n = &steps;
  engine_->AddHook(&counter);
  Frames(5000);  // 100 s of real time
  engine_->RemoveHook(&counter);
  EXPECT_FALSE(Logged("root:step 2"));
  EXPECT_FALSE(Logged("root:later"));
  EXPECT_TRUE(Logged("root:real done"));
  EXPECT_EQ(steps, 0) << "no physics step in 0.01 s of game time";
}

TEST_F(EngineTest, PhysicsStepsFollowGameTime) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  struct Counter : engine::FrameHook {
    int n = 0;
    void PhysicsStep(float) override { ++n; }
  } counter;
  engine_->AddHook(&counter);
  struct Case {
    double dt;
    float scale;
    int frames;
    int steps;
  };
  for (Case c : {Case{0.02, 1, 50, 50}, Case{0.01, 1, 100, 50}, Case{0.02, 0.5f, 100, 50}, Case{0.04, 1, 25, 50}}) {
    counter.n = 0;
    engine_->time.SetTimeScale(c.scale);
    Frames(c.frames, c.dt);
    EXPECT_EQ(counter.n, c.steps) << "dt " << c.dt << " scale " << c.scale;
  }
  engine_->RemoveHook(&counter);
}

TEST_F(EngineTest, HooksMayComeAndGoFromInsideAnotherHook) {
  struct Counting : engine::FrameHook {
    int frames = 0;
    void BeforeFrame() override { ++frames; }
  };
  auto late = std::make_unique<Counting>();
  auto doomed = std::make_unique<Counting>();
  struct Juggler : engine::FrameHook {
    Engine* eng;
    std::unique_ptr<Counting>* doomed;
    Counting* late;
    void BeforeFrame() override {
      if (*doomed) {
        eng->RemoveHook(doomed->get());
        doomed->reset();
        eng->AddHook(late);
      }
    }
  } juggler;
  juggler.eng = engine_.get();
  juggler.doomed = &doomed;
  juggler.late = late.get();
  engine_->AddHook(&juggler);
  engine_->AddHook(doomed.get());
  Frames(3);
  EXPECT_EQ(late->frames, 3) << "a hook added during a frame takes part in that frame already";
  engine_->RemoveHook(&juggler);
  engine_->RemoveHook(late.get());
}

TEST_F(EngineTest, DelayedInvocationRunsTheOperationLater) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* p = ProbeAt("/Root");
  p->Invoke("Later", 0.1f);
  Frames(4);
  EXPECT_FALSE(Logged("root:later"));
  Frames(1);
  EXPECT_TRUE(Logged("root:later"));
}

// --- scenes ------------------------------------------------------------------------------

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

TEST_F(EngineTest, KeptObjectsSurviveLoadsAndComeFirst) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  GameObject* keeper = engine_->FindPath("/Keeper");
  engine_->LoadScene(1);
  EXPECT_EQ(engine_->activeSceneIndex(), 0) << "a load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(engine_->activeSceneIndex(), 1);
  EXPECT_EQ(engine_->FindPath("/Keeper"), keeper);
  EXPECT_EQ(engine_->FindPath("/Root"), nullptr);
  EXPECT_TRUE(Logged("root:destroy"));
  EXPECT_FALSE(Logged("keeper:destroy"));
  auto roots = engine_->Roots();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0], keeper);
}

TEST_F(EngineTest, ReferencesToObjectsOfAnUnloadedSceneReadAsAbsent) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* keeper = ProbeAt("/Keeper");
  keeper->target = engine_->FindPath("/Root/Hidden");
  keeper->targets = {engine_->FindPath("/Root/Child"), engine_->FindPath("/Keeper"), engine_->FindPath("/Canvas")};
  keeper->text = engine_->FindPath("/Canvas/Label")->GetComponent<engine::Text>();
  g_shared = engine_->FindPath("/Root");
  ASSERT_TRUE(engine_->LoadSceneNow(1));
  EXPECT_EQ(keeper->target, nullptr);
  EXPECT_EQ(keeper->targets, (std::vector<GameObject*>{nullptr, engine_->FindPath("/Keeper"), nullptr}));
  EXPECT_EQ(keeper->text, nullptr);
  EXPECT_EQ(g_shared, nullptr);
  Frames(2);
}

TEST_F(EngineTest, ReferencesToARemovedObjectReadAsAbsentAfterTheFrame) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* root = ProbeAt("/Root");
  GameObject* child = engine_->FindPath("/Root/Child");
  g_shared = engine_->FindPath("/Root/Hidden");
  engine_->Destroy(engine_->FindPath("/Root/Hidden"));
  EXPECT_NE(root->target, nullptr) << "removal waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(root->target, nullptr);
  EXPECT_EQ(root->targets, (std::vector<GameObject*>{child, nullptr}));
  EXPECT_EQ(g_shared, nullptr);
  engine_->Destroy(engine_->FindPath("/Canvas"));
  Frames(1);
  EXPECT_EQ(root->text, nullptr);
}

TEST_F(EngineTest, ObjectsMadeWhileASceneGoesGoWithIt) {
  struct Litter : engine::Component {
    void OnDestroy() override {
      for (int i = 0; i < 64; ++i) engine().CreateObject("litter");  // enough to move the root list
    }
  };
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  engine_->FindPath("/Root")->AddComponent<Litter>();
  ASSERT_TRUE(engine_->LoadSceneNow(1));
  for (GameObject* r : engine_->Roots()) EXPECT_NE(r->name, "litter");
}

TEST_F(EngineTest, OverridesApplyBeforeCreation) {
  engine_->overrides().push_back({"Probe", "count", "42"});
  engine_->overrides().push_back({"Probe", "numbers[1]", "9"});
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  EXPECT_EQ(ProbeAt("/Root")->count, 42);
  EXPECT_EQ(ProbeAt("/Root")->numbers, (std::vector<int>{1, 9, 3}));
}

// --- UI ------------------------------------------------------------------------------------

TEST_F(EngineTest, ButtonRunsEveryActionInOrderWhenClickable) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  auto* button = engine_->FindPath("/Canvas/Go")->GetComponent<engine::Button>();
  Probe* p = ProbeAt("/Root");
  button->onClick.AddListener([&] { Journal().push_back("runtime 1"); });
  button->onClick.AddListener([&] { Journal().push_back("runtime 2"); });
  EXPECT_EQ(button->onClick.count(), 4u);
  Journal().clear();
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(p->count, 12);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root:tap", "runtime 1", "runtime 2"}));

  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  button->SetEnabled(false);
  EXPECT_FALSE(button->Click());
  button->SetEnabled(true);
  engine_->FindPath("/Canvas")->SetActive(false);
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(p->count, 12);
}

TEST_F(EngineTest, SliderKeepsToItsRangeAndPassesItsValue) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  auto* slider = engine_->FindPath("/Canvas/Volume")->GetComponent<engine::Slider>();
  Probe* p = ProbeAt("/Root");
  for (auto [in, out] : {std::pair{3.4f, 3.0f}, {12.0f, 10.0f}, {-1.0f, 0.0f}, {6.6f, 7.0f}}) {
    slider->Slide(in);
    EXPECT_FLOAT_EQ(slider->value(), out);
    EXPECT_FLOAT_EQ(p->ratio, out);
  }
}

// --- transforms -------------------------------------------------------------------------

TEST(OpenUrl, OnlyAbsoluteWebAddressesAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  for (Case c : {Case{"https://example.com/app?id=1", true}, Case{"HTTP://example.com", true},
                 Case{"http://example.com", true}, Case{"--help", false}, Case{"-https://x", false},
                 Case{"file:///etc/passwd", false}, Case{"/usr/bin/id", false}, Case{"javascript:alert(1)", false},
                 Case{"https://", false}, Case{"https:///path", false}, Case{"https:example.com", false},
                 Case{"https://exa mple.com", false}, Case{"https://example.com/\n--help", false}, Case{"", false}})
    EXPECT_EQ(engine::App::IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST_F(EngineTest, RefusedUrlsAreLoggedAndNotLaunched) {
  engine_->app.launchUrls = true;
  size_t mark = engine::Log::Count();
  engine_->app.OpenURL("--help");
  auto lines = engine::Log::Since(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("not opening \"--help\""), std::string::npos) << lines[0].text;
  EXPECT_EQ(engine_->app.openedUrls().back(), "--help") << "the request is still recorded";
}

TEST(Transform, EulerAnglesRoundTrip) {
  for (engine::Vec3 e : {engine::Vec3{0, 0, 0}, {30, 45, 60}, {0, 270, 0}, {350, 10, 5}, {89, 0, 0}}) {
    engine::Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
    engine::Quat a = engine::QuatFromEuler(e), b = engine::QuatFromEuler(back);
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << " " << e.y << " " << e.z;
  }
  // Yaw 90 turns forward (+Z) to +X.
  engine::Vec3 f = engine::QuatFromEuler({0, 90, 0}) * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
}

TEST(Transform, LookAtAndRotateAround) {
  Engine* none = nullptr;
  GameObject o(none, "o");
  o.transform.localPosition = {0, 0, 0};
  o.transform.LookAt(engine::Vec3{10, 0, 0});
  EXPECT_NEAR(o.transform.forward().x, 1, 1e-5);
  EXPECT_NEAR(o.transform.eulerAngles().y, 90, 1e-3);
  o.transform.localPosition = {1, 0, 0};
  o.transform.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  EXPECT_NEAR(o.transform.position().z, -1, 1e-5);
  EXPECT_NEAR(o.transform.position().x, 0, 1e-5);
}

// --- threads and contacts ------------------------------------------------------------------

TEST_F(EngineTest, PostedWorkRunsOnTheMainThreadNextFrame) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  bool onMain = false;
  std::thread worker([&] { engine_->dispatcher.Post([&] { onMain = engine_->dispatcher.IsMainThread(); }); });
  worker.join();
  EXPECT_FALSE(onMain);
  Frames(1);
  EXPECT_TRUE(onMain);
}

TEST_F(EngineTest, ContactsReachBothSidesAndEndWhenHidden) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  GameObject* root = engine_->FindPath("/Root");
  GameObject* child = engine_->FindPath("/Root/Child");
  GameObject* keeper = engine_->FindPath("/Keeper");
  engine_->contacts.Enter(*keeper, *child);
  EXPECT_TRUE(Logged("keeper:enter Child"));
  EXPECT_TRUE(Logged("child:enter Keeper"));
  Journal().clear();
  Frames(2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "keeper:stay Child"), 2);
  root->SetActive(false);
  Journal().clear();
  Frames(2);
  EXPECT_FALSE(Logged("keeper:stay Child")) << "hiding ends the contact";
  engine_->contacts.Collide(*keeper, *root);
  EXPECT_TRUE(Logged("keeper:collide Root"));
}

}  // namespace
