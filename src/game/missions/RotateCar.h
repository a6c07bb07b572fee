// Turns its object on the spot round the world's vertical axis, one degree a frame.
#pragma once
#include "platform/engine/component.h"

class RotateCar : public engine::Component {
 public:
  void Update() override;
  static constexpr float kDegreesPerFrame = 1.0f;
};
