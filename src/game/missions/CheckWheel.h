// Shows a camera object while both front wheels are off the ground above a height, and hides
// it again once both are back down.
#pragma once
#include "platform/engine/component.h"
#include "platform/physics/wheel_collider.h"

class CheckWheel : public engine::Component {
 public:
  physics::WheelCollider* WheelLF = nullptr;
  physics::WheelCollider* WheelRf = nullptr;
  engine::GameObject* Camera = nullptr;
  float pos = 0;  // world height the vehicle must be above
  bool isGroundedLF = false;
  bool isGroundedRF = false;

  void FixedUpdate() override;
};
