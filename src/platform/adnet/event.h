// A multicast event: handlers are added with +=, and all of them run, in order, when it is raised.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace adnet {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Safe from any thread, also from inside a handler of this event.
  Event& operator+=(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
    return *this;
  }
  void Clear() {
    std::vector<Handler> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(handlers_);
  }
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

  // Raised by the SDK. Handlers run on the raising thread, outside the lock, so a handler
  // may add handlers or clear the event (later additions wait for the next raise).
  void Raise(Args... args) const {
    std::vector<Handler> handlers;
    {
      std::lock_guard lock(mutex_);
      handlers = handlers_;
    }
    for (const Handler& handler : handlers)
      if (handler) handler(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace adnet
