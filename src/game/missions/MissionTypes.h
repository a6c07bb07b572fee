// Registers the components of the driving missions with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterMissionTypes(engine::Registry& registry);
