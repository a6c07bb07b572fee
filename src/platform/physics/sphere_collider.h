// A sphere collider of RADIUS around the center; a non-uniform scale takes its largest axis.
#pragma once
#include "platform/physics/collider.h"

namespace physics {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  void Describe(engine::Vec3 scale, ShapeDesc& out) const override;
};

}  // namespace physics
