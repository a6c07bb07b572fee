/*
 * Settles in Awake which tractor is driven and makes the scene match. The stored number is checked
 * against the model list, then against the progress its tractor needs, and failing either check
 * falls back to index 0. Models and vehicle figures are set only afterwards, so both follow the
 * same final index.
 */
#include "game/missions/TractorChoice.h"

#include "game/shell/Keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/vehicle/vehicle_controller.h"

void TractorChoice::Awake() {
  engine::Engine& eng = engine();
  int stored = eng.prefs().GetInt(Keys::CarNo);
  int progress = eng.prefs().GetInt(Keys::MissionCheck);
  chosen = stored;
  if (stored < 0 || stored >= int(Tractors.size()) || !Tractors[size_t(stored)]) {
    engine::Log::Error("TractorChoice: no tractor " + std::to_string(stored) + "; the first is driven");
    chosen = 0;
  } else if (stored < int(unlockAt.size()) && progress < unlockAt[size_t(stored)]) {
    engine::Log::Warning("TractorChoice: tractor " + std::to_string(stored) + " is locked; the first is driven");
    chosen = 0;
  }
  for (size_t k = 0; k < Tractors.size(); ++k)
    if (Tractors[k]) Tractors[k]->SetActive(int(k) == chosen);
  if (auto* car = gameObject()->GetComponent<vehicle::VehicleController>()) {
    // A list too short for the chosen index leaves the controller's own figure in place.
    if (chosen < int(engineTorque.size())) car->engineTorque = engineTorque[size_t(chosen)];
    if (chosen < int(topSpeed.size())) car->topSpeed = topSpeed[size_t(chosen)];
  }
}
