#pragma once
#include "platform/engine/reflect.h"

void RegisterShellTypes(engine::Registry& registry);
