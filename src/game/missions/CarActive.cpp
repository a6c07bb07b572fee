#include "game/missions/CarActive.h"

#include "game/shell/Keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

void CarActive::Awake() {
  for (size_t i = 0; i < Car.size() && i < 2; ++i)
    if (Car[i]) Car[i]->SetActive(false);
  int stored = engine().prefs().GetInt(Keys::Vehicle);
  // A number with no model (a corrupt or unknown store) drives the first one rather than nothing.
  if (stored < 0 || size_t(stored) >= Car.size() || !Car[size_t(stored)]) {
    engine::Log::Warning("CarActive: no vehicle " + std::to_string(stored) + ", showing the first");
    stored = 0;
  }
  if (!Car.empty() && Car[size_t(stored)]) Car[size_t(stored)]->SetActive(true);
}
