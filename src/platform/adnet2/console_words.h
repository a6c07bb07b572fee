// The console's words for the simulated secondary ad network: every `adnet2 ...` command and
// the `expect adnet2....` expectations. log.mark also starts the simulator's counts again.
#pragma once
#include "platform/adnet2/simulator.h"
#include "platform/console/console.h"

namespace adnet2 {

void AddAdnet2Words(console::Console& console, Simulator& simulator);

}  // namespace adnet2
