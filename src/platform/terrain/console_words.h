// The console's words for terrains: `expect terrain.layers REF "A" "B" …`.
#pragma once
#include "platform/console/console.h"

namespace terrain {

void AddTerrainWords(console::Console& console);

}  // namespace terrain
