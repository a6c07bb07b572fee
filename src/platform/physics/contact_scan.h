// Contacts: which pairs the broadphase hands on, and the touches and overlaps found after each
// step, queued on the engine's contact model. Internal to the physics package.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace physics {

// Which pairs the broadphase hands on: trigger against something with a body, or solids where
// one is dynamic; never a trigger against its own body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace physics
