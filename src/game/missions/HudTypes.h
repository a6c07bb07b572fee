// Reflection registration of our own HUD and world components: speedometer, checkpoint flash,
// failure reason, the moving water surface and its splash.
#pragma once
#include "platform/engine/reflect.h"

void RegisterHudTypes(engine::Registry& r);
