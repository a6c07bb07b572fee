// The SDK's service on the device: its worker thread, its clock, and the controls that tests
// and the automation console steer it with. One Service runs at a time; while it lives, the
// static entry points (App::CheckAndFixDependenciesAsync, Messaging) talk to it.
//
// Threads: the dependency check completes on the worker, as do topic subscriptions, permission
// requests and the delivery of messages and tokens; main-thread continuations are handed to
// Hooks::postToMain. The service never reads the wall clock: the engine calls Tick every frame.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics_sdk/messaging.h"
#include "platform/analytics_sdk/task.h"
#include "platform/analytics_sdk/types.h"

namespace analytics_sdk {

struct Hooks {
  // Queues work for the main thread; callable from any thread. Left empty, such work runs at
  // the start of the next Tick.
  std::function<void(std::function<void()>)> postToMain;
};

enum class TaskKind { Subscribe, Permission };
enum class TaskOutcome { Completed, Canceled, Failed };

// How a task completes: a failure carries one inner exception per entry, a MessagingException
// with that error code, or an exception of another type for none.
struct TaskPlan {
  TaskOutcome outcome = TaskOutcome::Completed;
  std::vector<std::optional<int>> errorCodes;
};

class Service {
 public:
  // Throws std::logic_error when another Service is alive.
  explicit Service(Hooks hooks = {});
  // Joins the worker; work not yet done is dropped.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  static Service* Current();

  // --- driven by the engine, main thread ---
  void Tick(double realSeconds);
  // Blocks until the worker has done everything that is due.
  void WaitIdle();
  // Work handed over and not yet done: due or waiting on the worker, or posted to the main thread.
  int InFlight() const;

  // --- steering: the console's sdk.* and push words ---
  void SetDependencyStatus(DependencyStatus status);   // the next checks' answer
  void SetDependencyLatency(double seconds);           // 0: at once
  void SetNextTask(TaskKind kind, TaskPlan plan);      // the next one of that kind only
  // Delivers on the worker; returns once the handlers have run.
  void DeliverMessage(Message message);
  void DeliverToken(std::string token);

  // --- expectations ---
  void Mark();
  bool Subscribed(const std::string& topic) const;  // asked for, at any time
  int PermissionRequests() const;                    // since the mark
  int DependencyChecks() const;                      // since the mark

  // --- the SDK's side of the static entry points ---
  TaskOf<DependencyStatus> StartDependencyCheck();
  Task Subscribe(const std::string& topic);
  Task RequestPermission();
  void PostToMain(std::function<void()> work);

 private:
  struct Timed {
    double due;
    std::function<void()> work;
  };
  void RunOnWorker(std::function<void()> work);
  void WorkerLoop();
  // The next planned outcome of KIND, else UNPLANNED, else completed.
  Task FinishTask(TaskKind kind, std::optional<TaskPlan> unplanned = std::nullopt);

  Hooks hooks_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::vector<Timed> timed_;
  std::vector<std::function<void()>> mainQueue_;  // without a postToMain hook
  bool busy_ = false;
  bool stopping_ = false;
  double now_ = 0;
  // Posted to the main thread and not yet run; shared with the posted work, which may outlive us.
  std::shared_ptr<std::atomic<int>> postedToMain_ = std::make_shared<std::atomic<int>>(0);

  DependencyStatus status_ = DependencyStatus::Available;
  double dependencyLatency_ = 0;
  std::map<TaskKind, TaskPlan> nextTask_;
  std::set<std::string> subscribed_;
  int permissionRequests_ = 0;
  int permissionMark_ = 0;
  int dependencyChecks_ = 0;
  int dependencyMark_ = 0;

  std::thread worker_;
};

namespace detail {
// Hands WORK to the main thread through the live service; runs it at once when none lives.
void PostToMain(std::function<void()> work);
}  // namespace detail

}  // namespace analytics_sdk
