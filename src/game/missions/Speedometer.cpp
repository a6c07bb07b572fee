/*
 * Reads the active vehicle's speed each frame without its sign, so reversing counts too, and shows
 * 0 when there is no active vehicle.
 */
#include "game/missions/Speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_controller.h"

void Speedometer::Update() {
  const vehicle::VehicleController* v = vehicle::VehicleController::Active(engine());
  float kmh = v ? std::abs(v->speedKmh()) : 0.0f;
  int whole = int(std::lround(kmh));
  // shownKmh starts at -1, which no rounded speed equals, so the first frame writes the text even
  // at 0.
  if (whole != shownKmh && SpeedText) SpeedText->text = std::to_string(whole);
  shownKmh = whole;
  // At a full scale of 120, 60 km/h fills half the bar, and anything above 120 leaves it full.
  if (Bar && fullScaleKmh > 0) Bar->SetFillAmount(std::min(kmh / fullScaleKmh, 1.0f));
}
