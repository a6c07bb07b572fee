// The clock-driven scheduler the simulated SDKs share: completions due at a time of the SDK's
// clock, released by Tick in due order onto a worker thread or the main thread.
//
// Threads: Schedule, PostToMain and InFlight from any thread; Start, Tick, WaitIdle and Stop
// from the thread that owns the SDK (the main thread). Work posted to the main thread runs
// through the postToMain hook when there is one, else at the start of the next Tick.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace simsdk {

enum class RunOn { Main, Worker };

class Scheduler {
 public:
  using Work = std::function<void()>;

  explicit Scheduler(std::function<void(Work)> postToMain);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start();
  // Joins the worker and drops every completion not yet delivered; idempotent.
  void Stop();

  // WORK becomes due at the first tick whose clock has reached DUE; never earlier than the
  // next tick, since only ticks release completions. Nothing once stopped.
  void Schedule(double due, Work work);
  // Runs the main-thread work posted since the last tick, then hands every completion due at
  // NOW, in due order (ties in scheduling order), to WHERE.
  void Tick(double now, RunOn where);
  // Main-thread work for the start of the next frame.
  void PostToMain(Work work);
  // Returns once the worker has nothing queued and nothing running (or the scheduler stops).
  void WaitIdle();
  // Completions scheduled, queued for the worker or running there, or waiting for the main thread.
  size_t InFlight();

 private:
  struct Pending {
    double due;
    uint64_t order;
    Work run;
  };
  void WorkerLoop();

  const std::function<void(Work)> postToMain_;
  // Main-thread work handed to the hook and not yet run or dropped.
  const std::shared_ptr<std::atomic<size_t>> postedToHook_ = std::make_shared<std::atomic<size_t>>(0);

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable workIdle_;
  // Guarded by mutex_.
  bool stopped_ = false;
  std::vector<Pending> pending_;
  uint64_t order_ = 0;
  std::vector<Work> mainQueue_;  // when there is no postToMain hook
  std::deque<Work> work_;        // for the worker
  bool busy_ = false;            // the worker runs a completion
  std::thread worker_;
};

}  // namespace simsdk
