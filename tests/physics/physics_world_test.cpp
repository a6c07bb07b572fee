// The physics world against the scene: bodies, colliders, triggers, collisions and wheels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "test_engine.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using physics::Rigidbody;
using physics_test::TestEngine;

// Counts the contact callbacks its object receives.
class Probe : public engine::Component {
 public:
  // The counts run for the probe's whole life and are not reset, so a test that cares about one
  // span of steps must save a count before it and compare afterwards.
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  // Written by both trigger enters and collision enters, so it holds the latest of either kind.
  // Stays and exits leave it alone, and it is null until the first enter.
  GameObject* lastOther = nullptr;
  void OnTriggerEnter(GameObject& o) override {
    ++enters;
    lastOther = &o;
  }
  void OnTriggerStay(GameObject&) override { ++stays; }
  void OnTriggerExit(GameObject&) override { ++exits; }
  void OnCollisionEnter(GameObject& o) override {
    ++collisions;
    lastOther = &o;
  }
};

// Makes a collider with no Rigidbody, so the box is static until the caller adds one. The size is
// the full edge length, before the object's scale.
GameObject* Box(engine::Engine& e, const char* name, Vec3 position, Vec3 size, bool trigger = false) {
  GameObject* o = e.CreateObject(name);
  o->transform.localPosition = position;
  auto* c = o->AddComponent<physics::BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return o;
}

// The top face lies at y = 0 (centre -0.5 plus half of the height 1), so the rest heights expected
// below can be read as distances from the ground.
GameObject* Ground(engine::Engine& e) { return Box(e, "Ground", {0, -0.5f, 0}, {40, 1, 40}); }

// Makes a dynamic body. With the default radius, a ball at rest has its centre 0.5 above the
// surface, which is the offset the tests add.
GameObject* Ball(engine::Engine& e, Vec3 position, float radius = 0.5f) {
  GameObject* o = e.CreateObject("Ball");
  o->transform.localPosition = position;
  o->AddComponent<Rigidbody>();
  o->AddComponent<physics::SphereCollider>()->radius = radius;
  return o;
}

// --- bodies at rest on each kind of ground ------------------------------------------------

struct GroundCase {
  // Also becomes the test's name in the generator below, so it has to be unique in the suite and
  // made of letters, digits or underscores.
  const char* name;
  Vec3 ballStart;
  // Builds the ground and returns the height of its surface under the ball.
  std::function<float(engine::Engine&)> build;
};

class RestsOnGround : public testing::TestWithParam<GroundCase> {};

