// The game controller as a driver: the left stick steers, and pushed forward or back it is the
// accelerator or the brake pedal; the right trigger accelerates, the left trigger brakes (held
// at a standstill both brakes reverse, as the pedal does); B is the handbrake, as space is.
#pragma once
#include "platform/engine/gamepad.h"
#include "platform/vehicle/vehicle_input.h"

namespace vehicle {

inline constexpr float kPadStickDeadZone = 0.2f;     // a worn stick rests off centre
inline constexpr float kPadTriggerDeadZone = 0.05f;

// Nothing when no pad is connected.
VehicleInput InputFromPad(const engine::Gamepad& pad);

}  // namespace vehicle
