// Rays through the solid statics' tree against rays through Bullet's whole broadphase: the same hits, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_world.h"
#include "platform/physics/exact_ray.h"
#include "platform/physics/height_field_shape.h"

namespace {

using physics::BulletWorld;
using physics::SolidRayCallback;

// Members are destroyed in reverse order, so the objects go first, then the shapes, then the
// world, and only then the solver, broadphase, dispatcher and configuration it was built on.
struct Yard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BulletWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground{btVector3(40, 0.5f, 40)};
  btBoxShape slab{btVector3(2, 0.25f, 2)};
  btBoxShape crate{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape ball{0.8f};
  btCapsuleShape post{0.3f, 2};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  // With forced updates off, a static moved by hand keeps its old box until updateAabbOf is called
  // for it.
  Yard() { world.setForceUpdateAllAabbs(false); }  // as the game's world, whose rays use the tree
  // The yard owns the object. The returned pointer stays good as the vector grows, because only
  // the unique_ptr moves, but dies when its entry is erased.
  btCollisionObject* AddStatic(btCollisionShape& shape, const btTransform& at, bool trigger = false) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(&shape);
    o->setWorldTransform(at);
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    o->forceActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(o));
    return statics.back().get();
  }
  // A kinematic body gets mass 0 and no inertia, a dynamic one mass 1 and the inertia of its
  // shape. The 0.4 radian turn about the vertical leaves a crate's bounding box larger than the
  // crate, so a ray can cross the box and still miss the shape.
  btRigidBody* AddBody(btCollisionShape& shape, const btVector3& at, bool kinematic) {
    btVector3 inertia(0, 0, 0);
    if (!kinematic) shape.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 1, nullptr, &shape, inertia);
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), at));
    // This replaces the flags instead of adding to them, which drops the static flag Bullet sets
    // for mass 0. It comes before addRigidBody, so the world takes the body in as kinematic.
    if (kinematic) b->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    bodies.push_back(std::move(b));
    return bodies.back().get();
  }
  // The world must let go of the objects here: they are freed right after this body, before the
  // world's own destructor runs.
  ~Yard() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }
};

// Compares x, y and z and leaves out the fourth float, which is padding. Unlike ==, it tells 0
// from -0.
bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(float) * 3) == 0; }

// Casts FROM->TO through the tree and through the broadphase walk: the same object, fraction, point
// and normal, bit for bit. HIT says whether the ray met anything.
testing::AssertionResult CastsAlike(Yard& yard, const btVector3& from, const btVector3& to,
                                    const btCollisionObject* self, bool& hit) {
  // Each cast needs a fresh callback, since a hit shortens the ray for whatever is tested after
  // it.
  SolidRayCallback fast(from, to, self), walked(from, to, self);
  physics::CastRay(yard.world, from, to, fast);
  physics::CastRayThroughBroadphase(yard.world, from, to, walked);
  // Set before the first return, so the caller has it even when the casts differ. The broadphase
  // walk is the reference.
  hit = walked.hasHit();
  if (fast.m_collisionObject != walked.m_collisionObject) return testing::AssertionFailure() << "another object";
  if (!hit) return testing::AssertionSuccess();
  if (fast.m_closestHitFraction != walked.m_closestHitFraction)
    return testing::AssertionFailure() << "fraction " << fast.m_closestHitFraction << " against " << walked.m_closestHitFraction;
  if (!Same(fast.m_hitPointWorld, walked.m_hitPointWorld)) return testing::AssertionFailure() << "another point";
  if (!Same(fast.m_hitNormalWorld, walked.m_hitNormalWorld)) return testing::AssertionFailure() << "another normal";
  return testing::AssertionSuccess();
}

