// A tier hand-off event: a class-wide multicast event of no-argument callbacks, each one an
// operation bound to a target. Subscribing adds one more entry even if an equal one is there;
// unsubscribing removes the last equal entry, or nothing. Both swap in a new list with a
// compare-and-swap retried until it succeeds, so they are safe from any thread.
//
// A list is never changed once published. A replaced list is freed only when no thread is
// between Enter and Leave, since one may still be reading it.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// One callback: OP called on TARGET. Two are equal when both target and operation are.
template <class T>
struct BoundOperation {
  T* target = nullptr;
  void (T::*op)() = nullptr;

  void operator()() const { (target->*op)(); }
  bool operator==(const BoundOperation&) const = default;
};

template <class T>
class HandOffEvent {
 public:
  using Entry = BoundOperation<T>;

  HandOffEvent() : head_(new Snapshot{}) {}
  ~HandOffEvent() {
    delete head_.load();
    FreeChain(retired_.load());
  }
  HandOffEvent(const HandOffEvent&) = delete;
  HandOffEvent& operator=(const HandOffEvent&) = delete;

  HandOffEvent& operator+=(Entry entry) {
    Update([&](std::vector<Entry>& list) {
      list.push_back(entry);
      return true;
    });
    return *this;
  }
  HandOffEvent& operator-=(Entry entry) {
    Update([&](std::vector<Entry>& list) {
      auto last = std::find(list.rbegin(), list.rend(), entry);
      if (last == list.rend()) return false;
      list.erase(std::next(last).base());
      return true;
    });
    return *this;
  }
  // Drops every entry bound to TARGET (a target that goes away must not be called).
  void RemoveTarget(const T* target) {
    Update([&](std::vector<Entry>& list) {
      return std::erase_if(list, [&](const Entry& e) { return e.target == target; }) > 0;
    });
  }

  // Calls every entry once, in the order added; entries added meanwhile wait for the next raise.
  void Raise() const {
    std::vector<Entry> entries = Enter()->entries;
    Leave();
    for (const Entry& entry : entries) entry();
  }
  size_t Count() const {
    size_t n = Enter()->entries.size();
    Leave();
    return n;
  }

 private:
  struct Snapshot {
    std::vector<Entry> entries;
    Snapshot* nextRetired = nullptr;
  };

  // Counts this thread as a reader, then reads the current list.
  const Snapshot* Enter() const {
    readers_.fetch_add(1);
    return head_.load();
  }
  void Leave() const { readers_.fetch_sub(1); }

  // EDIT changes a copy of the list and says whether it changed anything.
  template <class Edit>
  void Update(Edit edit) {
    Snapshot* seen = const_cast<Snapshot*>(Enter());
    for (;;) {
      auto next = std::make_unique<Snapshot>();
      next->entries = seen->entries;
      if (!edit(next->entries)) break;
      // On failure SEEN becomes the newer list, still safe to read while this thread counts.
      if (head_.compare_exchange_weak(seen, next.get())) {
        next.release();
        Retire(seen);
        break;
      }
    }
    Leave();
    Reclaim();
  }

  void Retire(Snapshot* old) { PushChain(old, old); }
  void PushChain(Snapshot* first, Snapshot* last) {
    last->nextRetired = retired_.load();
    while (!retired_.compare_exchange_weak(last->nextRetired, first)) {
    }
  }
  // Frees the replaced lists if no thread can be reading one; else puts them back.
  void Reclaim() {
    Snapshot* batch = retired_.exchange(nullptr);
    if (!batch) return;
    if (readers_.load() == 0) {
      FreeChain(batch);
      return;
    }
    Snapshot* last = batch;
    while (last->nextRetired) last = last->nextRetired;
    PushChain(batch, last);
  }
  static void FreeChain(Snapshot* s) {
    while (s) delete std::exchange(s, s->nextRetired);
  }

  std::atomic<Snapshot*> head_;
  std::atomic<Snapshot*> retired_{nullptr};
  mutable std::atomic<int> readers_{0};
};
