// Finish trigger on the player's vehicle: a "CubeFinish" volume ends the level with its own
// short sequence (unlock rule, complete panel, end freeze) and stops GamePlay's countdown.
#pragma once
#include "platform/engine/component.h"

class LevelComplete : public engine::Component {
 public:
  engine::GameObject* CompletePanel = nullptr;
  engine::GameObject* NextBtn = nullptr;

  void OnTriggerEnter(engine::GameObject& other) override;

 private:
  engine::Co Completion();
};
