// Scene-to-Bullet sync: the poses of scene objects as the physics world reads them.
// Internal to the physics package.
#pragma once
#include "platform/engine/object.h"
#include "platform/physics/bullet_shapes.h"
#include "platform/physics/collider.h"

namespace physics {

constexpr float kMovedDistance = 1e-4f;  // a transform further than this from the written pose was moved

inline Pose ObjectPose(const engine::GameObject& o) { return {o.transform.position(), o.transform.rotation()}; }

inline Pose ColliderPose(const Collider& c) {
  const engine::Transform& t = c.gameObject()->transform;
  return {engine::Vec3(t.localToWorld() * engine::Vec4(c.center, 1)), t.rotation()};
}

inline bool Moved(const Pose& a, const Pose& b) {
  return glm::distance(a.position, b.position) > kMovedDistance ||
         std::abs(glm::dot(a.rotation, b.rotation)) < 1 - 1e-6f;
}

}  // namespace physics
