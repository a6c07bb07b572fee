#include "platform/simsdk/scheduler.h"

#include <algorithm>
#include <iterator>

namespace simsdk {
namespace {

// Clock values are sums of frame durations; a due time a rounding error away counts as reached.
constexpr double kClockSlack = 1e-9;

// Counts one piece of work handed to the main-thread hook until its last copy is gone, so
// work the hook drops without running stops counting too.
class PostedToken {
 public:
  explicit PostedToken(std::shared_ptr<std::atomic<size_t>> counter) : counter_(std::move(counter)) { ++*counter_; }
  ~PostedToken() { --*counter_; }
  PostedToken(const PostedToken&) = delete;
  PostedToken& operator=(const PostedToken&) = delete;

 private:
  std::shared_ptr<std::atomic<size_t>> counter_;
};

}  // namespace

Scheduler::Scheduler(std::function<void(Work)> postToMain) : postToMain_(std::move(postToMain)) {}

Scheduler::~Scheduler() { Stop(); }

void Scheduler::Start() { worker_ = std::thread([this] { WorkerLoop(); }); }

void Scheduler::Stop() {
  // Dropped outside the lock: destroying them may run the game's destructors.
  std::vector<Pending> pending;
  std::vector<Work> mainQueue;
  std::deque<Work> work;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    pending.swap(pending_);
    mainQueue.swap(mainQueue_);
    work.swap(work_);
  }
  workReady_.notify_all();
  workIdle_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void Scheduler::Schedule(double due, Work work) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  pending_.push_back({due, order_++, std::move(work)});
}

void Scheduler::Tick(double now, RunOn where) {
  std::vector<Work> posted;
  std::vector<Pending> due;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    posted.swap(mainQueue_);
    auto firstDue = std::stable_partition(pending_.begin(), pending_.end(),
                                          [&](const Pending& p) { return now + kClockSlack < p.due; });
    due.assign(std::make_move_iterator(firstDue), std::make_move_iterator(pending_.end()));
    pending_.erase(firstDue, pending_.end());
  }
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& work : posted) work();
  posted.clear();
  if (where == RunOn::Main) {
    for (auto& p : due) PostToMain(std::move(p.run));
    return;
  }
  if (due.empty()) return;  // no wake-up, so an idle frame costs the worker no context switch
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    for (auto& p : due) work_.push_back(std::move(p.run));
  }
  workReady_.notify_one();
}

void Scheduler::PostToMain(Work work) {
  if (postToMain_) {
    postToMain_([token = std::make_shared<PostedToken>(postedToHook_), work = std::move(work)] { work(); });
    return;
  }
  std::lock_guard lock(mutex_);
  if (!stopped_) mainQueue_.push_back(std::move(work));
}

void Scheduler::WaitIdle() {
  std::unique_lock lock(mutex_);
  workIdle_.wait(lock, [this] { return stopped_ || (work_.empty() && !busy_); });
}

size_t Scheduler::InFlight() {
  std::lock_guard lock(mutex_);
  return pending_.size() + mainQueue_.size() + *postedToHook_ + work_.size() + (busy_ ? 1 : 0);
}

void Scheduler::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopped_ || !work_.empty(); });
    if (stopped_) return;
    Work work = std::move(work_.front());
    work_.pop_front();
    busy_ = true;
    lock.unlock();
    work();
    work = nullptr;  // the game's captures die on this thread, before the worker counts as idle
    lock.lock();
    busy_ = false;
    if (work_.empty()) workIdle_.notify_all();
  }
}

}  // namespace simsdk
