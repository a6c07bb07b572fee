/*
 * Runs the SDK's work on one worker thread, fed by a queue, with a list of timed work that Tick
 * moves into the queue once due. Requests take a snapshot of the steering values or a planned
 * outcome, queue the completion and return the task at once. One mutex guards the queues, counters
 * and settings, and is released before work runs. Main-thread work goes to the hook, or waits for
 * the next Tick when there is none.
 */
#include "platform/analytics_sdk/service.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string_view>
#include <stdexcept>

#include "platform/analytics_sdk/app.h"

namespace analytics_sdk {
namespace {

std::atomic<Service*> g_current{nullptr};

// Codes {5, none} give an aggregate holding an aggregate of MessagingException(5) and a plain
// Exception, so readers have to flatten it to reach the leaves.
std::shared_ptr<const AggregateException> FailureOf(const TaskPlan& plan) {
  std::vector<ExceptionPtr> inner;
  for (const std::optional<int>& code : plan.errorCodes) {
    if (code) inner.push_back(std::make_shared<MessagingException>(*code));
    else inner.push_back(std::make_shared<Exception>("The operation could not be carried out."));
  }
  // A task that waited on another wraps that one's failure: the flattened list is the same.
  std::vector<ExceptionPtr> outer{std::make_shared<AggregateException>(std::move(inner))};
  return std::make_shared<AggregateException>(std::move(outer));
}

}  // namespace

void ResetMessagingSwitches();  // messaging.cpp

Service::Service(Hooks hooks) : hooks_(std::move(hooks)) {
  Service* none = nullptr;
  // The exchange succeeds only while no service is registered. It comes before the reset and the
  // thread start, so a refused second service changes no switches and leaves no thread behind.
  if (!g_current.compare_exchange_strong(none, this)) throw std::logic_error("another analytics SDK service is running");
  ResetMessagingSwitches();
  worker_ = std::thread([this] { WorkerLoop(); });
}

Service::~Service() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Work not yet started is discarded without being run; the join below waits only for the piece
    // already running.
    queue_.clear();
    timed_.clear();
  }
  wake_.notify_all();
  worker_.join();
  // Cleared after the join, so work still running on the worker can find the service through
  // Current().
  g_current = nullptr;
}

Service* Service::Current() { return g_current.load(); }

void Service::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock that empties the queue, so WaitIdle cannot see an empty queue while
    // the last piece is still running.
    busy_ = true;
    lock.unlock();
    work();  // never under the lock: the work may call back into the SDK
    // Destroys what the work captured while the lock is free and before the worker counts as idle.
    work = nullptr;
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

void Service::RunOnWorker(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void Service::Tick(double realSeconds) {
  std::vector<std::function<void()>> main;
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    now_ = realSeconds;
    for (auto it = timed_.begin(); it != timed_.end();) {
      if (it->due <= now_) {
        // Due work joins the queue in the order it was added, not by due time. With latency 2 set
        // at time 10, it is due at 12 and the first Tick at 12 or later queues it.
        queue_.push_back(std::move(it->work));
        it = timed_.erase(it);
        queued = true;
      } else {
        ++it;
      }
    }
    // Taken out under the lock and run after it is released, so this work may post more; what it
    // adds to mainQueue_ waits for the next Tick.
    main.swap(mainQueue_);
  }
  // Only woken for new work: a wake-up every frame costs a context switch each time.
  if (queued) wake_.notify_one();
  for (auto& work : main) work();
}

// Must not be called from the worker thread: busy_ stays true until the caller's own work returns.
// Timed work that is not yet due is not waited for.
void Service::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return stopping_ || (queue_.empty() && !busy_); });
}

int Service::InFlight() const {
  std::lock_guard lock(mutex_);
  return int(queue_.size() + timed_.size() + mainQueue_.size()) + (busy_ ? 1 : 0) + postedToMain_->load();
}

void Service::PostToMain(std::function<void()> work) {
  // The wrapper holds its own copy of this handle and does not touch the Service, which may be
  // gone when the dispatcher runs it.
  auto posted = postedToMain_;
  ++*posted;
  auto run = [posted, work = std::move(work)] {
    // Counted down before the call, so work that asks for InFlight() does not find itself in this
    // count.
    --*posted;
    work();
  };
  if (hooks_.postToMain) {
    hooks_.postToMain(std::move(run));
    return;
  }
  std::lock_guard lock(mutex_);
  mainQueue_.push_back(std::move(run));
}

// --- steering -------------------------------------------------------------------------------

void Service::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void Service::SetDependencyLatency(double seconds) {
  std::lock_guard lock(mutex_);
  dependencyLatency_ = seconds < 0 ? 0 : seconds;
}

