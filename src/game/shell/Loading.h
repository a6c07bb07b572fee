// Start-scene loading controller: one wait, then the menu scene.
#pragma once
#include "platform/engine/component.h"

class Loading : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Co Load();
};
