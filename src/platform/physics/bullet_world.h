// Bullet's discrete dynamics world, with its per-step passes over every collision object cut to
// the objects that can move. Internal to the physics package.
//
// A level holds hundreds of static colliders and trigger volumes that Bullet's step walks four
// times over (bounding boxes, kinematic state, simulation islands) only to skip them. Static
// objects here are put to sleep as they are added (whoever moves one updates its box), never
// merge islands and are never solver bodies, so these passes visit the others alone, in the order
// of the world's object array as Bullet would: the results are the same to the bit.
//
// It also keeps its solid static objects in a tree of their own, by the very boxes the broadphase
// holds for them, so a ray need not walk the broadphase's tree of every volume (exact_ray.h).
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

namespace physics {

class BulletWorld final : public btDiscreteDynamicsWorld {
 public:
  BulletWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

  void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;

  // The objects that are not purely static, in the order of the world's object array.
  const std::vector<btCollisionObject*>& movers();

  // The static objects that have a contact response, each leaf holding its btCollisionObject
  // under the box the broadphase has for it.
  const btDbvt& solidStatics();
  // updateSingleAabb, keeping the solid statics' tree in step: for whoever moves an object.
  void updateAabbOf(btCollisionObject* object);
  // The solid statics whose boxes meet a region about the short ray FROM-TO, found once for the
  // rays near it (a vehicle's wheels, step after step) and kept up as statics come, go and move;
  // nullptr for a long ray, which walks the tree instead. HINT, when given, is the region a
  // caller's rays last used (a wheel's): it is looked at first and kept up.
  const std::vector<btCollisionObject*>* StaticsNear(const btVector3& from, const btVector3& to, int* hint = nullptr);

  // The box the broadphase tests rays against for OBJECT, which is in this world.
  static const btDbvtVolume& BroadphaseBox(const btCollisionObject& object) {
    return static_cast<const btDbvtProxy*>(object.getBroadphaseHandle())->leaf->volume;
  }

 protected:
  void saveKinematicState(btScalar timeStep) override;
  void calculateSimulationIslands() override;

 private:
  void Forget(btCollisionObject* object);

  std::vector<btCollisionObject*> movers_;
  bool sorted_ = true;
  btDbvt solidStatics_;
  std::unordered_map<const btCollisionObject*, btDbvtNode*> staticLeaf_;
  int staticsInserted_ = 0;  // since the tree was last rebuilt
  struct Near {
    btDbvtVolume region;
    bool found = false;
    uint64_t used = 0;
    std::vector<btCollisionObject*> statics;
  };
  void Renear(btCollisionObject* object, const btDbvtVolume* box);
  std::array<Near, 8> near_;
  uint64_t nearUses_ = 0;
};

}  // namespace physics
