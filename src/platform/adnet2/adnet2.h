// The simulated secondary ad network, all of it.
#pragma once
#include "platform/adnet2/advertisement.h"
#include "platform/adnet2/simulator.h"
