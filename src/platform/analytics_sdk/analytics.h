// Events handed to the analytics service. The service's own start-up and messaging sit on top
// of this; the console and tests read what was handed over.
#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace analytics_sdk {

struct Event {
  std::string name;
  std::optional<std::string> parameter;  // one integer parameter, or none
  int value = 0;
};

class Analytics {
 public:
  // The service's own names for the events every game sends.
  static constexpr const char* kEventAppOpen = "app_open";
  static constexpr const char* kEventLevelStart = "level_start";
  static constexpr const char* kEventLevelUp = "level_up";
  static constexpr const char* kEventLevelEnd = "level_end";

  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameter, int value);

  // Every event of this run, in order (from any thread).
  static std::vector<Event> Logged();
  static size_t Count();
};

}  // namespace analytics_sdk
