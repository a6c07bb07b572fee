// Contacts reach their handlers after the physics step, and a handler that hides, removes or
// loads during the delivery changes the next step, not the one being delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "test_engine.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using physics_test::TestEngine;

// What every handler saw, kept apart from the objects (a scene load frees them).
struct Tally {
  int enters = 0, stays = 0, exits = 0;
  int reentered = 0;  // callbacks that arrived while another handler was still running
  bool inHandler = false;
};

// Counts its object's trigger callbacks, and runs ON_ENTER (once) on the first enter.
class Gate : public engine::Component {
 public:
  Tally* tally = nullptr;
  std::function<void(Gate&, GameObject& other)> onEnter;

  void OnTriggerEnter(GameObject& other) override {
    Count(tally->enters);
    if (!onEnter) return;
    auto act = std::move(onEnter);
    onEnter = nullptr;
    tally->inHandler = true;
    act(*this, other);  // may free this component: nothing of it is touched after
  }
  void OnTriggerStay(GameObject&) override { Count(tally->stays); }
  void OnTriggerExit(GameObject&) override { Count(tally->exits); }

 private:
  void Count(int& n) {
    ++n;
    if (tally->inHandler) ++tally->reentered;
  }
};

// A ball resting on the ground inside trigger volumes over it: every volume is entered in the
// first physics step.
struct GateField {
  TestEngine t{R"({"objects": []})"};
  Tally ballTally, gateTally;
  GameObject* ball = nullptr;
  std::vector<GameObject*> gates;

  explicit GateField(int gateCount) {
    EXPECT_TRUE(t.engine().LoadSceneNow("Level"));
    GameObject* ground = t.engine().CreateObject("Ground");
    ground->transform.localPosition = {0, -0.5f, 0};
    ground->AddComponent<physics::BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < gateCount; ++i) {
      GameObject* g = t.engine().CreateObject("Gate " + std::to_string(i));
      g->transform.localPosition = {0, 1, 0};
      auto* box = g->AddComponent<physics::BoxCollider>();
      box->size = {4, 2, 4};
      box->isTrigger = true;
      g->AddComponent<Gate>()->tally = &gateTally;
      gates.push_back(g);
    }
    ball = t.engine().CreateObject("Ball");
    ball->transform.localPosition = {0, 0.5f, 0};
    ball->AddComponent<physics::Rigidbody>();
    ball->AddComponent<physics::SphereCollider>();
    ball->AddComponent<Gate>()->tally = &ballTally;
  }
  // Every gate runs ACT on its first enter, the handler ending when ACT returns.
  void OnEnter(const std::function<void(GateField&, Gate&, GameObject& other)>& act) {
    for (GameObject* g : gates)
      g->GetComponent<Gate>()->onEnter = [this, act](Gate& gate, GameObject& other) {
        act(*this, gate, other);
        gateTally.inHandler = ballTally.inHandler = false;
      };
  }
  // One frame holds one physics step.
  void Step(int steps = 1) { t.Run(steps); }
};

// --- a handler that hides an object ------------------------------------------------------------

struct HideCase {
  const char* name;
  std::function<void(GateField&, Gate& self)> act;
  int gateEnters, ballEnters;  // over both gates; the ball hears each enter before its gate does
  size_t contactsLeft;
};

class HandlerHides : public testing::TestWithParam<HideCase> {};

