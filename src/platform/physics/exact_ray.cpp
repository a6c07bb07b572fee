// Exact ray tests: box hits worked out directly, other shapes through Bullet.
#include "platform/physics/exact_ray.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/height_field_shape.h"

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

// The ray as the broadphase walks it: unit direction inverted per axis, and the length.
struct RayAim {
  RayAim(const btVector3& from, const btVector3& to) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      signs[i] = inverse[i] < 0;
    }
    length = dir.dot(to - from);
  }
  btVector3 inverse;
  unsigned int signs[3];
  btScalar length;
};

// One object's own closest hit along FROM-TO, as it would add it to RESULT.
struct Hit {
  const btCollisionObject* object = nullptr;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
};

// A height field's triangles along a ray in the field's frame, the closest kept in the world's
// frame as Bullet's single-object ray test keeps it (ClosestRayResultCallback::addSingleResult).
struct FieldRay : btTriangleRaycastCallback {
  FieldRay(const btVector3& start, const btVector3& end, const btCollisionObject& o, const btVector3& from,
           const btVector3& to, btScalar bound, unsigned int flags)
      : btTriangleRaycastCallback(start, end, flags), object(o), from_(from), to_(to) {
    m_hitFraction = bound;
    hit.fraction = bound;
  }
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
    hit.object = &object;
    hit.fraction = fraction;
    hit.normal = object.getWorldTransform().getBasis() * normal;
    hit.point.setInterpolate3(from_, to_, fraction);
    return fraction;
  }
  const btCollisionObject& object;
  btVector3 from_, to_;
  Hit hit;
};

Hit HitOf(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar bound,
          const SolidRayCallback& result) {
  Hit hit;
  hit.fraction = bound;
  if (o.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btScalar fraction;
    btVector3 normal;
    if (RayBox(o, from, to, fraction, normal) && fraction < bound) {
      hit.object = &o;
      hit.fraction = fraction;
      hit.normal = normal;
      hit.point = from.lerp(to, fraction);
    }
    return hit;
  }
  if (o.getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
    // Straight to the field's own walk along the ray: the general test's way there costs as much.
    // Every height field in the world is one of ours (BuildShape).
    const btTransform local = o.getWorldTransform().inverse();
    const btVector3 start = local * from, end = local * to;
    FieldRay ray(start, end, o, from, to, bound, result.m_flags);
    static_cast<const HeightFieldShape*>(o.getCollisionShape())->Raycast(&ray, start, end);
    return ray.hit;
  }
  SolidRayCallback own(from, to, result.self_);
  own.m_closestHitFraction = bound;
  own.m_collisionFilterGroup = result.m_collisionFilterGroup;
  own.m_collisionFilterMask = result.m_collisionFilterMask;
  own.m_flags = result.m_flags;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), const_cast<btCollisionObject*>(&o),
                                  o.getCollisionShape(), o.getWorldTransform(), own);
  if (own.hasHit()) {
    hit.object = own.m_collisionObject;
    hit.fraction = own.m_closestHitFraction;
    hit.normal = own.m_hitNormalWorld;
    hit.point = own.m_hitPointWorld;
  }
  return hit;
}

// A ray test like Bullet's, but exact on boxes: Bullet's iterative test drifts, and misses, on
// large boxes such as the usual ground of a level.
class RayCandidates : public btBroadphaseRayCallback {
 public:
  RayCandidates(const btVector3& from, const btVector3& to, SolidRayCallback& result)
      : from_(from), to_(to), result_(result) {
    RayAim aim(from, to);
    m_rayDirectionInverse = aim.inverse;
    for (int i = 0; i < 3; ++i) m_signs[i] = aim.signs[i];
    m_lambda_max = aim.length;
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

// Collects the leaves of a tree whose boxes the ray crosses.
struct LeafCollector : btDbvt::ICollide {
  explicit LeafCollector(btAlignedObjectArray<btCollisionObject*>& f) : found(f) {}
  void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<btCollisionObject*>(leaf->data)); }
  btAlignedObjectArray<btCollisionObject*>& found;
};

}  // namespace

void CastRayThroughBroadphase(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                              SolidRayCallback& result) {
  RayCandidates candidates(from, to, result);
  world.getBroadphase()->rayTest(from, to, candidates);
}

// The broadphase's walk meets the same objects, under the same boxes, as the solid statics' tree
// and the movers do; each gives the same hit whatever it is met after. So the closest one is the
// same, unless two objects tie for it: then the walk's order decides, and the walk is made.
void CastRay(BulletWorld& world, const btVector3& from, const btVector3& to, SolidRayCallback& result, int* nearHint) {
  if (world.getForceUpdateAllAabbs()) return CastRayThroughBroadphase(world, from, to, result);
  RayAim aim(from, to);
  const btVector3 none(0, 0, 0);
  static thread_local btAlignedObjectArray<btCollisionObject*> met;
  static thread_local btAlignedObjectArray<const btDbvtNode*> stack;
  met.resize(0);
  // The broadphase's own test of a leaf's box.
  auto crosses = [&](const btCollisionObject& o) {
    const btDbvtVolume& box = BulletWorld::BroadphaseBox(o);
    btVector3 bounds[2] = {box.Mins() - none, box.Maxs() - none};
    btScalar entry = 1;
    return btRayAabb2(from, aim.inverse, aim.signs, bounds, entry, 0, aim.length);
  };
  if (const std::vector<btCollisionObject*>* near = world.StaticsNear(from, to, nearHint)) {
    for (btCollisionObject* o : *near)
      if (crosses(*o)) met.push_back(o);
  } else {
    LeafCollector collector(met);
    const btDbvt& statics = world.solidStatics();
    statics.rayTestInternal(statics.m_root, from, to, aim.inverse, aim.signs, aim.length, none, none, stack, collector);
  }
  for (btCollisionObject* o : world.movers())
    if (o != result.self_ && crosses(*o)) met.push_back(o);  // the caster is never hit
  Hit best;
  best.fraction = result.m_closestHitFraction;
  bool tie = false;
  for (int i = 0; i < met.size(); ++i) {
    btCollisionObject& o = *met[i];
    if (!result.needsCollision(o.getBroadphaseHandle())) continue;
    Hit hit = HitOf(o, from, to, result.m_closestHitFraction, result);
    if (!hit.object) continue;
    if (best.object && hit.fraction == best.fraction) tie = true;
    if (hit.fraction < best.fraction) {
      best = hit;
      tie = false;
    }
  }
  if (tie) return CastRayThroughBroadphase(world, from, to, result);
  if (!best.object) return;
  result.m_closestHitFraction = best.fraction;
  result.m_collisionObject = best.object;
  result.m_hitNormalWorld = best.normal;
  result.m_hitPointWorld = best.point;
}

}  // namespace physics
