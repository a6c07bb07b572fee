// Registers the direct ad controller with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterDirectAdsTypes(engine::Registry& registry);
