// Makes a water surface move: its texture drifts with the stream and the surface swells gently
// up and down about where the scene put it. Only drawing changes; the water's volume stays put.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"

class WaterSurface : public engine::Component {
 public:
  engine::Vec2 flow{0.02f, 0.05f};  // texture offset per second
  float swell = 0.04f;              // metres up and down
  float swellSeconds = 3.5f;        // one rise and fall

  void Start() override;
  void Update() override;

 private:
  engine::Vec3 rest_{0, 0, 0};
  float clock_ = 0;
};
