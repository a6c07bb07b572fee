// A box collider: SIZE along the object's own axes, around its center.
#pragma once
#include "platform/physics/collider.h"

namespace physics {

class BoxCollider : public Collider {
 public:
  engine::Vec3 size{1, 1, 1};
  void Describe(engine::Vec3 scale, ShapeDesc& out) const override;
};

}  // namespace physics
