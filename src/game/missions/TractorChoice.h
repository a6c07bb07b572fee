// Which of the three tractors is driven: the one stored in "CarNo" by the level-selection scene,
// unless it is still locked there (or unknown), when the first is driven. Shows that tractor's
// model on the player's vehicle, hides the others, and gives the vehicle that tractor's engine.
#pragma once
#include <vector>

#include "platform/engine/component.h"

class TractorChoice : public engine::Component {
 public:
  // Configured, one entry per tractor.
  std::vector<engine::GameObject*> Tractors;  // the models
  std::vector<int> unlockAt;                  // "MissionCheck" that opens each tractor
  std::vector<float> engineTorque;            // newton-metres at the driven wheels
  std::vector<float> topSpeed;                // km/h

  // Run-time state.
  int chosen = 0;

  void Awake() override;
};
