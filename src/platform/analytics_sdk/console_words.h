// The console's words for the analytics and messaging SDK.
//
// Events: `expect analytics "NAME" [PARAM V]`, `expect analytics.count N`,
// `expect analytics.order "A" …` (since the last log.mark), and `analytics.debug on|off`,
// which prints every event to standard output as the SDK receives it.
// With a Service: `sdk.deps`, `sdk.deps-latency`, `sdk.task`, `sdk.autotoken`, `push message`,
// `push token` and the `expect push.…` / `expect sdk.…` expectations (README.md has the table).
#pragma once
#include "platform/analytics_sdk/service.h"
#include "platform/console/console.h"

namespace analytics_sdk {

void AddAnalyticsWords(console::Console& console);
void AddAnalyticsWords(console::Console& console, Service& service);

// The debug view that prints to standard output (the console's `analytics.debug on` and the
// game's --analytics-debug).
void PrintEventsToStdout(bool on);

// `push message` parts ("title=T", "data.KEY=VALUE", …) into a message; false and why on a bad part.
bool ParseMessageParts(const std::vector<std::string>& parts, Message& message, std::string& error);

}  // namespace analytics_sdk
