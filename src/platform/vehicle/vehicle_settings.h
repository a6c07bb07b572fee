// Class-wide settings of the vehicle package.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/reflect.h"

namespace vehicle {

// How a phone drives; the numbers are those of the stored "Control" key.
enum class ControllerType { SteeringWheel = 0, Tilt = 1, TouchButtons = 2 };

class VehicleSettings {
 public:
  // The mobile controller of every vehicle; the on-screen controls follow it at once.
  static ControllerType controllerType;
  static void SetControllerType(ControllerType type) { controllerType = type; }
};

}  // namespace vehicle

template <>
struct engine::EnumNames<vehicle::ControllerType> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"SteeringWheel", 0}, {"Tilt", 1}, {"TouchButtons", 2}};
  }
};
