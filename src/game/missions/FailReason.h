// Says on the failure panel why the level ended: it watches the level controller for the first
// hazard that ends the level (the water, the countdown reaching 0, or a load the dropped-load
// watcher saw fall) and writes the matching line into Reason.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class GamePlay;
class GamePlay1;
class LevelFail;

class FailReason : public engine::Component {
 public:
  GamePlay* Controller = nullptr;
  GamePlay1* CollectionController = nullptr;
  LevelFail* LoadWatcher = nullptr;
  engine::Text* Reason = nullptr;
  std::string TimeUpText = "TIME IS UP";
  std::string WaterText = "YOU DROVE INTO THE WATER";
  std::string DroppedText = "THE LOAD FELL OFF";

  std::string cause;  // run-time: "time", "water", "load", or empty while nothing ended the level

  void Start() override;
  void Update() override;
};
