// The trimmed Bullet world against Bullet's own: the same scene, stepped alike, must end bit for bit the same.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_world.h"

namespace {

// A small level: ground, a row of static boxes, trigger volumes, a pile of falling crates, a
// kinematic pusher and a chain of two crates on a joint. WORLD is the world type under test.
template <class WorldType>
struct Level {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  WorldType world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(50, 1, 50)};
  btBoxShape crateShape{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape volumeShape{1.5f};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btRigidBody> pusher;
  std::unique_ptr<btPoint2PointConstraint> joint;

  Level() {
    world.setForceUpdateAllAabbs(false);
    AddStatic(groundShape, btVector3(0, -1, 0), false);
    for (int i = 0; i < 40; ++i) {
      AddStatic(crateShape, btVector3(float(i % 8) * 3 - 12, 0.5f, float(i / 8) * 3 + 8), false);
      AddStatic(volumeShape, btVector3(float(i % 8) * 3 - 12, 1, float(i / 8) * 3 - 20), true);
      if (i % 10 == 0) AddCrate(btVector3(float(i) * 0.1f, 2 + float(i) * 0.3f, 0.05f * float(i)));
    }
    for (int i = 0; i < 6; ++i) AddCrate(btVector3(0.2f * float(i), 4 + 1.1f * float(i), 0.1f * float(i)));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &crateShape);
    pusher = std::make_unique<btRigidBody>(info);
    pusher->setCollisionFlags(pusher->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    pusher->forceActivationState(DISABLE_DEACTIVATION);
    pusher->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-6, 0.5f, 0)));
    world.addRigidBody(pusher.get());
    joint = std::make_unique<btPoint2PointConstraint>(*bodies[0], *bodies[1], btVector3(0, 0.6f, 0), btVector3(0, -0.6f, 0));
    world.addConstraint(joint.get(), true);
  }
  ~Level() {
    world.removeConstraint(joint.get());
    world.removeRigidBody(pusher.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }

  void AddStatic(btCollisionShape& shape, const btVector3& at, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(o.get());
    o->forceActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(o));
  }
  void AddCrate(const btVector3& at) {
    btVector3 inertia;
    crateShape.calculateLocalInertia(2, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(2, nullptr, &crateShape, inertia);
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.3f), at));
    world.addRigidBody(b.get());
    bodies.push_back(std::move(b));
  }
  // Takes body I out and puts it back: it goes to the end of the world's array, and the last
  // object there takes its place, as when a body of the game is rebuilt.
  void Rejoin(size_t i) {
    world.removeRigidBody(bodies[i].get());
    world.addRigidBody(bodies[i].get());
  }
  void Step(int frame) {
    pusher->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-6 + 0.02f * float(frame), 0.5f, 0)));
    world.stepSimulation(0.02f, 0);
  }
};

template <class WorldType>
void Play(Level<WorldType>& level, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    if (frame == 40) level.Rejoin(0);
    if (frame == 90) level.Rejoin(3);
    if (frame == 91) level.Rejoin(level.bodies.size() - 1);
    if (frame == 150) {  // a static object leaves mid-level, from the middle of the array
      level.world.removeCollisionObject(level.statics[7].get());
      level.statics.erase(level.statics.begin() + 7);
    }
    level.Step(frame);
  }
}

bool SameBits(const btTransform& a, const btTransform& b) {
  const btMatrix3x3 &ra = a.getBasis(), &rb = b.getBasis();
  return std::memcmp(&a.getOrigin(), &b.getOrigin(), sizeof(btVector3)) == 0 &&
         std::memcmp(&ra[0], &rb[0], sizeof(btVector3)) == 0 && std::memcmp(&ra[1], &rb[1], sizeof(btVector3)) == 0 &&
         std::memcmp(&ra[2], &rb[2], sizeof(btVector3)) == 0;
}

TEST(BulletWorld, StepsExactlyAsBulletsOwnWorld) {
  // Long enough for the pile to settle and sleep, and for the pusher to wake it again.
  for (int frames : {1, 60, 200, 600}) {
    SCOPED_TRACE(frames);
    Level<btDiscreteDynamicsWorld> reference;
    Level<physics::BulletWorld> trimmed;
    Play(reference, frames);
    Play(trimmed, frames);
    ASSERT_EQ(reference.world.getNumCollisionObjects(), trimmed.world.getNumCollisionObjects());
    ASSERT_EQ(reference.dispatcher.getNumManifolds(), trimmed.dispatcher.getNumManifolds());
    for (int i = 0; i < reference.world.getNumCollisionObjects(); ++i) {
      const btCollisionObject* a = reference.world.getCollisionObjectArray()[i];
      const btCollisionObject* b = trimmed.world.getCollisionObjectArray()[i];
      SCOPED_TRACE(i);
      EXPECT_TRUE(SameBits(a->getWorldTransform(), b->getWorldTransform()));
      EXPECT_EQ(a->getActivationState(), b->getActivationState());
      EXPECT_EQ(a->getIslandTag(), b->getIslandTag());
    }
  }
}

TEST(BulletWorld, KeepsItsMoversInTheOrderOfTheWorldsArray) {
  Level<physics::BulletWorld> level;
  Play(level, 160);
  const auto& movers = level.world.movers();
  ASSERT_EQ(movers.size(), level.bodies.size() + 1);  // the crates and the pusher
  for (size_t i = 1; i < movers.size(); ++i)
    EXPECT_LT(movers[i - 1]->getWorldArrayIndex(), movers[i]->getWorldArrayIndex());
  for (const btCollisionObject* o : movers) EXPECT_TRUE(!o->isStaticObject() || o->isKinematicObject());
}

}  // namespace
