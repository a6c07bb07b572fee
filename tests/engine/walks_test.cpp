// The frame's component walks: the order of starts, which components update, and components
// that come, go or change the scene while a walk is under way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine_test {

// A probe with frame callbacks of its own; ON_START and ON_UPDATE run what a case needs.
class Walker : public Probe {
 public:
  std::function<void()> onStart, onUpdate;
  void Start() override {
    Probe::Start();
    if (onStart) onStart();
  }
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate();
  }
  void FixedUpdate() override { Note("fixed"); }
  void LateUpdate() override { Note("late"); }
};

class WalksTest : public EngineTest {
 protected:
  Walker* Add(const std::string& name, bool shown = true) {
    GameObject* o = engine_->CreateObject(name);
    o->SetActive(shown);
    auto* w = o->AddComponent<Walker>();
    w->label = name;
    return w;
  }
  // The journal's lines that end in WHAT, in order.
  std::vector<std::string> Noted(const std::string& what) {
    std::vector<std::string> out;
    for (const std::string& line : Journal())
      if (line.ends_with(":" + what)) out.push_back(line);
    return out;
  }
};

TEST_F(WalksTest, StartsGoInRegistrationOrderWhateverTheOrderOfEnabling) {
  Walker* a = Add("a", false);
  Add("b");
  Walker* c = Add("c", false);
  Walker* d = Add("d");
  Walker* e = Add("e", false);
  Walker* f = Add("f", false);
  a->gameObject()->SetActive(true);  // enabled after b, registered before it
  f->gameObject()->SetActive(true);
  f->gameObject()->SetActive(false);  // gone again before the start pass
  d->onStart = [&] {
    c->gameObject()->SetActive(true);  // behind the pass: next frame
    e->gameObject()->SetActive(true);  // ahead of it: this frame
  };
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Noted("start"), (std::vector<std::string>{"a:start", "b:start", "d:start", "e:start"}));
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Noted("start"), (std::vector<std::string>{"c:start"}));
  f->gameObject()->SetActive(true);
  Journal().clear();
  Frames(2);
  EXPECT_EQ(Noted("start"), (std::vector<std::string>{"f:start"})) << "started once, when shown at last";
}

TEST_F(WalksTest, OwnCallbacksRunThoughOtherTypesHaveNone) {
  GameObject* plain = engine_->CreateObject("plain");
  plain->AddComponent<Probe>()->label = "plain";  // no frame callbacks: passed by after its first frame
  Walker* hiddenAtFirst = Add("late comer", false);
  Walker* shown = Add("shown");
  Frames(3);
  hiddenAtFirst->gameObject()->SetActive(true);
  Journal().clear();
  Frames(2);  // 0.04 s: two physics steps
  for (const char* what : {"update", "fixed", "late"})
    EXPECT_EQ(Noted(what), (std::vector<std::string>{"late comer:" + std::string(what), "shown:" + std::string(what),
                                                      "late comer:" + std::string(what), "shown:" + std::string(what)}))
        << what;
  shown->SetEnabled(false);
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Noted("update"), (std::vector<std::string>{"late comer:update"})) << "a disabled component is passed by";
}

TEST_F(WalksTest, ComponentsAddedOrRemovedDuringAWalk) {
  Walker* first = Add("first");
  Walker* second = Add("second");
  Walker* added = nullptr;
  Frames(1);
  first->onUpdate = [&] {
    engine_->Destroy(second);  // at the end of the frame: it still updates in this one
    added = Add("added");
    first->onUpdate = nullptr;
  };
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Noted("update"), (std::vector<std::string>{"first:update", "second:update"}));
  EXPECT_TRUE(Logged("second:destroy"));
  ASSERT_NE(added, nullptr);
  Journal().clear();
  Frames(1);
  EXPECT_EQ(Noted("update"), (std::vector<std::string>{"first:update", "added:update"}));
  EXPECT_TRUE(Logged("added:start"));
}

TEST_F(WalksTest, ASceneLoadedFromInsideAWalkOrAStartLeavesNothingBehind) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Walker* loader = Add("loader");
  engine_->DontDestroyOnLoad(loader->gameObject());
  Walker* behind = Add("behind", false);
  Walker* starter = Add("starter");
  starter->onStart = [&] {
    behind->gameObject()->SetActive(true);  // queued for the next frame, then gone with the scene
    ASSERT_TRUE(engine_->LoadSceneNow(1));
  };
  Frames(1);
  EXPECT_EQ(engine_->activeSceneIndex(), 1);
  EXPECT_FALSE(Logged("behind:start"));

  Add("after loader");  // updates after the loader, in the scene the loader replaces
  loader->onUpdate = [&] {
    loader->onUpdate = nullptr;
    ASSERT_TRUE(engine_->LoadSceneNow(0));
  };
  Frames(1);
  EXPECT_EQ(engine_->activeSceneIndex(), 0);
  Journal().clear();
  Frames(2);
  EXPECT_EQ(Noted("update"), (std::vector<std::string>{"loader:update", "loader:update"}));
  EXPECT_TRUE(Logged("root:start")) << "the loaded scene starts";
}

}  // namespace engine_test
