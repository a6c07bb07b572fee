// The console's words for the analytics and messaging SDK: `expect analytics …`,
// `expect analytics.count N` and `expect analytics.order "A" …`, counted since the last log.mark.
#pragma once
#include "platform/console/console.h"

namespace analytics_sdk {

void AddAnalyticsWords(console::Console& console);

}  // namespace analytics_sdk
