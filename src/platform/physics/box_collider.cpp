/*
 * Gives a box's half extents: size 2 at scale -3 gives 3.
 */
#include "platform/physics/box_collider.h"

#include <glm/common.hpp>

namespace physics {

void BoxCollider::Describe(engine::Vec3 scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Box;
  out.halfExtents = glm::abs(size * scale) * 0.5f;
}

}  // namespace physics
