// Registers the start scene's loading controllers and DontDes with the reflection registry.
#pragma once
#include "platform/engine/reflect.h"

void RegisterShellTypes(engine::Registry& registry);
