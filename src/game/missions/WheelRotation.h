// Spins its object about its own x axis: windmill sails, water wheels, wheels on display.
#pragma once
#include "platform/engine/component.h"

class WheelRotation : public engine::Component {
 public:
  float rotspeed = 100;  // degrees per second
  static inline bool Flag = true;

  void Update() override;
};
