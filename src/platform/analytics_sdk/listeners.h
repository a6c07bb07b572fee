// The handlers of an SDK event: handlers added and removed from any thread, raised on the thread that delivers.
// Remove waits until no other thread is still inside that handler, so an owner may go away
// right after removing it; a handler may remove itself.
#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace analytics_sdk {

using ListenerId = uint64_t;

template <class Args>
class Listeners {
 public:
  using Handler = std::function<void(const void* sender, const Args& args)>;

  ListenerId Add(Handler handler) {
    std::lock_guard lock(mutex_);
    auto entry = std::make_shared<Entry>();
    entry->id = ++lastId_;
    entry->handler = std::move(handler);
    entries_.push_back(entry);
    return entry->id;
  }

  // False when no handler has that id (already removed, or never added).
  bool Remove(ListenerId id) {
    std::unique_lock lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id != id) continue;
      std::shared_ptr<Entry> entry = *it;
      entries_.erase(it);
      entry->removed = true;
      idle_.wait(lock, [&] { return entry->callers.empty() || OnlyThisThreadCalls(*entry); });
      return true;
    }
    return false;
  }

  size_t Count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

  // Calls every handler added before this call, in the order they were added.
  void Raise(const void* sender, const Args& args) {
    std::vector<std::shared_ptr<Entry>> entries;
    {
      std::lock_guard lock(mutex_);
      entries = entries_;
    }
    const std::thread::id self = std::this_thread::get_id();
    for (const auto& entry : entries) {
      {
        std::lock_guard lock(mutex_);
        if (entry->removed) continue;
        entry->callers.push_back(self);
      }
      entry->handler(sender, args);
      {
        std::lock_guard lock(mutex_);
        entry->callers.erase(std::find(entry->callers.begin(), entry->callers.end(), self));
      }
      idle_.notify_all();
    }
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Handler handler;
    bool removed = false;
    std::vector<std::thread::id> callers;  // threads inside the handler now
  };

  static bool OnlyThisThreadCalls(const Entry& entry) {
    for (std::thread::id t : entry.callers)
      if (t != std::this_thread::get_id()) return false;
    return true;
  }

  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace analytics_sdk
