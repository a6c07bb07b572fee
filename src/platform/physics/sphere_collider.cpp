/*
 * Describes a sphere for the physics shapes from absolute values: radius 0.5 under scale (1, -3,
 * 2) becomes 1.5.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace physics {

void SphereCollider::Describe(engine::Vec3 scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Sphere;
  float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  out.radius = std::abs(radius) * s;
}

}  // namespace physics
