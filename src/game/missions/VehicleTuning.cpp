/*
 * Scales the vehicle controller's torque, speed and braking by comparing the shown pickup's stats
 * with those of vehicle 0. Start takes the first active model in the chooser's list, so the model
 * must already be switched on by then. The same index selects the stats and the object whose wheel
 * holders are handed over.
 */
#include "game/missions/VehicleTuning.h"

#include <string>

#include "game/menus/MianMenu.h"
#include "game/missions/CarActive.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_controller.h"

VehicleTuning::Stats VehicleTuning::StatsOf(int k) {
  if (k >= 0 && k < 3) {
    // The stats are kept as text; std::stoi reads the leading number and throws if there is none.
    const auto& v = MianMenu::kVehicles[k];
    return {std::stoi(v.speed), std::stoi(v.acceleration), std::stoi(v.brake)};
  }
  return {50, 45, 45};
}

void VehicleTuning::Start() {
  auto* chooser = gameObject()->GetComponent<CarActive>();
  auto* controller = gameObject()->GetComponent<vehicle::VehicleController>();
  if (!chooser || !controller) return;
  for (size_t i = 0; i < chooser->Car.size(); ++i)
    if (chooser->Car[i] && chooser->Car[i]->activeSelf()) {
      shown = int(i);
      break;
    }
  if (shown < 0) return;
  const Stats base = StatsOf(0), s = StatsOf(shown);
  // Half of each figure is common to every pickup, so no stat makes a vehicle undrivable.
  controller->engineTorque = baseEngineTorque * (0.5f + 0.5f * float(s.acceleration) / float(base.acceleration));
  // Speed is shifted, not scaled: a stat 20 above the base adds 20 to baseTopSpeed. For torque, a
  // stat 1.5 times the base gives 0.5 + 0.75 = 1.25, turning 2800 into 3500.
  controller->topSpeed = baseTopSpeed + float(s.speed - base.speed);
  controller->brakeTorque = baseBrakeTorque * (0.5f + 0.5f * float(s.brake) / float(base.brake));
  // The shown model's wheel holders follow the wheels.
  engine::GameObject* car = chooser->Car[size_t(shown)];
  auto holder = [car](const char* name) {
    engine::GameObject* o = car->FindChild(name);
    return o ? &o->transform : nullptr;
  };
  controller->frontLeftModel = holder("WheelFL");
  controller->frontRightModel = holder("WheelFR");
  controller->rearLeftModel = holder("WheelRL");
  controller->rearRightModel = holder("WheelRR");
}
