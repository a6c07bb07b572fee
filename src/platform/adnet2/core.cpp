#include "platform/adnet2/core.h"

#include <algorithm>
#include <iterator>

#include "platform/engine/log.h"

namespace adnet2::detail {
namespace {

std::mutex gCurrentMutex;
std::weak_ptr<Core> gCurrent;

// Clock values are sums of frame durations; a due time a rounding error away counts as reached.
constexpr double kClockSlack = 1e-9;

}  // namespace

Core::Core(Hooks hooks) : hooks_(std::move(hooks)) {}

Core::~Core() { Stop(); }

std::shared_ptr<Core> Core::Current() {
  std::lock_guard lock(gCurrentMutex);
  return gCurrent.lock();
}

void Core::Install(const std::shared_ptr<Core>& core) {
  std::lock_guard lock(gCurrentMutex);
  gCurrent = core;
}

void Core::Uninstall(const Core* core) {
  std::lock_guard lock(gCurrentMutex);
  if (auto current = gCurrent.lock(); current.get() == core) gCurrent.reset();
}

void Core::NotRunning(const std::string& what) {
  engine::Log::Warning("adnet2: " + what + " went nowhere: no secondary ad network is running");
}

void Core::Start() { worker_ = std::thread([this] { WorkerLoop(); }); }

void Core::Stop() {
  // Dropped outside the locks: destroying them may run the game's destructors.
  std::vector<Pending> pending;
  std::vector<std::function<void()>> mainQueue;
  std::deque<std::function<void()>> work;
  Advertisement::Banner::Options options;
  {
    std::lock_guard lock(mutex);
    stopped = true;
    pending.swap(pending_);
    mainQueue.swap(mainQueue_);
    std::swap(options, bannerOptions);
    screen.reset();
  }
  {
    std::lock_guard lock(workMutex_);
    stopping_ = true;
    work.swap(work_);
  }
  workReady_.notify_all();
  workIdle_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void Core::Tick(double realSeconds) {
  std::vector<std::function<void()>> posted;
  std::vector<Pending> due;
  Delivery where;
  {
    std::lock_guard lock(mutex);
    if (stopped) return;
    posted.swap(mainQueue_);
    now = realSeconds;
    auto firstDue = std::stable_partition(pending_.begin(), pending_.end(),
                                          [&](const Pending& p) { return now + kClockSlack < p.due; });
    due.assign(std::make_move_iterator(firstDue), std::make_move_iterator(pending_.end()));
    pending_.erase(firstDue, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    where = delivery;
  }
  for (auto& work : posted) work();
  for (auto& p : due) Deliver(std::move(p.run), where);
}

void Core::WaitIdle() {
  std::unique_lock lock(workMutex_);
  workIdle_.wait(lock, [this] { return stopping_ || (work_.empty() && !busy_); });
}

void Core::PostToMain(std::function<void()> work) {
  if (hooks_.postToMain) {
    hooks_.postToMain(std::move(work));
    return;
  }
  std::lock_guard lock(mutex);
  if (!stopped) mainQueue_.push_back(std::move(work));
}

void Core::SyncAppPause() {
  bool paused;
  {
    std::lock_guard lock(mutex);
    paused = screen.has_value();
    if (paused == appPaused || stopped) return;
    appPaused = paused;
  }
  if (hooks_.setAppPaused) hooks_.setAppPaused(paused);
}

void Core::NoteLoad(const std::string& placement) const {
  if (hooks_.onLoadRequested) hooks_.onLoadRequested(placement);
}

bool Core::DecideLoadLocked(const std::string& placement) {
  ++loads[placement];
  if (!initialized) return false;
  auto rule = fillByPlacement.find(placement);
  return rule != fillByPlacement.end() ? rule->second : fillEveryPlacement;
}

void Core::ScheduleLocked(double due, std::function<void()> completion) {
  if (stopped) return;
  pending_.push_back({due, order_++, std::move(completion)});
}

size_t Core::InFlight() {
  size_t count = *postedNotRun_;
  {
    std::lock_guard lock(mutex);
    count += pending_.size() + mainQueue_.size();
  }
  std::lock_guard lock(workMutex_);
  return count + work_.size() + (busy_ ? 1 : 0);
}

void Core::Deliver(std::function<void()> work, Delivery where) {
  if (where == Delivery::Main) {
    ++*postedNotRun_;
    PostToMain([counter = postedNotRun_, work = std::move(work)] {
      work();
      --*counter;
    });
    return;
  }
  {
    std::lock_guard lock(workMutex_);
    if (stopping_) return;
    work_.push_back(std::move(work));
  }
  workReady_.notify_one();
}

void Core::WorkerLoop() {
  std::unique_lock lock(workMutex_);
  for (;;) {
    workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (stopping_) return;
    std::function<void()> work = std::move(work_.front());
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

}  // namespace adnet2::detail
