// Bodies made of several shapes over rough ground, stepped in Bullet's own world and with our
// height field and its quick contact test for bodies clear of the ground: the same, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/ground_clearance.h"
#include "platform/physics/height_field_shape.h"

namespace {

enum class Ground { Bullets, OurField, OurFieldAndClearance };

constexpr int kSamples = 41;
constexpr float kCell = 4;

std::vector<float> RoughHeights() {
  std::vector<float> h;
  for (int j = 0; j < kSamples; ++j)
    for (int i = 0; i < kSamples; ++i)
      h.push_back(0.8f * std::sin(0.35f * float(i)) * std::cos(0.27f * float(j)) + 0.05f * float((i * 7 + j * 13) % 5));
  for (int i = 0; i < kSamples * 12; ++i) h[size_t(i)] = 0;  // a flat strip, where the field's bounds are tight
  h[kSamples * kSamples - 1] = 12;  // a peak in a corner, as a level's hills raise the ground's box
  return h;
}

// A trailer-like body (a bed and a board) held above the ground and pulled across it, then let
// fall; a load of two boxes thrown high enough to leave the ground's box; a bed with a ball slid
// over the field's edge; a crate dropped to bounce, and one onto flat ground. The first gains a
// part on its way and has another swapped.
struct Yard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<float> heights = RoughHeights();
  std::unique_ptr<btHeightfieldTerrainShape> field;
  btCollisionObject ground;
  btBoxShape bed{btVector3(1, 0.1f, 1.6f)}, board{btVector3(1, 0.4f, 0.05f)}, crate{btVector3(0.4f, 0.4f, 0.4f)};
  btSphereShape ball{0.3f};
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Yard(Ground kind, float tilt, bool groundLast) {
    if (kind == Ground::OurFieldAndClearance) physics::UseGroundClearance(dispatcher, config);
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    if (kind == Ground::Bullets)
      field = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), *lo - 1, *hi + 1, 1, false);
    else
      field = std::make_unique<physics::HeightFieldShape>(kSamples, kSamples, heights.data(), *lo - 1, *hi + 1);
    field->setLocalScaling(btVector3(kCell, 1, kCell));
    ground.setCollisionShape(field.get());
    ground.setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0.5f).normalized(), tilt), btVector3(3, 0.5f * (*lo + *hi), -2)));
    ground.setRestitution(0.5f);
    if (!groundLast) world.addCollisionObject(&ground);
    AddBody({{&bed, {0, 0, 0}}, {&board, {0, 0.5f, 1.55f}}}, {-40, 1.5f, -30}, {6, 0, 5}, {0, 0.3f, 0});
    AddBody({{&crate, {0, 0, 0}}, {&crate, {0, 0.8f, 0.1f}}}, {-10, 3, 8}, {1, 16, -0.5f}, {0, 0.5f, 2});
    AddBody({{&bed, {0, 0, 0}}, {&ball, {0.6f, -0.3f, 1}}}, {60, 1.5f, 10}, {12, 0, 2}, {0, 0, 0});
    AddBody({{&crate, {0, 0, 0}}}, {5, 8, -20}, {-2, 1, 6}, {1, 0, 0});
    AddBody({{&crate, {0, 0, 0}}, {&ball, {0, 0.5f, 0}}}, {-20, 3, -70}, {3, 0, 0}, {0, 1, 0});  // onto the flat strip
    AddBody({{&crate, {0, 0, 0}}}, {0, 30, -60}, {0, -5, 0}, {0, 0, 0});  // onto it hard: it leaves its contacts at once
    bodies.back()->setRestitution(1);
    if (groundLast) world.addCollisionObject(&ground);  // Bullet then pairs each body with the ground the other way round
  }
  ~Yard() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }

  struct Part {
    btCollisionShape* shape;
    btVector3 at;
  };
  void AddBody(std::vector<Part> parts, btVector3 at, btVector3 velocity, btVector3 spin) {
    auto compound = std::make_unique<btCompoundShape>();
    for (const Part& p : parts)
      compound->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.2f), p.at), p.shape);
    btVector3 inertia;
    compound->calculateLocalInertia(5, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(5, nullptr, compound.get(), inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 2).normalized(), 0.3f), at));
    body->setLinearVelocity(velocity);
    body->setAngularVelocity(spin);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setRestitution(0.5f);
    world.addRigidBody(body.get());
    compounds.push_back(std::move(compound));
    bodies.push_back(std::move(body));
  }

  void Step(int frame) {
    if (frame == 100) compounds[0]->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.3f, -1)), &ball);
    if (frame == 150) {  // the same count of parts, made again
      compounds[0]->removeChildShapeByIndex(1);
      compounds[0]->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.4f, 0)), &crate);
    }
    if (frame < 250) {  // held a metre or two above the ground, bobbing
      btRigidBody& held = *bodies[0];
      const float target = 2.2f + 0.6f * std::sin(0.05f * float(frame));
      const float lift = 9.81f + 8 * (target - held.getWorldTransform().getOrigin().y()) - 4 * held.getLinearVelocity().y();
      held.applyCentralForce(btVector3(0, lift / held.getInvMass(), 0));
    }
    world.stepSimulation(0.02f, 0);
  }
  int Contacts() {
    int n = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) n += dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
    return n;
  }
};

