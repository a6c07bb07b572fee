// Registers the promotion panels and their window switch with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterPromoTypes(engine::Registry& registry);
