// Exact ray tests: box hits worked out directly, other shapes through Bullet.
#include "platform/physics/exact_ray.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace physics {
namespace {

// Where the segment FROM-TO enters a box, exactly; false when it misses or starts inside.
bool RayBox(const btCollisionObject& o, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
  const auto* box = static_cast<const btBoxShape*>(o.getCollisionShape());
  const btTransform& frame = o.getWorldTransform();
  btVector3 start = frame.invXform(from), delta = frame.invXform(to) - start;
  btVector3 half = box->getHalfExtentsWithMargin();
  float enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(delta[i]) < 1e-9f) {
      if (std::abs(start[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - start[i]) / delta[i], t1 = (half[i] - start[i]) / delta[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;
  btVector3 local(0, 0, 0);
  local[axis] = delta[axis] > 0 ? -1 : 1;
  fraction = enter;
  normal = frame.getBasis() * local;
  return true;
}

// A ray test like Bullet's, but exact on boxes: Bullet's iterative test drifts, and misses, on
// large boxes such as the usual ground of a level.
class RayCandidates : public btBroadphaseRayCallback {
 public:
  RayCandidates(const btVector3& from, const btVector3& to, SolidRayCallback& result)
      : from_(from), to_(to), result_(result) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(o->getBroadphaseHandle())) return true;
    if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                      btTransform(btQuaternion::getIdentity(), to_), o, o->getCollisionShape(),
                                      o->getWorldTransform(), result_);
      return true;
    }
    float fraction;
    btVector3 normal;
    if (RayBox(*o, from_, to_, fraction, normal) && fraction < result_.m_closestHitFraction) {
      result_.m_closestHitFraction = fraction;
      result_.m_collisionObject = o;
      result_.m_hitNormalWorld = normal;
      result_.m_hitPointWorld = from_.lerp(to_, fraction);
    }
    return true;
  }

 private:
  btVector3 from_, to_;
  SolidRayCallback& result_;
};

}  // namespace

void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, SolidRayCallback& result) {
  RayCandidates candidates(from, to, result);
  world.getBroadphase()->rayTest(from, to, candidates);
}

}  // namespace physics
