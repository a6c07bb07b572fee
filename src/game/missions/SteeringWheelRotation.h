// Poses a steering wheel (roll) and the two front wheel models (yaw) from one configured amount.
#pragma once
#include "platform/engine/component.h"

class SteeringWheelRotation : public engine::Component {
 public:
  float steeringWheelRotationAmount = 0;  // degrees
  float wheelRotationDampening = 0.5f;
  engine::Transform* frontLeftWheel = nullptr;
  engine::Transform* frontRightWheel = nullptr;

  void Update() override;
};
