// Reflection registration of the HUD's own components: speedometer, checkpoint flash, failure reason.
#pragma once
#include "platform/engine/reflect.h"

void RegisterHudTypes(engine::Registry& r);
