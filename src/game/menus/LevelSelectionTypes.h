// Registers the level-selection scene's controller with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterLevelSelectionTypes(engine::Registry& registry);
