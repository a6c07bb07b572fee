#include "platform/vehicle/pad_driving.h"

#include <algorithm>
#include <cmath>

namespace vehicle {
namespace {

// Past the dead zone the travel starts again from 0, so a small push still moves a little.
float PastDeadZone(float v, float dead) {
  float magnitude = std::abs(v);
  if (magnitude <= dead) return 0;
  return std::copysign(std::min((magnitude - dead) / (1 - dead), 1.0f), v);
}

}  // namespace

VehicleInput InputFromPad(const engine::Gamepad& pad) {
  VehicleInput in;
  if (!pad.connected) return in;
  using engine::PadAxis;
  float stickY = PastDeadZone(pad.Axis(PadAxis::LeftY), kPadStickDeadZone);
  in.steer = PastDeadZone(pad.Axis(PadAxis::LeftX), kPadStickDeadZone);
  in.throttle = std::max(PastDeadZone(pad.Axis(PadAxis::RightTrigger), kPadTriggerDeadZone), std::max(stickY, 0.0f));
  in.brake = std::max(PastDeadZone(pad.Axis(PadAxis::LeftTrigger), kPadTriggerDeadZone), std::max(-stickY, 0.0f));
  in.handbrake = pad.Held(engine::PadButton::B);
  return in.Clamped();
}

}  // namespace vehicle
