// A splash where a vehicle enters a water volume: the drops under Splash are thrown up and out
// from the point of entry on the surface and fall back, for about a second of game time.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class WaterSplash : public engine::Component {
 public:
  engine::GameObject* Splash = nullptr;  // hidden until a splash; its children are the drops
  engine::Transform* Surface = nullptr;  // the drawn surface: its height is where drops start
  float throwSpeed = 6;                  // metres per second, up
  float spread = 3;                      // metres per second, outwards
  float seconds = 1.2f;

  int splashes = 0;       // run-time: splashes started
  float splashLeft = 0;   // run-time: seconds of the current one still to go

  void OnTriggerEnter(engine::GameObject& other) override;
  void Update() override;

 private:
  std::vector<engine::Vec3> velocities_;
};
