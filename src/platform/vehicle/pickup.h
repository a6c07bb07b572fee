// A ready-made pickup truck: the object tree a scene file describes for a player vehicle,
// built in code for tests, benchmarks and demos.
//
//   GameObject* truck = vehicle::CreatePickup(engine, "Pickup", {0, 1, 0});
//
// The root carries the Rigidbody (1600 kg) and the VehicleController; the children are the
// chassis and cab boxes and four wheel mounts, WheelFL, WheelFR, WheelRL, WheelRR.
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace vehicle {

engine::GameObject* CreatePickup(engine::Engine& engine, std::string name, engine::Vec3 position,
                                 engine::GameObject* parent = nullptr);

}  // namespace vehicle
