// The simulated mobile ad network and consent SDK, all of it.
#pragma once
#include "platform/adnet/banner_view.h"
#include "platform/adnet/consent.h"
#include "platform/adnet/event.h"
#include "platform/adnet/fullscreen_ad.h"
#include "platform/adnet/mobile_ads.h"
#include "platform/adnet/simulator.h"
#include "platform/adnet/types.h"
#include "platform/adnet/words.h"
