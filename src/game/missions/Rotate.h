// Circles its object round the vertical axis through a target, half a degree a frame.
#pragma once
#include "platform/engine/component.h"

class Rotate : public engine::Component {
 public:
  engine::GameObject* target = nullptr;
  void Update() override;
  static constexpr float kDegreesPerFrame = 0.5f;
};
