#pragma once
#include "platform/engine/reflect.h"

void RegisterPromoTypes(engine::Registry& registry);
