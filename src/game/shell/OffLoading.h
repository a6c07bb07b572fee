// Switches its own object off `time` seconds of real time after each enabling.
#pragma once
#include "platform/engine/component.h"

class OffLoading : public engine::Component {
 public:
  float time = 0;
  void OnEnable() override;

 private:
  engine::Co SwitchOff();
};