// Holds one plan per kind: a second call before the next task replaces the first.
void Service::SetNextTask(TaskKind kind, TaskPlan plan) {
  std::lock_guard lock(mutex_);
  nextTask_[kind] = std::move(plan);
}

void Service::DeliverMessage(Message message) {
  RunOnWorker([message = std::move(message)] {
    MessageReceivedEventArgs args{message};
    Messaging::MessageReceived().Raise(&Messaging::MessageReceived(), args);
  });
  // The handlers have run by the time this returns, so a script can check their effect on its next
  // line.
  WaitIdle();
}

void Service::DeliverToken(std::string token) {
  RunOnWorker([token = std::move(token)] {
    TokenReceivedEventArgs args{token};
    Messaging::TokenReceived().Raise(&Messaging::TokenReceived(), args);
  });
  WaitIdle();
}

// --- expectations ---------------------------------------------------------------------------

void Service::Mark() {
  std::lock_guard lock(mutex_);
  // The totals keep growing and the mark remembers where they stood: 3 requests, a mark, then 1
  // more reads as 4 - 3 = 1.
  permissionMark_ = permissionRequests_;
  dependencyMark_ = dependencyChecks_;
}

bool Service::Subscribed(const std::string& topic) const {
  std::lock_guard lock(mutex_);
  return subscribed_.count(topic) > 0;
}

int Service::PermissionRequests() const {
  std::lock_guard lock(mutex_);
  return permissionRequests_ - permissionMark_;
}

int Service::DependencyChecks() const {
  std::lock_guard lock(mutex_);
  return dependencyChecks_ - dependencyMark_;
}

// --- the SDK's work -------------------------------------------------------------------------

TaskOf<DependencyStatus> Service::StartDependencyCheck() {
  TaskSource source;
  DependencyStatus status;
  double latency;
  {
    std::lock_guard lock(mutex_);
    ++dependencyChecks_;
    // Status and latency are fixed when the check starts; changing them later affects only later
    // checks.
    status = status_;
    latency = dependencyLatency_;
  }
  auto complete = [source, status]() mutable { source.SetResult(status); };
  // Without latency the completion is queued at once and needs no Tick. Otherwise it is due
  // relative to now_, the time of the last Tick.
  if (latency <= 0) {
    RunOnWorker(std::move(complete));
  } else {
    std::lock_guard lock(mutex_);
    timed_.push_back({now_ + latency, std::move(complete)});
  }
  return source.typedTask<DependencyStatus>();
}

// A plan set through SetNextTask wins over the unplanned outcome and is used up by this one task.
// With neither, the default TaskPlan decides.
Task Service::FinishTask(TaskKind kind, std::optional<TaskPlan> unplanned) {
  TaskSource source;
  TaskPlan plan;
  {
    std::lock_guard lock(mutex_);
    auto it = nextTask_.find(kind);
    if (it != nextTask_.end()) {
      plan = std::move(it->second);
      nextTask_.erase(it);
    } else if (unplanned) {
      plan = std::move(*unplanned);
    }
  }
  RunOnWorker([source, plan]() mutable {
    switch (plan.outcome) {
      case TaskOutcome::Completed: source.SetResult(); break;
      case TaskOutcome::Canceled: source.SetCanceled(); break;
      case TaskOutcome::Failed: source.SetException(FailureOf(plan)); break;
    }
  });
  return source.task();
}

Task Service::Subscribe(const std::string& topic) {
  {
    std::lock_guard lock(mutex_);
    // Records the request, not its result, so Subscribed() is true from here on whatever the
    // task's outcome.
    subscribed_.insert(topic);
  }
  // Topic names are letters, digits and -_.~%, as the messaging service accepts them.
  bool valid = !topic.empty() && topic.size() <= 900 && std::all_of(topic.begin(), topic.end(), [](char c) {
    // The cast matters for bytes above 127: isalnum is undefined for negative values, and char may
    // be signed.
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_.~%").find(c) != std::string_view::npos;
  });
  if (valid) return FinishTask(TaskKind::Subscribe);
  return FinishTask(TaskKind::Subscribe, TaskPlan{TaskOutcome::Failed, {int(MessagingError::InvalidTopicName)}});
}

Task Service::RequestPermission() {
  {
    std::lock_guard lock(mutex_);
    ++permissionRequests_;
  }
  return FinishTask(TaskKind::Permission);
}

namespace detail {
void PostToMain(std::function<void()> work) {
  // With no service the work runs right here, on the calling thread, so it is not lost.
  if (Service* service = Service::Current()) service->PostToMain(std::move(work));
  else work();
}
}  // namespace detail

}  // namespace analytics_sdk
