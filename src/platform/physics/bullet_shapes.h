// Bullet shapes from collider descriptions, and conversions between engine and Bullet math.
// Internal to the physics package.
#pragma once
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/math.h"
#include "platform/physics/collider.h"

namespace physics {

inline btVector3 ToBt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
inline engine::Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }
inline engine::Quat FromBt(const btQuaternion& q) {
  engine::Quat r;
  r.x = q.x();
  r.y = q.y();
  r.z = q.z();
  r.w = q.w();
  return r;
}

struct Pose {
  engine::Vec3 position{0, 0, 0};
  engine::Quat rotation = engine::IdentityQuat();
};
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

// A shape with the data it points into; OFFSET places the Bullet shape in the collider's frame.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;  // nullptr: nothing to collide with (an empty mesh)
  std::unique_ptr<btTriangleMesh> mesh;
  std::vector<float> heights;
  btTransform offset = btTransform::getIdentity();
};

// FORBODY: the shape moves with a dynamic body, so a triangle mesh becomes its convex hull.
std::unique_ptr<BuiltShape> BuildShape(const ShapeDesc& shape, bool forBody);

}  // namespace physics
