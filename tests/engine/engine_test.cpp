// The engine's lifecycle, frame and scene semantics that every component relies on.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine_test {

// Pins down when things take effect in the engine: which callbacks come at once, and which changes
// wait for the end of a frame. Most tests load scene 0, change the object tree or a reference, and
// look before and after Frames to tell the two apart. Destroy and LoadScene are deferred, while
// SetActive and LoadSceneNow act during the call. The later tests check what is left of
// references, hooks and new objects once their owner or target has gone.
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
  // The whole journal is compared, so order counts: the parent hears first, then its children in
  // turn.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root:disable", "child:disable", "hidden:disable"}));
  Journal().clear();
  // Switched off while its parent is hidden, the child logs nothing now and is passed over when
  // the parent comes back.
  ProbeAt("/Root/Child")->SetEnabled(false);
  engine_->FindPath("/Root")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root:enable", "hidden:enable"})) << "a disabled component stays quiet";

  Journal().clear();
  GameObject* child = engine_->FindPath("/Root/Child");
  engine_->Destroy(child);
  EXPECT_NE(engine_->FindPath("/Root/Child"), nullptr) << "removal waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(engine_->FindPath("/Root/Child"), nullptr);
  // The old pointer is read after the frame that removed the object, so its storage has to outlast
  // that frame.
  EXPECT_TRUE(child->removed());
  EXPECT_TRUE(Logged("child:destroy"));
}

TEST_F(EngineTest, FindByNameSeesVisibleObjectsOnly) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  EXPECT_EQ(engine_->Find("Child"), engine_->FindPath("/Root/Child"));
  // Find goes by bare name and skips what is not visible; FindPath also reaches hidden objects.
  EXPECT_EQ(engine_->Find("Hidden"), nullptr);
  engine_->FindPath("/Root")->SetActive(false);
  EXPECT_EQ(engine_->Find("Child"), nullptr) << "an object under a hidden parent is not visible";
  EXPECT_NE(engine_->FindPath("/Root/Child"), nullptr);
}

// The first component of a type, or of a type derived from it, in scene order: kept objects
// first, hidden ones included, removed ones not.
TEST_F(EngineTest, FindFirstTakesTheFirstOfATypeOrItsDerivedTypes) {
  // A local type that no scene contains, so FindFirst has none to return until one is added below.
  struct Tally : Probe {};
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Probe* keeper = ProbeAt("/Keeper");
  EXPECT_EQ(engine_->FindFirst<Probe>(), keeper);
  EXPECT_EQ(engine_->FindFirst<engine::Component>(), keeper);
  EXPECT_EQ(engine_->FindFirst<Keep>(), engine_->FindPath("/Keeper")->GetComponent<Keep>());
  EXPECT_EQ(engine_->FindFirst<engine::Slider>(), engine_->FindPath("/Canvas/Volume")->GetComponent<engine::Slider>());
  EXPECT_EQ(engine_->FindFirst<Tally>(), nullptr);

  auto* tally = engine_->FindPath("/Canvas/Go")->AddComponent<Tally>();
  engine_->FindPath("/Root")->SetActive(false);
  // This takes away the component, not its object, so the search moves on to the probe on /Root,
  // which is hidden by now.
  engine_->Destroy(keeper);
  Frames(1);
  EXPECT_EQ(engine_->FindFirst<Probe>(), ProbeAt("/Root"));
  EXPECT_EQ(engine_->FindFirst<Tally>(), tally);
  engine_->Destroy(engine_->FindPath("/Root"));
  Frames(1);
  // With the probes under /Root gone, the derived Tally is the first that counts as a Probe.
  EXPECT_EQ(engine_->FindFirst<Probe>(), tally);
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
  // Each case adds up to one second of game time, hence 50 steps of 0.02: 100 frames of 0.02 at
  // half scale give 100 x 0.02 x 0.5 = 1. Frames of 0.04 need two steps each, and frames of 0.01
  // one step in every two.
  for (Case c : {Case{0.02, 1, 50, 50}, Case{0.01, 1, 100, 50}, Case{0.02, 0.5f, 100, 50}, Case{0.04, 1, 25, 50}}) {
    counter.n = 0;
    engine_->time.SetTimeScale(c.scale);
    Frames(c.frames, c.dt);
    EXPECT_EQ(counter.n, c.steps) << "dt " << c.dt << " scale " << c.scale;
  }
  // The counter lives on this test's stack, but the engine lasts until TearDown, so the hook must
  // be taken out first.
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
      // Null after the first call, so the swap happens once. The removed hook is destroyed on the
      // spot, and the engine must not touch it again while it is still going through its hooks.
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
  // Added in the first of three frames and called in that one too, it reaches 3; joining a frame
  // later would give 2.
  EXPECT_EQ(late->frames, 3) << "a hook added during a frame takes part in that frame already";
  engine_->RemoveHook(&juggler);
  engine_->RemoveHook(late.get());
}

TEST_F(EngineTest, KeptObjectsSurviveLoadsAndComeFirst) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  GameObject* keeper = engine_->FindPath("/Keeper");
  engine_->LoadScene(1);
  EXPECT_EQ(engine_->activeSceneIndex(), 0) << "a load waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(engine_->activeSceneIndex(), 1);
  // The same pointer, so the object itself was kept and not made anew.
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
  // Lost entries turn null in place: the list keeps its three slots, and the reference to the kept
  // object stays in the middle one.
  EXPECT_EQ(keeper->targets, (std::vector<GameObject*>{nullptr, engine_->FindPath("/Keeper"), nullptr}));
  EXPECT_EQ(keeper->text, nullptr);
  // Pointers registered with Static are cleared as well as those held by a component.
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
  // The text was not destroyed by name; it went with /Canvas, and the reference to it is cleared
  // all the same.
  EXPECT_EQ(root->text, nullptr);
}

TEST_F(EngineTest, BoundActionsOfARemovedTargetReadAsAbsent) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  auto* go = engine_->FindPath("/Canvas/Go")->GetComponent<engine::Button>();
  auto* volume = engine_->FindPath("/Canvas/Volume")->GetComponent<engine::Slider>();
  ASSERT_EQ(go->onClick.persistent.size(), 2u);
  engine_->Destroy(engine_->FindPath("/Root"));
  Frames(1);
  // Both calls lose their target because /Root is removed with everything below it, yet the
  // entries stay in the list.
  for (const engine::PersistentCall& call : go->onClick.persistent) EXPECT_EQ(call.target, nullptr);
  EXPECT_EQ(go->onClick.persistent[1].op, "Tap") << "only the reference goes";
  EXPECT_EQ(volume->onValueChanged.persistent.at(0).target, nullptr);
}

TEST_F(EngineTest, ObjectsMadeWhileASceneGoesGoWithIt) {
  struct Litter : engine::Component {
    void OnDestroy() override {
      // These roots are created while the scene is being torn down, so the engine's list can grow
      // and move under the loop that is emptying it.
      for (int i = 0; i < 64; ++i) engine().CreateObject("litter");  // enough to move the root list
    }
  };
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  engine_->FindPath("/Root")->AddComponent<Litter>();
  ASSERT_TRUE(engine_->LoadSceneNow(1));
  // Objects made that late still belong to the old scene, so none may turn up among the new
  // scene's roots.
  for (GameObject* r : engine_->Roots()) EXPECT_NE(r->name, "litter");
}

}  // namespace engine_test