// The position check alone could pass for a ball that is rolling or still bouncing through the
// right height, so the speed must have died away as well.
TEST_P(RestsOnGround, FallingBallSettlesOnTheSurface) {
  TestEngine t;
  float surface = GetParam().build(t.engine());
  GameObject* ball = Ball(t.engine(), GetParam().ballStart);
  t.RunSeconds(4);
  EXPECT_NEAR(ball->transform.position().y, surface + 0.5f, 0.03f);
  EXPECT_LT(glm::length(ball->GetComponent<Rigidbody>()->velocity), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RestsOnGround,
    testing::Values(
        GroundCase{"Box", {0, 3, 0}, [](engine::Engine& e) { return Ground(e), 0.0f; }},
        GroundCase{"ScaledBox", {2, 3, 1},
                   [](engine::Engine& e) {
                     GameObject* g = Box(e, "Ground", {0, 1, 0}, {4, 1, 4});
                     g->transform.localScale = {2, 2, 2};  // 8 × 2 × 8, top at 2
                     return 2.0f;
                   }},
        GroundCase{"MeshPlane", {1, 3, -2},
                   [](engine::Engine& e) {
                     GameObject* g = e.CreateObject("Plane");
                     g->transform.localPosition = {0, 0.75f, 0};
                     g->AddComponent<physics::MeshCollider>()->mesh = physics::MeshShape::Plane;
                     return 0.75f;
                   }},
        GroundCase{"FlatTerrainGrid", {10, 5, 10},
                   [](engine::Engine& e) {
                     GameObject* g = e.CreateObject("Terrain");
                     // The terrain's origin is its corner, not its middle: it covers -20 to 40 on
                     // both axes, and the ball at (10, 10) comes down at (30, 30) in the terrain's
                     // own frame.
                     g->transform.localPosition = {-20, 0, -20};
                     auto* terrain = g->AddComponent<physics::TerrainCollider>();
                     terrain->size = {60, 60};
                     terrain->resolution = 9;
                     // The grid needs resolution × resolution samples, here 9 × 9 = 81.
                     terrain->heights.assign(81, 1.5f);
                     return 1.5f;
                   }},
        GroundCase{"TerrainHillside", {14, 8, 12},
                   [](engine::Engine& e) {
                     GameObject* g = e.CreateObject("Terrain");
                     // With the corner at -10, the ball's start at (14, 12) is (24, 22) in the
                     // terrain's frame, exactly the hill's centre.
                     g->transform.localPosition = {-10, 0, -10};
                     auto* terrain = g->AddComponent<physics::TerrainCollider>();
                     terrain->size = {60, 60};
                     terrain->resolution = 61;
                     terrain->hills = {{24, 22, 60, 3}};  // the ball lands on the broad top, flat enough to stay
                     // HeightAt takes coordinates in the terrain's frame. Its result serves as a
                     // world height here because the terrain object stands at y = 0.
                     return terrain->HeightAt(24, 22);
                   }}),
    [](const testing::TestParamInfo<GroundCase>& p) { return std::string(p.param.name); });

struct ShapeCase {
  const char* name;
  std::function<void(GameObject*)> shape;  // adds the collider to a body
  float restHeight;                        // of the body's origin above the ground
};

class ShapesRest : public testing::TestWithParam<ShapeCase> {};

// Each case differs in how the collider sits around the body's origin, so the height at rest shows
// whether size, offset, axis and scale all reached the simulated shape.
TEST_P(ShapesRest, ABodyRestsAtItsShapesSize) {
  TestEngine t;
  Ground(t.engine());
  GameObject* o = t.engine().CreateObject("Body");
  o->transform.localPosition = {0, 4, 0};
  o->AddComponent<Rigidbody>()->constraints = physics::FreezeRotation;  // stays as it was put
  GetParam().shape(o);
  t.RunSeconds(3);
  EXPECT_NEAR(o->transform.position().y, GetParam().restHeight, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ShapesRest,
    testing::Values(
        ShapeCase{"TallBox", [](GameObject* o) { o->AddComponent<physics::BoxCollider>()->size = {1, 2, 1}; }, 1},
        ShapeCase{"OffsetSphere",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<physics::SphereCollider>();
                    c->radius = 0.25f;
                    // The sphere hangs below the origin: its lowest point is 1 + 0.25 = 1.25 under
                    // it, hence the expected height.
                    c->center = {0, -1, 0};
                  },
                  1.25f},
        ShapeCase{"StandingCapsule",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<physics::CapsuleCollider>();
                    c->radius = 0.5f;
                    // Half of the full height, 1.5, is the rest height. If the height left out the
                    // round ends, the body would stand 0.5 higher.
                    c->height = 3;  // end to end
                  },
                  1.5f},
        ShapeCase{"LyingCapsule",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<physics::CapsuleCollider>();
                    c->height = 3;
                    // On its side the capsule rests on its radius, so the height of 3 no longer
                    // matters. The radius is left at its default, which the expected 0.5 relies
                    // on.
                    c->direction = physics::Axis::X;
                  },
                  0.5f},
        ShapeCase{"ScaledMeshCube",
                  [](GameObject* o) {
                    // The scale is on the object, not the mesh: a cube of edge 1 doubled has a
                    // half height of 1.
                    o->transform.localScale = {2, 2, 2};
                    o->AddComponent<physics::MeshCollider>()->mesh = physics::MeshShape::Cube;
                  },
                  1},
        ShapeCase{"ChildBoxes",
                  [](GameObject* o) {
                    // The legs carry colliders but no Rigidbody, so they become parts of the
                    // parent's body. Each reaches from its centre at -0.5 down to -1, which puts
                    // the parent's origin at 1.
                    for (float x : {-1.0f, 1.0f}) {
                      GameObject* leg = o->GetComponent<Rigidbody>()->engine().CreateObject("Leg", o);
                      leg->transform.localPosition = {x, -0.5f, 0};
                      leg->AddComponent<physics::BoxCollider>();
                    }
                  },
                  1}),
    [](const testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST(TerrainCollider, HeightsAreTheSumOfGridHillsAndFunction) {
  TestEngine t;
  auto* terrain = t.engine().CreateObject("Terrain")->AddComponent<physics::TerrainCollider>();
  terrain->size = {10, 10};
  terrain->resolution = 3;  // samples every 5 m
  // Only the middle sample, at (5, 5), is raised; the three sources can then be told apart in the
  // sums below.
  terrain->heights = {0, 0, 0, 0, 2, 0, 0, 0, 0};
  terrain->hills = {{5, 5, 5, 1}};
  terrain->heightFunction = [](float x, float) { return 0.1f * x; };
  // The grid gives 2, the hill its full height of 1 at its centre, and the function 0.1 × 5 = 0.5.
  EXPECT_FLOAT_EQ(terrain->HeightAt(5, 5), 2 + 1 + 0.5f);
  EXPECT_FLOAT_EQ(terrain->HeightAt(0, 0), 0);
  // Halfway along the cell's diagonal from (5, 0) to (0, 5): the mean of those two samples, as
  // the collision triangles have it (a bilinear blend would give 1).
  EXPECT_FLOAT_EQ(terrain->HeightAt(2.5f, 2.5f), 0.25f);
  // The function alone would give -0.3 at x = -3, so a result of 0 shows that the point is clamped
  // to the edge before the function is asked as well.
  EXPECT_FLOAT_EQ(terrain->HeightAt(-3, 0), 0);                           // beyond the edge: the edge
}

// --- kinematic, frozen and moved bodies ---------------------------------------------------

struct StillCase {
  const char* name;
  bool kinematic;
  int constraints;
};

class StaysPut : public testing::TestWithParam<StillCase> {};

// The ball starts in mid-air with a velocity of its own, so a body that was merely spared gravity
// would still drift 3 m sideways in the second and fail.
TEST_P(StaysPut, NeitherGravityNorVelocityMovesIt) {
  TestEngine t;
  Ground(t.engine());
  GameObject* ball = Ball(t.engine(), {0, 5, 0});
  auto* body = ball->GetComponent<Rigidbody>();
  body->isKinematic = GetParam().kinematic;
  body->constraints = GetParam().constraints;
  body->velocity = {3, 2, 0};
  t.RunSeconds(1);
  EXPECT_NEAR(glm::distance(ball->transform.position(), Vec3(0, 5, 0)), 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, StaysPut,
                         testing::Values(StillCase{"Kinematic", true, physics::None},
                                         StillCase{"FrozenAll", false, physics::FreezeAll},
                                         StillCase{"FrozenPosition", false, physics::FreezePosition}),
                         [](const testing::TestParamInfo<StillCase>& p) { return std::string(p.param.name); });

TEST(Rigidbody, FreezingAFallingBodyStopsItWhereItIs) {
  TestEngine t;
  Ground(t.engine());
  GameObject* ball = Ball(t.engine(), {0, 10, 0});
  t.RunSeconds(0.5f);
  auto* body = ball->GetComponent<Rigidbody>();
  // Half a second of free fall gives about -4.9 m/s. Without this check the test could pass on a
  // ball that had not been falling at all.
  ASSERT_LT(body->velocity.y, -3);
  body->isKinematic = true;
  body->constraints = physics::FreezeAll;
  t.Run(1);
  // The reference is taken one step after the change, so the test allows for the step in which the
  // freeze takes hold and demands stillness from then on.
  Vec3 held = ball->transform.position();
  t.RunSeconds(1);
  EXPECT_NEAR(glm::distance(ball->transform.position(), held), 0, 1e-4f);
  EXPECT_NEAR(glm::length(body->velocity), 0, 1e-4f);
  EXPECT_TRUE(body->frozen());
}

TEST(Rigidbody, KinematicPlatformFollowsItsTransformAndCarriesABall) {
  TestEngine t;
  GameObject* platform = Box(t.engine(), "Lift", {0, -0.5f, 0}, {6, 1, 6});
  platform->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* ball = Ball(t.engine(), {0, 0.5f, 0});
  t.RunSeconds(0.5f);
  // The lift has to climb in small steps: one jump of a metre would leave the ball's centre in the
  // middle of the box instead of on top of it.
  for (int i = 0; i < 50; ++i) {  // one metre up in a second
    platform->transform.localPosition.y += 0.02f;
    t.Run(1);
  }
  t.RunSeconds(0.5f);
  EXPECT_NEAR(ball->transform.position().y, 1.5f, 0.05f);
}

TEST(Rigidbody, MovingTheTransformOfADynamicBodyTeleportsIt) {
  TestEngine t;
  Ground(t.engine());
  GameObject* ball = Ball(t.engine(), {0, 0.5f, 0});
  t.RunSeconds(1);
  // The new place is at the same resting height, so the ball should stay where it is put. A body
  // that wrote its old pose back over the transform would return to x = 0.
  ball->transform.SetPosition({5, 0.5f, -3});
  t.RunSeconds(1);
  EXPECT_NEAR(glm::distance(ball->transform.position(), Vec3(5, 0.5f, -3)), 0, 0.02f);
}

// --- trigger volumes ------------------------------------------------------------------------

TEST(Trigger, EnterOnceThenStaysEveryStepThenExit) {
  TestEngine t;
  // The volume spans y from 5 to 7 and there is no ground below, so the ball falls in at the top
  // and out at the bottom without stopping.
  GameObject* volume = Box(t.engine(), "Gate", {0, 6, 0}, {4, 2, 4}, true);
  auto* gate = volume->AddComponent<Probe>();
  // The body is the root; its collider sits on a child, and the body's object is what enters.
  GameObject* ball = t.engine().CreateObject("Ball");
  ball->transform.localPosition = {0, 9, 0};
  ball->AddComponent<Rigidbody>();
  t.engine().CreateObject("Shell", ball)->AddComponent<physics::SphereCollider>();
  auto* rider = ball->AddComponent<Probe>();

  int stepsInside = 0;
  // Stops at the first exit. The limit of 100 steps, two seconds, only ends the test if no exit
  // comes: the fall from 9 to below the volume takes about one.
  for (int i = 0; i < 100 && gate->exits == 0; ++i) {
    int before = gate->stays;
    t.Run(1);
    if (gate->enters == 1 && gate->exits == 0) {
      stepsInside++;
      // The step that brings the enter is counted too, so a stay is expected in that same step and
      // not first in the next one.
      EXPECT_EQ(gate->stays, before + 1) << "a stay each step inside";
    }
  }
  EXPECT_EQ(gate->enters, 1);
  EXPECT_EQ(gate->exits, 1);
  EXPECT_GT(stepsInside, 3);
  // The object with the Rigidbody is reported, not the child that holds the collider; the probe on
  // the root hears the same contact from its side.
  EXPECT_EQ(gate->lastOther, ball);
  EXPECT_EQ(rider->enters, 1);
  EXPECT_EQ(rider->exits, 1);
  EXPECT_EQ(rider->lastOther, volume);
  int stays = gate->stays;
  t.Run(10);
  EXPECT_EQ(gate->stays, stays);
  // The engine's list must empty with the exit, or stays would go on being sent for a pair that
  // has parted.
  EXPECT_EQ(t.engine().contacts.size(), 0u);
}

TEST(Trigger, StaticCollidersAndTheBodysOwnTriggersAreNotReported) {
  TestEngine t;
  auto* volume = Box(t.engine(), "Zone", {0, 0, 0}, {10, 10, 10}, true)->AddComponent<Probe>();
  Box(t.engine(), "Rock", {0, 0, 0}, {1, 1, 1});  // static, inside the static zone
  GameObject* truck = Box(t.engine(), "Truck", {20, 5, 0}, {2, 1, 4});
  // There is no ground here, and gravity would make the truck fall. Without it the truck and its
  // bed stay 20 m from the zone, so neither can enter it.
  truck->AddComponent<Rigidbody>()->useGravity = false;
  GameObject* bed = Box(t.engine(), "Bed", {20, 5, 0}, {2, 2, 4}, true);
  // The bed is placed in world space first and keeps that place when parented, so its trigger
  // overlaps the truck's own box. That pair belongs to one body and must stay silent.
  bed->SetParent(truck);
  auto* bedProbe = bed->AddComponent<Probe>();
  t.RunSeconds(0.5f);
  EXPECT_EQ(volume->enters, 0);
  EXPECT_EQ(bedProbe->enters, 0);
}

// A trigger volume without a body is moved by whatever moves its object or an ancestor.
struct MoveCase {
  const char* name;
  // The gate is put at its world position before it is parented and does not move when it gets a
  // holder. With the holder at x = 5 and the gate at 10, the offset between them is 5.
  Vec3 holderAt, gateAt;  // the gate starts as the holder's child, 10 m from the ball
  std::function<void(GameObject* holder, GameObject* gate)> move;  // onto the ball
};

class StaticVolumeMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(StaticVolumeMoves, AndIsEnteredWhereItNowIs) {
  TestEngine t;
  Ground(t.engine());
  Ball(t.engine(), {0, 0.5f, 0});
  GameObject* holder = t.engine().CreateObject("Holder");
  holder->transform.localPosition = GetParam().holderAt;
  GameObject* gate = Box(t.engine(), "Gate", GetParam().gateAt, {4, 2, 4}, true);
  gate->SetParent(holder);
  auto* probe = gate->AddComponent<Probe>();
  // These steps put the volume into the world at its old place, so the move that follows is a
  // change the world has to notice and not part of the first setup.
  t.Run(5);
  ASSERT_EQ(probe->enters, 0);
  GetParam().move(holder, gate);
  t.Run(2);
  // The moved gate also rests on the ground's top face, but both are static, so the single enter
  // is the ball's.
  EXPECT_EQ(probe->enters, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, StaticVolumeMoves,
    testing::Values(
        MoveCase{"ItsOwnPosition", {0, 0, 0}, {10, 1, 0}, [](GameObject*, GameObject* g) { g->transform.SetPosition({0, 1, 0}); }},
        MoveCase{"ItsOwnLocalPosition", {5, 0, 0}, {10, 1, 0},
                 [](GameObject*, GameObject* g) { g->transform.SetLocalPosition({-5, 1, 0}); }},
        MoveCase{"TheHoldersPosition", {5, 0, 0}, {10, 1, 0}, [](GameObject* h, GameObject*) { h->transform.SetPosition({-5, 0, 0}); }},
        MoveCase{"TheHoldersTurn", {5, 0, 0}, {10, 1, 0}, [](GameObject* h, GameObject*) { h->transform.Rotate({0, 180, 0}); }},
        // The counting follows the gate to its new holder, and leaves the old one.
        MoveCase{"ANewHolderMoved", {5, 0, 0}, {10, 1, 0},
                 [](GameObject* h, GameObject* g) {
                   GameObject* other = h->engine().CreateObject("Other");
                   g->SetParent(other);
                   // The gate has left this holder, so sending it far off must not take the gate
                   // along. The new holder stands at the origin with the gate 10 m away, and its
                   // move to x = -10 brings the gate onto the ball.
                   h->transform.SetPosition({-100, 0, 0});
                   other->transform.SetPosition({-10, 0, 0});
                 }}),
    [](const testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

// --- hiding, removing and disabling end contacts ---------------------------------------------

struct EndCase {
  const char* name;
  std::function<void(TestEngine&, GameObject* ball, GameObject* volume)> act;
  // Disabling just the collider is the one case here that still reports an exit to the probe.
  int exits;  // exit callbacks expected: hiding and removal end contacts silently
};

class ContactEnds : public testing::TestWithParam<EndCase> {};

TEST_P(ContactEnds, StaysStop) {
  TestEngine t;
  Ground(t.engine());
  GameObject* volume = Box(t.engine(), "Zone", {0, 1, 0}, {4, 2, 4}, true);
  auto* zone = volume->AddComponent<Probe>();
  GameObject* ball = Ball(t.engine(), {0, 0.6f, 0});
  t.RunSeconds(0.5f);
  ASSERT_EQ(zone->enters, 1);
  // The ball touches the ground as well, yet the list holds one entry: it carries the trigger
  // pair, while the world's trackedContacts also counts the ball on the ground.
  ASSERT_EQ(t.engine().contacts.size(), 1u);

  GetParam().act(t, ball, volume);
  t.Run(2);
  // The count is taken two steps after the act, which leaves room for the change to be taken in;
  // from then on not one more stay may arrive.
  int stays = zone->stays;
  t.Run(10);
  EXPECT_EQ(zone->stays, stays);
  EXPECT_EQ(zone->exits, GetParam().exits);
  EXPECT_EQ(t.engine().contacts.size(), 0u);
  EXPECT_EQ(t.world().trackedContacts(), 1u) << "only the ball on the ground is left, if the ball is";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ContactEnds,
    testing::Values(EndCase{"HideVolume", [](TestEngine&, GameObject*, GameObject* v) { v->SetActive(false); }, 0},
                    EndCase{"RemoveVolume", [](TestEngine& te, GameObject*, GameObject* v) { te.engine().Destroy(v); }, 0},
                    EndCase{"DisableVolumeCollider",
                            [](TestEngine&, GameObject*, GameObject* v) {
                              v->GetComponent<physics::BoxCollider>()->SetEnabled(false);
                            },
                            1}),
    [](const testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST(Trigger, HidingTheBodyEndsItsContactsAndShowingItAgainEntersAgain) {
  TestEngine t;
  Ground(t.engine());
  auto* zone = Box(t.engine(), "Zone", {0, 1, 0}, {4, 2, 4}, true)->AddComponent<Probe>();
  GameObject* ball = Ball(t.engine(), {0, 0.6f, 0});
  t.RunSeconds(0.5f);
  ASSERT_EQ(zone->enters, 1);
  ball->SetActive(false);
  t.Run(5);
  EXPECT_EQ(t.engine().contacts.size(), 0u);
  // Hiding the ball ends its contact with the ground too, so nothing is left here, unlike the
  // cases above where the ball stays.
  EXPECT_EQ(t.world().trackedContacts(), 0u);
  EXPECT_EQ(zone->exits, 0);
  ball->SetActive(true);
  t.Run(2);
  // Showing the ball inside the zone counts as a new enter although it has not moved, because the
  // old contact was dropped when it was hidden.
  EXPECT_EQ(zone->enters, 2);
  t.engine().Destroy(ball);
  t.Run(3);
  EXPECT_EQ(t.engine().contacts.size(), 0u);
  // The ground and the zone are still there, so the count covers objects with a Rigidbody and not
  // static colliders.
  EXPECT_EQ(t.world().bodyCount(), 0u);
}

// --- collisions ------------------------------------------------------------------------------

TEST(Collision, EnterReachesBothOnceWhileTheyTouch) {
  TestEngine t;
  GameObject* water = Box(t.engine(), "Water", {0, -0.5f, 0}, {10, 1, 10});
  // The tag lets a receiver tell what it hit through CompareTag, as the check on the crate's side
  // does. The water is a solid box here, not a trigger.
  water->tag = "Water";
  auto* waterProbe = water->AddComponent<Probe>();
  GameObject* crate = Box(t.engine(), "Crate", {0, 3, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  auto* crateProbe = crate->AddComponent<Probe>();
  // The crate lands in under a second and then lies there for the rest, so a callback sent again
  // on every step of contact would push the counts above 1.
  t.RunSeconds(3);
  EXPECT_EQ(crateProbe->collisions, 1);
  EXPECT_EQ(waterProbe->collisions, 1);
  ASSERT_NE(crateProbe->lastOther, nullptr);
  EXPECT_TRUE(crateProbe->lastOther->CompareTag("Water"));
  EXPECT_EQ(waterProbe->lastOther, crate);
}

// --- joints ------------------------------------------------------------------------------------

// A crate on a short bar behind a kinematic truck: the boxes overlap, so a contact between them
// would fight the joint.
TEST(Joint, FollowsItsBodyAtTheBarAndLetsGoWhileEitherIsHidden) {
  TestEngine t;
  Ground(t.engine());
  GameObject* truck = Box(t.engine(), "Truck", {0, 0.5f, 0}, {1, 1, 1});
  auto* truckBody = truck->AddComponent<Rigidbody>();
  truckBody->isKinematic = true;
  // The crate spans x from -1.4 to -0.4 and the truck starts at -0.5, so they overlap by 0.1 m
  // from the start.
  GameObject* crate = Box(t.engine(), "Crate", {-0.9f, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>()->mass = 50;
  auto* probe = truck->AddComponent<Probe>();
  auto* joint = crate->AddComponent<physics::Joint>();
  joint->connectedBody = truckBody;
  // Both anchors name the same world point at first: -0.9 + 0.45 on the crate and 0 - 0.45 on the
  // truck, each x = -0.45. The joint therefore starts without any pull.
  joint->anchor = {0.45f, 0, 0};
  joint->connectedAnchor = {-0.45f, 0, 0};
  // The crate swings on the ball at the truck's anchor, its centre the bar's 0.45 m from it.
  auto bar = [&] {
    // Works from the transforms alone, not from the joint's own state, so it also measures a joint
    // that exists but does not hold.
    Vec3 ball = truck->transform.position() + truck->transform.rotation() * joint->connectedAnchor;
    return glm::distance(crate->transform.position(), ball);
  };
  auto drive = [&](Vec3 velocity, float seconds) {
    float worst = 0;
    // The half is added before the cut to int because a quotient such as 2 / 0.02f may come out
    // just under 100 and lose a step.
    for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) {
      truck->transform.localPosition += velocity * 0.02f;
      t.Run(1);
      worst = std::max(worst, std::abs(bar() - 0.45f));
    }
    // A kinematic body's velocity is that of the step it was moved in, so the crate runs a step off.
    EXPECT_LT(worst, 0.075f) << "never further off the bar than the truck's travel in a step (6 cm)";
  };

  SCOPED_TRACE("pulled straight, then round a corner");
  // The joint is made when the world steps, not when the component is added, so one step has to
  // pass before it can be counted.
  t.Run(1);
  EXPECT_EQ(t.world().constraintCount(), 1u);
  EXPECT_TRUE(joint->connected);
  drive({3, 0, 0}, 2);
  drive({0, 0, 3}, 2);
  // The truck has gone 6 m along z and the crate trails its anchor by up to 0.45 m, so anything
  // above 5 means it followed round the corner.
  EXPECT_GT(crate->transform.position().z, 5.0f);
  EXPECT_NEAR(crate->transform.position().y, 0.5f, 0.05f) << "dragged, not lifted or tipped";
  EXPECT_EQ(probe->collisions, 0) << "the jointed bodies do not collide";

  SCOPED_TRACE("either body hidden: no joint, the other stays free");
  for (GameObject* hidden : {truck, crate}) {
    hidden->SetActive(false);
    t.Run(2);
    EXPECT_EQ(t.world().constraintCount(), 0u);
    EXPECT_FALSE(joint->connected);
    // The truck is shifted while the joint is gone, so the bodies come back 0.3 m out of place and
    // the new joint has to draw them together again.
    truck->transform.localPosition += Vec3(0, 0, 0.3f);
    hidden->SetActive(true);
    t.RunSeconds(1);
    EXPECT_EQ(t.world().constraintCount(), 1u);
    EXPECT_NEAR(bar(), 0.45f, 0.03f) << "back on the bar";
  }

  SCOPED_TRACE("the truck made dynamic and kinematic again: the joint is remade each time");
  truckBody->isKinematic = false;
  t.RunSeconds(1);
  EXPECT_EQ(t.world().constraintCount(), 1u);
  EXPECT_NEAR(bar(), 0.45f, 0.03f);
  truckBody->isKinematic = true;
  t.Run(1);
  drive({-3, 0, 0}, 1);

  SCOPED_TRACE("a break force below the pull breaks it for good; enabling the joint again mends it");
  // The shift of 0.3 m in one step below jerks the 50 kg crate with far more than this force.
  joint->breakForce = 1;
  truck->transform.localPosition += Vec3(-0.3f, 0, 0);
  t.Run(2);
  EXPECT_TRUE(joint->broken);
  EXPECT_EQ(t.world().constraintCount(), 0u);
  // Changing the force does not mend a broken joint, so there is still no constraint two steps
  // later. It takes the switch off and on below to clear the broken state.
  joint->breakForce = 0;
  t.Run(2);
  EXPECT_EQ(t.world().constraintCount(), 0u);
  joint->SetEnabled(false);
  joint->SetEnabled(true);
  t.Run(1);
  EXPECT_FALSE(joint->broken);
  EXPECT_EQ(t.world().constraintCount(), 1u);

  SCOPED_TRACE("removing the truck drops the joint");
  t.engine().Destroy(truck);
  t.Run(2);
  EXPECT_EQ(t.world().constraintCount(), 0u);
  // The crate is the one body left: it must outlive the object its joint was tied to.
  EXPECT_EQ(t.world().bodyCount(), 1u);
}

// --- wheels ------------------------------------------------------------------------------------

TEST(WheelCollider, ReportsGroundContactAndTheGroundUnderIt) {
  TestEngine t;
  GameObject* ground = Ground(t.engine());
  GameObject* cart = Box(t.engine(), "Cart", {0, 1.5f, 0}, {1.6f, 0.4f, 3});
  cart->AddComponent<Rigidbody>()->mass = 500;
  auto* probe = cart->AddComponent<Probe>();
  std::vector<physics::WheelCollider*> wheels;
  for (Vec3 mount : {Vec3(-0.7f, 0, 1.2f), Vec3(0.7f, 0, 1.2f), Vec3(-0.7f, 0, -1.2f), Vec3(0.7f, 0, -1.2f)}) {
    GameObject* w = t.engine().CreateObject("Wheel", cart);
    w->transform.localPosition = mount;
    auto* wheel = w->AddComponent<physics::WheelCollider>();
    wheel->suspensionSpring = 20000;
    wheels.push_back(wheel);
  }
  // One step is enough to have the wheels simulated, while the cart is still near its start at 1.5
  // m and out of reach of the ground.
  t.Run(1);
  for (auto* w : wheels) EXPECT_FALSE(w->isGrounded) << "still in the air";
  t.RunSeconds(2);
  for (auto* w : wheels) {
    EXPECT_TRUE(w->isGrounded);
    EXPECT_EQ(w->groundObject, ground);
    EXPECT_NEAR(w->hitPoint.y, 0, 0.01f);
  }
  // Four wheels touch down, but the cart hears of the ground once, as one pair of objects.
  EXPECT_EQ(probe->collisions, 1) << "landing on wheels is a collision with the ground";
  Vec3 centre;
  engine::Quat turned;
  wheels[0]->GetWorldPose(centre, turned);
  EXPECT_NEAR(centre.y, wheels[0]->radius, 0.02f) << "the wheel's centre sits a radius above the ground";

  // One step after the jump the wheels must have let go of the ground and cleared groundObject, so
  // that no pointer to ground they no longer touch stays behind.
  cart->transform.SetPosition({0, 4, 0});
  t.Run(1);
  for (auto* w : wheels) {
    EXPECT_FALSE(w->isGrounded);
    EXPECT_EQ(w->groundObject, nullptr);
  }
}

// A wheel's pose is the one its last step left, whatever happens to its body before it is asked
// for: two carts driven alike, one asked at once, the other after the change.
TEST(WheelCollider, PoseIsTheLastStepsWhateverComesAfterIt) {
  struct Cart {
    // Each cart has an engine and a world to itself, so the two cannot disturb each other and a
    // change to one leaves the other as the reference.
    TestEngine t;
    GameObject* body = nullptr;
    std::vector<physics::WheelCollider*> wheels;
    Cart() {
      Ground(t.engine());
      body = Box(t.engine(), "Cart", {0, 1, 0}, {1.6f, 0.4f, 3});
      body->AddComponent<Rigidbody>()->mass = 500;
      for (Vec3 mount : {Vec3(-0.7f, 0, 1.2f), Vec3(0.7f, 0, 1.2f), Vec3(-0.7f, 0, -1.2f), Vec3(0.7f, 0, -1.2f)}) {
        GameObject* w = t.engine().CreateObject("Wheel", body);
        w->transform.localPosition = mount;
        auto* wheel = w->AddComponent<physics::WheelCollider>();
        // Driven and steered, the cart is still moving and its wheels turning when the time is up,
        // so a pose worked out from a later state would differ from the right one.
        wheel->motorTorque = 300;
        wheel->steerAngle = mount.z > 0 ? 15.0f : 0.0f;
        wheels.push_back(wheel);
      }
      t.RunSeconds(1.5f);
    }
  };
  struct Case {
    const char* name;
    std::function<void(Cart&)> change;
  };
  const Case cases[] = {
      {"steered, not yet stepped", [](Cart& c) { for (auto* w : c.wheels) w->steerAngle = -20; }},
      {"made kinematic and stepped", [](Cart& c) {
         c.body->GetComponent<Rigidbody>()->isKinematic = true;
         // Real steps pass here, but the body no longer drives as a vehicle, so the pose must
         // still be the one from before the change.
         c.t.Run(2);
       }},
      {"its wheels switched off and on again", [](Cart& c) {
         for (auto* w : c.wheels) w->gameObject()->SetActive(false);
         for (auto* w : c.wheels) w->gameObject()->SetActive(true);
         // BeforeFrame is called by itself, without Run, so the change reaches the world and the
         // old pose must survive it.
         c.t.world().BeforeFrame();
       }},
      {"its body switched off and on again", [](Cart& c) {
         c.body->GetComponent<Rigidbody>()->SetEnabled(false);
         c.body->GetComponent<Rigidbody>()->SetEnabled(true);
         c.t.world().BeforeFrame();
       }},
      {"its body rebuilt with a new part", [](Cart& c) {
         // A new collider on a child changes the body's compound shape, which makes the world
         // build the body again under its wheels.
         GameObject* roof = c.t.engine().CreateObject("Roof", c.body);
         roof->transform.localPosition = {0, 0.6f, 0};
         roof->AddComponent<physics::BoxCollider>()->size = {1, 0.1f, 1};
         c.t.world().BeforeFrame();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Both carts go through the same constructor and the same steps, so they stand alike until the
    // change. The comparison depends on the simulation giving the same result twice.
    Cart asked, changed;
    std::vector<Vec3> positions;
    std::vector<engine::Quat> rotations;
    for (auto* w : asked.wheels) {
      Vec3 p;
      engine::Quat q;
      w->GetWorldPose(p, q);
      positions.push_back(p);
      rotations.push_back(q);
    }
    // The changed cart has not been asked for a pose before this, so an answer worked out earlier
    // cannot stand in for one that should have been kept.
    k.change(changed);
    for (size_t i = 0; i < changed.wheels.size(); ++i) {
      Vec3 p;
      engine::Quat q;
      changed.wheels[i]->GetWorldPose(p, q);
      // Compared exactly, with no tolerance: a pose that had been computed again from a slightly
      // different state would show up here.
      EXPECT_EQ(p, positions[i]) << "wheel " << i;
      EXPECT_EQ(q, rotations[i]) << "wheel " << i;
    }
  }
}

}  // namespace
