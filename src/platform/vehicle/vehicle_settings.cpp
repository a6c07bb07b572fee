/*
 * Stores the one controller choice shared by all vehicles, initially SteeringWheel.
 */
#include "platform/vehicle/vehicle_settings.h"

namespace vehicle {

ControllerType VehicleSettings::controllerType = ControllerType::SteeringWheel;

}  // namespace vehicle
