// Reflection registration of the analytics components.
#pragma once
#include "platform/engine/reflect.h"

void RegisterAnalyticsTypes(engine::Registry& registry);
