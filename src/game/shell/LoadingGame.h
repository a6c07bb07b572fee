// Start-scene loading controller: two waits, then the menu scene.
#pragma once
#include "platform/engine/component.h"

class LoadingGame : public engine::Component {
 public:
  void Start() override;

 private:
  engine::Co Load();
};
