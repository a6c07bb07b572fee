// Registers the components of the menus and the garage with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterMenuTypes(engine::Registry& registry);
