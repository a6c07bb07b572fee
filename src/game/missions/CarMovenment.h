// Steers the front wheel colliders, and turns their models, to a slider's value in degrees.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/ui.h"
#include "platform/physics/wheel_collider.h"

class CarMovenment : public engine::Component {
 public:
  engine::Slider* mainSlider = nullptr;
  physics::WheelCollider* FL = nullptr;
  physics::WheelCollider* FR = nullptr;
  engine::Transform* WheelFL = nullptr;
  engine::Transform* WheelFR = nullptr;

  void Update() override;
};
