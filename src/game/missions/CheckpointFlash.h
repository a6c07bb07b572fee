// A short flash on the HUD each time the level's route counter goes up: the banner shows,
// full strength at once, and fades out over flashSeconds of real time (it fades on after the
// end freeze too). The level controller plays the chime itself.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class GamePlay;
class GamePlay1;

class CheckpointFlash : public engine::Component {
 public:
  GamePlay* Controller = nullptr;
  GamePlay1* CollectionController = nullptr;
  engine::GameObject* Banner = nullptr;  // shown while flashing
  engine::Image* Glow = nullptr;         // its colour's alpha fades
  engine::Text* Label = nullptr;         // fades with it
  float flashSeconds = 0.8f;

  int seenCounter = 0;     // run-time: the counter at the last flash
  float flashLeft = 0;     // run-time: seconds of the flash still to go
  int flashes = 0;         // run-time: flashes started in this level

  void Start() override;
  void Update() override;

 private:
  void SetStrength(float strength);
  float glowAlpha_ = 1, labelAlpha_ = 1;
};
