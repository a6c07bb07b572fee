// The vehicle chooser: at creation shows the model of the stored "Vehicle" among Car.
#pragma once
#include <vector>

#include "platform/engine/component.h"

class CarActive : public engine::Component {
 public:
  std::vector<engine::GameObject*> Car;  // one model per vehicle number
  void Awake() override;
};