// Casts rays down, across and from inside objects over the yard, both ways, and compares.
void ExpectSameRays(Yard& yard, const btCollisionObject* self, int rays, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> across(-30, 30), up(-1, 6), reach(0.5f, 12);
  int hits = 0;
  for (int i = 0; i < rays; ++i) {
    btVector3 from(across(random), up(random), across(random));
    // Two rays in three drop straight down by 0.5 to 12; every third runs to a point up to 30 away
    // in x and z, from 1 above its start to 6 below.
    btVector3 to = i % 3 ? from - btVector3(0, reach(random), 0) : from + btVector3(across(random), -up(random), across(random));
    bool hit = false;
    // A failed ASSERT leaves only this function; the calling test goes on with its next part.
    ASSERT_TRUE(CastsAlike(yard, from, to, self, hit)) << "ray " << i;
    hits += hit;
  }
  // Two casts that miss everything also agree, so 3000 rays must give more than 750 hits.
  EXPECT_GT(hits, rays / 4);  // the rays did meet things
}

TEST(ExactRay, FindsWhatTheBroadphaseWalkFinds) {
  Yard yard;
  yard.AddStatic(yard.ground, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-25, 25), turn(0, 3.1f);
  for (int i = 0; i < 120; ++i) {
    btTransform at(btQuaternion(btVector3(0, 1, 0), turn(random)), btVector3(across(random), 0.25f, across(random)));
    btCollisionShape* shapes[] = {&yard.slab, &yard.crate, &yard.ball, &yard.post};
    // Four shapes against every third a trigger repeat after 12, so each shape occurs both solid
    // and as a trigger: the slab is a trigger at i = 0 and solid at i = 4.
    yard.AddStatic(*shapes[i % 4], at, i % 3 == 0);  // every third a trigger, passed through
  }
  // Two slabs side by side with the same top: rays onto the seam tie.
  yard.AddStatic(yard.slab, btTransform(btQuaternion::getIdentity(), btVector3(2, 0.25f, 30)));
  yard.AddStatic(yard.slab, btTransform(btQuaternion::getIdentity(), btVector3(6, 0.25f, 30)));
  btRigidBody* car = yard.AddBody(yard.crate, btVector3(0, 3, 0), false);
  yard.AddBody(yard.ball, btVector3(5, 2, 5), false);
  yard.AddBody(yard.crate, btVector3(-5, 1, -5), true);
  {
    SCOPED_TRACE("as placed");
    ExpectSameRays(yard, nullptr, 3000, 1);
  }
  {
    SCOPED_TRACE("the car's own rays");
    ExpectSameRays(yard, car, 3000, 2);
  }
  // Statics moved, one removed, and bodies moved by steps: the tree follows.
  for (int i = 1; i < 40; i += 5) {
    // Indices 1, 6, up to 36 are moved; the ground at 0 and the two seam slabs at the end stay in
    // place.
    btCollisionObject* o = yard.statics[size_t(i)].get();
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), o->getWorldTransform().getOrigin() + btVector3(3, 0, 1)));
    yard.world.updateAabbOf(o);
  }
  // Out of the world first, since the erase below frees the object.
  yard.world.removeCollisionObject(yard.statics[10].get());
  yard.statics.erase(yard.statics.begin() + 10);
  // With 0 substeps Bullet takes the given time as one step, so this is 30 steps, 0.6 seconds in
  // all.
  for (int i = 0; i < 30; ++i) yard.world.stepSimulation(0.02f, 0);
  {
    SCOPED_TRACE("after moves");
    ExpectSameRays(yard, car, 3000, 3);
  }
  // The slabs cover x from 0 to 4 and from 4 to 8 with tops at 0.5, so this ray at x = 4 meets
  // both at about fraction 0.625. Which one wins depends on the order of testing, and the tree
  // must settle it as the walk does.
  SolidRayCallback seam(btVector3(4, 3, 30), btVector3(4, -1, 30), nullptr), walked(btVector3(4, 3, 30), btVector3(4, -1, 30), nullptr);
  physics::CastRay(yard.world, seam.m_rayFromWorld, seam.m_rayToWorld, seam);
  physics::CastRayThroughBroadphase(yard.world, walked.m_rayFromWorld, walked.m_rayToWorld, walked);
  ASSERT_TRUE(walked.hasHit());
  EXPECT_EQ(seam.m_collisionObject, walked.m_collisionObject);
}

