// The HUD's speedometer: the active player vehicle's speed as a number and as a filled bar.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class Speedometer : public engine::Component {
 public:
  engine::Text* SpeedText = nullptr;  // whole km/h
  engine::Image* Bar = nullptr;       // a filled image: full at fullScaleKmh
  float fullScaleKmh = 120;

  int shownKmh = -1;  // run-time: what the text shows, -1 before the first frame

  void Update() override;
};
