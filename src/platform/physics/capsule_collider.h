// A capsule collider: HEIGHT end to end (caps included) along DIRECTION, of RADIUS.
#pragma once
#include "platform/physics/collider.h"

namespace physics {

enum class Axis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  Axis direction = Axis::Y;
  void Describe(engine::Vec3 scale, ShapeDesc& out) const override;
};

}  // namespace physics

template <>
struct engine::EnumNames<physics::Axis> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"X", 0}, {"Y", 1}, {"Z", 2}}; }
};