bool SameBits(const btRigidBody& a, const btRigidBody& b) {
  auto same = [](const btVector3& x, const btVector3& y) { return std::memcmp(&x, &y, sizeof(btVector3)) == 0; };
  const btTransform &ta = a.getWorldTransform(), &tb = b.getWorldTransform();
  return same(ta.getOrigin(), tb.getOrigin()) && same(ta.getBasis()[0], tb.getBasis()[0]) &&
         same(ta.getBasis()[1], tb.getBasis()[1]) && same(ta.getBasis()[2], tb.getBasis()[2]) &&
         same(a.getLinearVelocity(), b.getLinearVelocity()) && same(a.getAngularVelocity(), b.getAngularVelocity());
}

// The quick test must fit the blocks of the dispatcher's pool, or the world quietly goes without it.
TEST(GroundClearance, FitsTheDispatchersPool) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  EXPECT_TRUE(physics::UseGroundClearance(dispatcher, config));
}

TEST(GroundClearance, BodiesMoveAsOverBulletsOwnField) {
  struct Case {
    float tilt;
    bool groundLast;
  };
  // A level's ground; one turned a little; one made after the bodies.
  for (const Case& c : {Case{0, false}, Case{0.05f, false}, Case{0, true}}) {
    SCOPED_TRACE(testing::Message() << "tilt " << c.tilt << (c.groundLast ? ", ground last" : ""));
    Yard reference(Ground::Bullets, c.tilt, c.groundLast), field(Ground::OurField, c.tilt, c.groundLast),
        quick(Ground::OurFieldAndClearance, c.tilt, c.groundLast);
    int contacts = 0;
    for (int frame = 0; frame < 500; ++frame) {
      reference.Step(frame);
      field.Step(frame);
      quick.Step(frame);
      for (size_t i = 0; i < reference.bodies.size(); ++i) {
        ASSERT_TRUE(SameBits(*reference.bodies[i], *field.bodies[i])) << "body " << i << ", frame " << frame;
        ASSERT_TRUE(SameBits(*reference.bodies[i], *quick.bodies[i])) << "body " << i << ", frame " << frame;
      }
      // Bullet's tests of parts that left the ground's box are dropped, and made again on return.
      ASSERT_EQ(reference.dispatcher.getNumManifolds(), quick.dispatcher.getNumManifolds()) << "frame " << frame;
      ASSERT_EQ(reference.Contacts(), quick.Contacts()) << "frame " << frame;
      contacts += reference.Contacts();
    }
    EXPECT_GT(contacts, 500);  // the bodies did reach the ground
  }
}

}  // namespace