// Rays onto rough ground made of a height field, turned and moved as a level places it, and through
// its samples and along its cell edges, where triangles meet.
TEST(ExactRay, FindsWhatBulletFindsOnAHeightField) {
  Yard yard;
  const int columns = 33, rows = 29;
  std::vector<float> heights;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) heights.push_back(2 * std::sin(0.5f * float(i)) * std::cos(0.4f * float(j)) + 0.3f * float((i + 2 * j) % 3));
  // The samples lie between -2 and 2.6, inside the -4 to 4 given here.
  physics::HeightFieldShape field(columns, rows, heights.data(), -4, 4);
  field.setLocalScaling(btVector3(1.7f, 1, 2.1f));
  yard.AddStatic(field, btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(1.5f, 0.2f, -2)));
  btRigidBody* car = yard.AddBody(yard.crate, btVector3(0, 4, 0), false);
  {
    SCOPED_TRACE("anywhere");
    ExpectSameRays(yard, nullptr, 4000, 4);
  }
  {
    SCOPED_TRACE("the car's own rays");
    ExpectSameRays(yard, car, 2000, 5);
  }
  // Straight down onto samples and cell edges, in the field's frame.
  const btTransform& frame = yard.statics[0]->getWorldTransform();
  int hits = 0;
  for (int j = 0; j < rows; j += 3) {
    for (int i = 0; i < columns; i += 2) {
      for (float step : {0.0f, 0.5f}) {
        // Sample indices are centred and scaled as the field is: i = 0 gives -16 * 1.7 = -27.2. A
        // step of 0.5 lands midway between two samples of a row; at the last column that is 28.05,
        // past the edge at 27.2, where both casts must agree on what lies beyond.
        btVector3 local((float(i) + step - 0.5f * float(columns - 1)) * 1.7f, 6, (float(j) - 0.5f * float(rows - 1)) * 2.1f);
        btVector3 from = frame * local, to = frame * (local - btVector3(0, 12, 0));
        bool hit = false;
        ASSERT_TRUE(CastsAlike(yard, from, to, nullptr, hit)) << "sample " << i << ", " << j << " + " << step;
        hits += hit;
      }
    }
  }
  // Out of 340 rays.
  EXPECT_GT(hits, 100);
}

// A short ray's region is kept between rays: statics moved into it, out of it, and taken away are
// seen by the next ray there.
TEST(ExactRay, SeesStaticsThatMoveNearItsLastRays) {
  Yard yard;
  yard.AddStatic(yard.ground, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  btCollisionObject* here = yard.AddStatic(yard.crate, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)));
  btCollisionObject* away = yard.AddStatic(yard.crate, btTransform(btQuaternion::getIdentity(), btVector3(20, 0.5f, 20)));
  auto cast = [&](const char* when, const btCollisionObject* expected) {
    SCOPED_TRACE(when);
    // The same ray each time, so a region kept from the cast before would show if it were stale.
    // It meets the crate's top at y = 1, or else the ground at 0.
    btVector3 from(0.1f, 2, 0.1f), to(0.1f, -1, 0.1f);
    SolidRayCallback fast(from, to, nullptr), walked(from, to, nullptr);
    physics::CastRay(yard.world, from, to, fast);
    physics::CastRayThroughBroadphase(yard.world, from, to, walked);
    // Checking the walk against the expected object first shows that the scene is as meant before
    // the tree is compared with it.
    EXPECT_EQ(walked.m_collisionObject, expected);
    EXPECT_EQ(fast.m_collisionObject, walked.m_collisionObject);
    EXPECT_EQ(fast.m_closestHitFraction, walked.m_closestHitFraction);
  };
  auto move = [&](btCollisionObject* o, const btVector3& to) {
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
    yard.world.updateAabbOf(o);
  };
  const btCollisionObject* ground = yard.statics[0].get();
  cast("on the crate", here);
  // The crate now covers x from 1 to 2, close to the ray at 0.1 but clear of it.
  move(here, btVector3(1.5f, 0.5f, 0));
  cast("the crate moved aside", ground);
  move(away, btVector3(0, 0.5f, 0));
  cast("the other crate moved in", away);
  // Only the world lets go; the yard still owns the crate, so it can be added again below.
  yard.world.removeCollisionObject(away);
  cast("that crate taken away", ground);
  yard.world.addCollisionObject(away, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  cast("and put back", away);
}

}  // namespace
