// Registers the physics components with the reflection registry (scene files, console).
#pragma once
#include "platform/engine/reflect.h"

namespace physics {

void RegisterPhysicsTypes(engine::Registry& registry);

}  // namespace physics
