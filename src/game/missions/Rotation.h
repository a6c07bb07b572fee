// Faces the object Ambulance and circles it at 25 degrees a second.
#pragma once
#include "platform/engine/component.h"

class Rotation : public engine::Component {
 public:
  engine::GameObject* Ambulance = nullptr;
  void Update() override;
  static constexpr float kDegreesPerSecond = 25.0f;
};
