// The console's words for the simulated ad network: every `adnet ...` command and the
// `expect adnet....` and `expect banner ...` expectations, one to one with the Simulator's
// steering and query calls. log.mark also starts the simulator's counts again.
#pragma once
#include "platform/adnet/simulator.h"
#include "platform/console/console.h"

namespace adnet {

void AddAdnetWords(console::Console& console, Simulator& simulator);

}  // namespace adnet
