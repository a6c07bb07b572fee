// The console's words for the vehicle package: `expect suspension front|rear V`.
#pragma once
#include "platform/console/console.h"

namespace vehicle {

void AddVehicleWords(console::Console& console);

}  // namespace vehicle