TEST_P(HandlerHides, LaterEventsOfTheHiddenObjectAreDropped) {
  GateField s(2);
  s.OnEnter([](GateField& setup, Gate& self, GameObject&) { GetParam().act(setup, self); });
  s.Step();
  EXPECT_EQ(s.gateTally.enters, GetParam().gateEnters);
  EXPECT_EQ(s.ballTally.enters, GetParam().ballEnters);
  EXPECT_EQ(s.gateTally.reentered + s.ballTally.reentered, 0);
  EXPECT_EQ(s.t.engine().contacts.size(), GetParam().contactsLeft);
  s.Step(5);
  EXPECT_EQ(s.gateTally.exits + s.ballTally.exits, 0) << "hiding ends contacts silently";
  EXPECT_EQ(s.gateTally.stays, 6 * int(GetParam().contactsLeft));
  EXPECT_EQ(s.t.engine().contacts.size(), GetParam().contactsLeft);
  EXPECT_EQ(s.t.engine().contacts.queued(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, HandlerHides,
    testing::Values(
        // The first gate to hear its enter hides the other, whose enter, found in the same step, never comes.
        HideCase{"TheOtherGate",
                 [](GateField& s, Gate& self) {
                   for (GameObject* g : s.gates)
                     if (g != self.gameObject()) g->SetActive(false);
                 },
                 1, 1, 1},
        HideCase{"TheBall", [](GateField& s, Gate&) { s.ball->SetActive(false); }, 1, 1, 0}),
    [](const testing::TestParamInfo<HideCase>& p) { return std::string(p.param.name); });

// --- a handler that removes its own volume ------------------------------------------------------

struct RemoveCase {
  const char* name;
  std::function<void(Gate& self)> act;
  // For the gate and the ball together. A removal asked for lasts to the end of the frame, so
  // the step of the enter still has its stays; removing the object ends its contacts silently.
  int staysOfTheStep, exits;
};

class HandlerRemovesItsVolume : public testing::TestWithParam<RemoveCase> {};

TEST_P(HandlerRemovesItsVolume, TheExitFollowsTheNextStep) {
  GateField s(1);
  s.OnEnter([](GateField&, Gate& self, GameObject&) { GetParam().act(self); });
  s.Step();
  EXPECT_EQ(s.gateTally.enters, 1);
  EXPECT_EQ(s.gateTally.exits + s.ballTally.exits, 0) << "nothing is delivered while the world lets go of the volume";
  EXPECT_EQ(s.gateTally.stays + s.ballTally.stays, GetParam().staysOfTheStep);
  s.Step();
  EXPECT_EQ(s.gateTally.exits + s.ballTally.exits, GetParam().exits);
  EXPECT_EQ(s.gateTally.reentered + s.ballTally.reentered, 0);
  s.Step(5);
  EXPECT_EQ(s.gateTally.stays + s.ballTally.stays, GetParam().staysOfTheStep);
  EXPECT_EQ(s.gateTally.exits + s.ballTally.exits, GetParam().exits);
  EXPECT_EQ(s.t.engine().contacts.size(), 0u);
  EXPECT_EQ(s.t.engine().contacts.queued(), 0u);
  EXPECT_EQ(s.t.world().trackedContacts(), 1u) << "the ball on the ground";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, HandlerRemovesItsVolume,
    testing::Values(
        RemoveCase{"DisablesItsCollider",
                   [](Gate& g) { g.gameObject()->GetComponent<physics::BoxCollider>()->SetEnabled(false); }, 0, 2},
        RemoveCase{"DestroysItsCollider",
                   [](Gate& g) { g.engine().Destroy(g.gameObject()->GetComponent<physics::BoxCollider>()); }, 2, 2},
        RemoveCase{"DestroysItsObject", [](Gate& g) { g.engine().Destroy(g.gameObject()); }, 2, 0}),
    [](const testing::TestParamInfo<RemoveCase>& p) { return std::string(p.param.name); });

// --- a handler that loads a scene ---------------------------------------------------------------

struct LoadCase {
  const char* name;
  bool now;  // at once, inside the handler, rather than at the end of the frame
};

class HandlerLoadsAScene : public testing::TestWithParam<LoadCase> {};

TEST_P(HandlerLoadsAScene, NothingOfTheOldSceneIsReachedAfter) {
  GateField s(3);
  int calls = 0;
  s.OnEnter([&calls](GateField& setup, Gate& self, GameObject&) {
    if (calls++) return;
    if (GetParam().now) self.engine().LoadSceneNow("Level");
    else self.engine().LoadScene("Level");
    // After a load at once, no later callback of the step may reach the freed scene.
    if (GetParam().now) setup.gateTally = setup.ballTally = Tally{0, 0, 0, 0, true};
  });
  s.Step();
  // At the end of the frame: the step is delivered whole, three enters and three stays a side.
  EXPECT_EQ(s.gateTally.enters + s.ballTally.enters + s.gateTally.stays + s.ballTally.stays, GetParam().now ? 0 : 12);
  EXPECT_EQ(s.t.engine().Find("Ball"), nullptr);
  s.Step(5);
  EXPECT_EQ(s.t.engine().contacts.size(), 0u);
  EXPECT_EQ(s.t.engine().contacts.queued(), 0u);
  EXPECT_EQ(s.t.world().collisionObjectCount(), 0u);
  EXPECT_EQ(s.t.world().trackedContacts(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, HandlerLoadsAScene, testing::Values(LoadCase{"AtTheEndOfTheFrame", false}, LoadCase{"AtOnce", true}),
                         [](const testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

}  // namespace
