// The console's words for rigid bodies and wheels: `expect kinematic`, `expect frozen`,
// `expect steer`; and `move` bringing a rigid body to rest where it was put.
#pragma once
#include "platform/console/console.h"

namespace physics {

void AddPhysicsWords(console::Console& console);

}  // namespace physics
