#include "platform/analytics_sdk/analytics.h"

namespace analytics_sdk {
namespace {

struct Recorded {
  std::mutex mutex;
  std::vector<Event> events;
};

Recorded& Store() {
  static Recorded recorded;
  return recorded;
}

void Add(Event e) {
  Recorded& r = Store();
  std::lock_guard lock(r.mutex);
  r.events.push_back(std::move(e));
}

}  // namespace

void Analytics::LogEvent(const std::string& name) { Add({name, std::nullopt, 0}); }

void Analytics::LogEvent(const std::string& name, const std::string& parameter, int value) {
  Add({name, parameter, value});
}

std::vector<Event> Analytics::Logged() {
  Recorded& r = Store();
  std::lock_guard lock(r.mutex);
  return r.events;
}

size_t Analytics::Count() {
  Recorded& r = Store();
  std::lock_guard lock(r.mutex);
  return r.events.size();
}

}  // namespace analytics_sdk
