// A rigid body on a scene object; the physics world moves it every fixed step.
#pragma once
#include "platform/engine/component.h"

namespace physics {

enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public engine::Component {
 public:
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  int constraints = None;
  engine::Vec3 velocity{0, 0, 0};
  engine::Vec3 angularVelocity{0, 0, 0};

  bool frozen() const { return (constraints & FreezeAll) == FreezeAll; }
};

}  // namespace physics
