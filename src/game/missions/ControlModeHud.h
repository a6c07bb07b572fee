// The HUD's control-mode toggle: exactly one of its buttons shows, the one naming the mode in
// force, whichever panel or button chose it (the controls panel's third mode included).
#pragma once
#include "platform/engine/component.h"

class ControlModeHud : public engine::Component {
 public:
  engine::GameObject* Wheel = nullptr;   // shown while the steering wheel steers
  engine::GameObject* Tilt = nullptr;    // shown while tilting steers
  engine::GameObject* Arrows = nullptr;  // shown while the touch buttons steer

  void LateUpdate() override;
};
