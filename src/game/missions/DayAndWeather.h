// The level's sky, light and rain from the time of day and the weather chosen in the menu
// (stored "Time": 0 morning, 1 noon, 2 evening, 3 night; "Weather": 0 sunny, 1 rain, 2 cloudy).
// Other stored values keep the scene's own sun and a dry sky.
#pragma once
#include "platform/engine/builtin.h"
#include "platform/engine/component.h"

class DayAndWeather : public engine::Component {
 public:
  engine::Light* Sun = nullptr;
  engine::GameObject* Rain = nullptr;  // its children are the rain drops, kept round the camera
  float dropSpeed = 16;                // metres a second
  float rainRadius = 18;               // metres round the camera
  float rainHeight = 14;

  int time = -1;     // run-time: the time of day shown
  int weather = -1;  // run-time: the weather shown

  void Start() override;
  void Update() override;

 private:
  void PlaceDrop(engine::Transform& drop, engine::Vec3 around, bool anywhere);
};
