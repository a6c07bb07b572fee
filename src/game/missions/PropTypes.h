// Registers the small mission components (triggers, passengers, vehicle animation) with the
// reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterPropTypes(engine::Registry& registry);
