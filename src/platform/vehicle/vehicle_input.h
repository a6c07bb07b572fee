// What a driver asks of the vehicle. The keyboard, the on-screen controls, the tilt of the
// device and a driving bot each produce one; the vehicle drives on their combination.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/engine/reflect.h"

namespace vehicle {

struct VehicleInput {
  float throttle = 0;  // 0..1: the accelerator
  float brake = 0;     // 0..1: the brake pedal; held at a standstill it reverses
  float steer = 0;     // -1 (full left) .. 1 (full right)
  bool handbrake = false;

  static void Reflect(engine::RecordBuilder<VehicleInput>& b) {
    b.Field("throttle", &VehicleInput::throttle)
        .Field("brake", &VehicleInput::brake)
        .Field("steer", &VehicleInput::steer)
        .Field("handbrake", &VehicleInput::handbrake);
  }

  VehicleInput Clamped() const {
    return {std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), handbrake};
  }
};

// Two drivers at once: the stronger request on each control wins.
inline VehicleInput Combine(const VehicleInput& a, const VehicleInput& b) {
  return {std::max(a.throttle, b.throttle), std::max(a.brake, b.brake),
          std::abs(b.steer) > std::abs(a.steer) ? b.steer : a.steer, a.handbrake || b.handbrake};
}

}  // namespace vehicle
