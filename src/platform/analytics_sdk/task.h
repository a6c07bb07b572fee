// The SDK's asynchronous operations: a Task finishes once, as completed, canceled or faulted
// (with an AggregateException), and runs its continuations then.
//
//   Messaging::SubscribeAsync("news").ContinueWithOnMainThread([](const Task& t) { ... });
//
// ContinueWith runs on the thread that finishes the task (the SDK's worker), or at once on the
// caller's thread when the task has already finished. ContinueWithOnMainThread hands the call to
// the main thread, at the start of the next frame.
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/analytics_sdk/exception.h"

namespace analytics_sdk {

enum class TaskStatus { Running, Completed, Canceled, Faulted };

class Task;

namespace detail {
// A continuation gets the task it waited for; it never holds the task itself, so a task that
// never finishes frees its continuations with its last handle.
struct TaskState {
  mutable std::mutex mutex;
  TaskStatus status = TaskStatus::Running;
  std::any result;
  std::shared_ptr<const AggregateException> exception;
  std::vector<std::function<void(const Task&)>> continuations;
};
}  // namespace detail

class Task {
 public:
  Task();
  TaskStatus Status() const;
  // True once the task has finished, whichever way.
  bool IsCompleted() const { return Status() != TaskStatus::Running; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  // The failure of a faulted task; null otherwise.
  std::shared_ptr<const AggregateException> Exception() const;

  void ContinueWith(std::function<void(const Task&)> continuation) const;
  void ContinueWithOnMainThread(std::function<void(const Task&)> continuation) const;

 protected:
  friend class TaskSource;
  explicit Task(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}
  void WhenDone(std::function<void(const Task&)> run) const;
  std::shared_ptr<detail::TaskState> state_;
};

// A task with a result, readable once it has completed.
template <class T>
class TaskOf : public Task {
 public:
  TaskOf() = default;
  explicit TaskOf(const Task& task) : Task(task) {}
  // The result; none unless the task completed normally.
  std::optional<T> Result() const {
    std::lock_guard lock(state_->mutex);
    const T* value = std::any_cast<T>(&state_->result);
    return value ? std::optional<T>(*value) : std::nullopt;
  }
  void ContinueWith(std::function<void(const TaskOf<T>&)> continuation) const {
    WhenDone([continuation = std::move(continuation)](const Task& t) { continuation(TaskOf<T>(t)); });
  }
  void ContinueWithOnMainThread(std::function<void(const TaskOf<T>&)> continuation) const {
    Task::ContinueWithOnMainThread([continuation = std::move(continuation)](const Task& t) { continuation(TaskOf<T>(t)); });
  }
};

// The SDK's side of a task: finishes it (once; later calls do nothing) and runs its
// continuations on the calling thread, outside every lock.
class TaskSource {
 public:
  TaskSource() : state_(std::make_shared<detail::TaskState>()) {}
  Task task() const { return Task(state_); }
  template <class T>
  TaskOf<T> typedTask() const { return TaskOf<T>(Task(state_)); }

  bool SetResult(std::any result = {});
  bool SetCanceled();
  bool SetException(std::shared_ptr<const AggregateException> exception);

 private:
  bool Finish(TaskStatus status, std::any result, std::shared_ptr<const AggregateException> exception);
  std::shared_ptr<detail::TaskState> state_;
};

}  // namespace analytics_sdk
