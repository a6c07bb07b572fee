/*
 * Turns a capsule's settings and its object's scale into a shape description whose sizes are never
 * negative.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace physics {

void CapsuleCollider::Describe(engine::Vec3 scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Capsule;
  int axis = int(direction);
  engine::Vec3 s = glm::abs(scale);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, s[i]);
  out.axis = axis;
  out.radius = std::abs(radius) * across;
  // Along Y, radius 0.5 and height 2 under scale (3, 1, 1) give radius 1.5 and height 3.
  out.height = std::max(std::abs(height) * s[axis], 2 * out.radius);
}

}  // namespace physics
