// The shared simulated-SDK scheduler: due order, what counts as in flight, stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/simsdk/scheduler.h"

namespace {

TEST(SimSdkScheduler, ReleasesDueWorkInDueOrderWithTiesInSchedulingOrder) {
  simsdk::Scheduler scheduler(nullptr);
  std::string order;
  scheduler.Schedule(0.2, [&] { order += 'c'; });
  scheduler.Schedule(0.1, [&] { order += 'a'; });
  scheduler.Schedule(0.1, [&] { order += 'b'; });
  scheduler.Schedule(0.5, [&] { order += 'x'; });
  scheduler.Tick(0.1, simsdk::RunOn::Main);  // due work goes to the main queue for the next tick
  EXPECT_EQ(order, "");
  EXPECT_EQ(scheduler.InFlight(), 3u + 1u);
  scheduler.Tick(0.3, simsdk::RunOn::Main);
  EXPECT_EQ(order, "ab");  // c was released this tick and runs at the next
  scheduler.Tick(0.3, simsdk::RunOn::Main);
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(scheduler.InFlight(), 1u);
}

TEST(SimSdkScheduler, WorkTheMainThreadHookDropsStopsCounting) {
  std::vector<std::function<void()>> hooked;
  simsdk::Scheduler scheduler([&](std::function<void()> work) { hooked.push_back(std::move(work)); });
  int ran = 0;
  scheduler.PostToMain([&] { ++ran; });
  scheduler.PostToMain([&] { ++ran; });
  EXPECT_EQ(scheduler.InFlight(), 2u);
  hooked[0]();
  hooked.erase(hooked.begin());
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(scheduler.InFlight(), 1u);
  hooked.clear();  // the hook's owner went away without running it
  EXPECT_EQ(scheduler.InFlight(), 0u);
}

TEST(SimSdkScheduler, WorkerRunsDueWorkAndStopDropsTheRest) {
  simsdk::Scheduler scheduler(nullptr);
  scheduler.Start();
  std::atomic<int> ran = 0;
  scheduler.Schedule(0.0, [&] { ++ran; });
  scheduler.Schedule(1.0, [&] { ++ran; });
  scheduler.Tick(0.0, simsdk::RunOn::Worker);
  scheduler.WaitIdle();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(scheduler.InFlight(), 1u);
  scheduler.Stop();
  scheduler.Schedule(0.0, [&] { ++ran; });
  scheduler.Tick(2.0, simsdk::RunOn::Worker);
  EXPECT_EQ(scheduler.InFlight(), 0u);
  EXPECT_EQ(ran, 1);
}

}  // namespace
