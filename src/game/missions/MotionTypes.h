// Registers the cameras, the small motion components and the vehicle chooser with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterMotionTypes(engine::Registry& registry);
