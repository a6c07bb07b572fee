/*
 * Late in each frame, matches the three buttons to the shared controller type.
 */
#include "game/missions/ControlModeHud.h"

#include "platform/engine/object.h"
#include "platform/vehicle/vehicle_settings.h"

void ControlModeHud::LateUpdate() {
  using vehicle::ControllerType;
  const ControllerType mode = vehicle::VehicleSettings::controllerType;
  auto show = [](engine::GameObject* o, bool on) {
    // SetActive is called just on a change, so a button already right is left alone.
    if (o && o->activeSelf() != on) o->SetActive(on);
  };
  show(Wheel, mode == ControllerType::SteeringWheel);
  show(Tilt, mode == ControllerType::Tilt);
  show(Arrows, mode == ControllerType::TouchButtons);
}
