// Registers the vehicle package's components and class-wide settings with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

namespace vehicle {

void RegisterVehicleTypes(engine::Registry& registry);

}  // namespace vehicle
