// Ray tests against the physics world's solids, exact on boxes.
// Internal to the physics package.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_world.h"

namespace physics {

// Rays of solids only, never the body that casts them.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
  SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self_ && o->hasContactResponse();
  }
  const btCollisionObject* self_;
};

// The closest solid along FROM-TO into RESULT, as Bullet's rayTest would find it but exact on boxes.
// NEAR_HINT: the caller's own memory of the statics near its rays (BulletWorld::StaticsNear).
void CastRay(BulletWorld& world, const btVector3& from, const btVector3& to, SolidRayCallback& result,
             int* nearHint = nullptr);

// The same, found by walking the whole broadphase as Bullet does: the reference for CastRay.
void CastRayThroughBroadphase(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                              SolidRayCallback& result);

}  // namespace physics
