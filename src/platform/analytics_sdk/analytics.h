// Events handed to the analytics service, from any thread, whether or not the SDK's service runs
// (events are kept and sent once it can). The console and tests read what was handed over.
#pragma once
#include <functional>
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

  // The debug view: VIEW gets one line per event as the SDK receives it, one call at a time,
  // on the thread that logged it. An empty function turns it off.
  static void SetDebugView(std::function<void(const std::string& line)> view);
  static bool DebugViewOn();
  // "analytics event 3: MyLevel (LevelTest1 = 1)": the event's number in this run, its parameter.
  static std::string DebugLine(const Event& event, size_t number);
};

}  // namespace analytics_sdk
