// Registers every component of the game with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterGameTypes(engine::Registry& registry);
