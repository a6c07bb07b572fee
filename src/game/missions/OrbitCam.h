// A touch-driven orbit camera: a finger dragged across the screen swings the camera round
// its target at a fixed distance, with the pitch limited.
#pragma once
#include "platform/engine/component.h"

class OrbitCam : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  float x = 0;  // yaw, degrees
  float y = 0;  // pitch, degrees
  bool flag = true;  // touch steering on

  void SetCameraBoolTrue() { flag = true; }
  void SetCameraBoolFalse() { flag = false; }
  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void Update() override;

  // The drag factor is per touch event, not per second.
  static constexpr float kDragFactor = 0.02f;
};
