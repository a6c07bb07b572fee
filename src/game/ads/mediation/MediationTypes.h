// Registers the ad mediation's components, holders and enumerations with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterMediationTypes(engine::Registry& registry);
