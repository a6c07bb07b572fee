/*
 * Keeps one process-wide, append-only list of logged events behind a mutex and passes each new one
 * to an optional debug view. Both LogEvent overloads go through Add, while the readers lock the
 * same store and return copies or plain values, so a caller never holds a reference into the list.
 */
#include "platform/analytics_sdk/analytics.h"

namespace analytics_sdk {
namespace {

struct Recorded {
  std::mutex mutex;
  std::vector<Event> events;
  std::function<void(const std::string&)> debugView;
};

Recorded& Store() {
  static Recorded recorded;
  return recorded;
}

void Add(Event e) {
  Recorded& r = Store();
  std::lock_guard lock(r.mutex);
  r.events.push_back(std::move(e));
  // The view runs with the store's mutex held, which keeps its lines in event order. It must not
  // call LogEvent, Count or another locking method here, because std::mutex is not recursive;
  // DebugLine takes no lock.
  if (r.debugView) r.debugView(Analytics::DebugLine(r.events.back(), r.events.size()));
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

void Analytics::SetDebugView(std::function<void(const std::string& line)> view) {
  Recorded& r = Store();
  std::lock_guard lock(r.mutex);
  r.debugView = std::move(view);
}

bool Analytics::DebugViewOn() {
  Recorded& r = Store();
  std::lock_guard lock(r.mutex);
  return bool(r.debugView);
}

std::string Analytics::DebugLine(const Event& event, size_t number) {
  std::string line = "analytics event " + std::to_string(number) + ": " + event.name;
  if (event.parameter) line += " (" + *event.parameter + " = " + std::to_string(event.value) + ")";
  return line;
}

}  // namespace analytics_sdk
