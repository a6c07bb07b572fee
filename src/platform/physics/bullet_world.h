// Bullet's discrete dynamics world, with its per-step passes over every collision object cut to
// the objects that can move. Internal to the physics package.
//
// A level holds hundreds of static colliders and trigger volumes that Bullet's step walks four
// times over (bounding boxes, kinematic state, simulation islands) only to skip them. Static
// objects here are put to sleep as they are added (whoever moves one updates its box), never
// merge islands and are never solver bodies, so these passes visit the others alone, in the order
// of the world's object array as Bullet would: the results are the same to the bit.
#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace physics {

class BulletWorld final : public btDiscreteDynamicsWorld {
 public:
  BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

  void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;

  // The objects that are not purely static, in the order of the world's object array.
  const std::vector<btCollisionObject*>& movers();

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void calculateSimulationIslands() override;

 private:
  void Forget(btCollisionObject* object);

  std::vector<btCollisionObject*> movers_;
  bool sorted_ = true;
};

}  // namespace physics
