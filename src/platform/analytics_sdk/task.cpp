/*
 * Task handles and their TaskSource share one mutex-guarded TaskState. WhenDone stores a callback
 * while the state is Running and otherwise runs it at once; Finish records the outcome and runs
 * the stored callbacks on the finishing thread. The main-thread variant only adds a hop through
 * detail::PostToMain.
 */
#include "platform/analytics_sdk/task.h"

#include "platform/analytics_sdk/service.h"

namespace analytics_sdk {

// No TaskSource shares this fresh state, so a default-constructed Task stays Running and its
// continuations never run.
Task::Task() : state_(std::make_shared<detail::TaskState>()) {}

TaskStatus Task::Status() const {
  std::lock_guard lock(state_->mutex);
  return state_->status;
}

std::shared_ptr<const AggregateException> Task::Exception() const {
  std::lock_guard lock(state_->mutex);
  return state_->exception;
}

void Task::WhenDone(std::function<void(const Task&)> run) const {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->status == TaskStatus::Running) {
      state_->continuations.push_back(std::move(run));
      return;
    }
  }
  // Runs after the lock is released, since the callback may call Status(), which takes the same
  // non-recursive mutex.
  run(*this);
}

void Task::ContinueWith(std::function<void(const Task&)> continuation) const { WhenDone(std::move(continuation)); }

void Task::ContinueWithOnMainThread(std::function<void(const Task&)> continuation) const {
  WhenDone([continuation = std::move(continuation)](const Task& finished) {
    detail::PostToMain([finished, continuation] { continuation(finished); });
  });
}

bool TaskSource::SetResult(std::any result) { return Finish(TaskStatus::Completed, std::move(result), nullptr); }
bool TaskSource::SetCanceled() { return Finish(TaskStatus::Canceled, {}, nullptr); }
bool TaskSource::SetException(std::shared_ptr<const AggregateException> exception) {
  if (!exception) exception = std::make_shared<AggregateException>(std::vector<ExceptionPtr>{});
  return Finish(TaskStatus::Faulted, {}, std::move(exception));
}

bool TaskSource::Finish(TaskStatus status, std::any result, std::shared_ptr<const AggregateException> exception) {
  std::vector<std::function<void(const Task&)>> continuations;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->status != TaskStatus::Running) return false;
    state_->status = status;
    state_->result = std::move(result);
    state_->exception = std::move(exception);
    // Storing the outcome and emptying the list under one lock means no concurrent WhenDone
    // callback is lost or run twice.
    continuations.swap(state_->continuations);
  }
  const Task finished(state_);
  for (auto& run : continuations) run(finished);
  return true;
}

}  // namespace analytics_sdk
