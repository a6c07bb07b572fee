// The SDK stand-in itself: tasks and where their continuations run, the service's worker and
// clock, the steering of the next task, handlers added and removed across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/analytics_sdk/analytics_sdk.h"
#include "platform/analytics_sdk/service.h"

namespace {

using namespace analytics_sdk;

// A service whose main-thread work is kept until the test runs it, as a frame would.
class Phone {
 public:
  // The hook may be called from the service's worker, so it only queues the work, under the lock.
  // It captures this, which works because the mutex and the queue are declared before the service
  // and so exist when the service is constructed.
  Phone()
      : service(Hooks{[this](std::function<void()> work) {
          std::lock_guard lock(mutex_);
          posted_.push_back(std::move(work));
        }}) {}
  // Work queued earlier runs first, then the clock moves 0.02 s and the service gets its tick.
  // Whatever the tick causes to be posted therefore waits for the next call, which is the
  // one-frame delay the tests count on.
  void Frame() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      // The queue is emptied under the lock but run outside it, because work that posts more work
      // would otherwise lock the same non-recursive mutex twice. Such new work lands in the
      // emptied queue and runs a frame later.
      work.swap(posted_);
    }
    for (auto& w : work) w();
    clock += 0.02;
    service.Tick(clock);
    service.WaitIdle();
  }
  double clock = 0;

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;

 public:
  Service service;  // last: its worker stops before the queue above goes
};

TEST(AnalyticsSdk, TheDependencyCheckCompletesOnTheWorkerAndTheMainThreadHearsOfItAFrameLater) {
  Phone phone;
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<bool> onWorker{false};
  std::atomic<int> onMain{0};
  // Held until the clock moves, so both continuations are attached while the check still runs.
  phone.service.SetDependencyLatency(0.01);
  TaskOf<DependencyStatus> check = App::CheckAndFixDependenciesAsync();
  check.ContinueWith([&](const TaskOf<DependencyStatus>& t) {
    onWorker = std::this_thread::get_id() != main && t.Result() == DependencyStatus::Available;
  });
  // Adds one only when run on the main thread, so a run on the worker would leave the count at 0
  // and fail the check after the frame.
  check.ContinueWithOnMainThread([&](const TaskOf<DependencyStatus>&) { onMain += std::this_thread::get_id() == main; });
  EXPECT_FALSE(check.IsCompleted());
  // The clock goes from 0 to 0.02, past the latency of 0.01. WaitIdle then lets the worker finish,
  // so the checks below don't race with it.
  phone.clock += 0.02;
  phone.service.Tick(phone.clock);
  phone.service.WaitIdle();
  EXPECT_TRUE(check.IsCompleted());
  EXPECT_FALSE(check.IsCanceled() || check.IsFaulted());
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(onMain, 0);
  EXPECT_EQ(phone.service.InFlight(), 1) << "the main-thread continuation is still to run";
  phone.Frame();
  EXPECT_EQ(onMain, 1);
  EXPECT_EQ(phone.service.InFlight(), 0);
  // A continuation added once the task has finished runs at once, here.
  std::thread::id ranOn;
  check.ContinueWith([&](const TaskOf<DependencyStatus>&) { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, main);
}

TEST(AnalyticsSdk, TheCheckYieldsTheSteeredStatusAfterItsLatency) {
  Phone phone;
  phone.service.SetDependencyStatus(DependencyStatus::Updating);
  phone.service.SetDependencyLatency(0.1);
  TaskOf<DependencyStatus> check = App::CheckAndFixDependenciesAsync();
  // Four frames bring the clock to 0.08, short of the latency of 0.1; the fifth frame below
  // reaches it.
  for (int i = 0; i < 4; ++i) phone.Frame();
  EXPECT_FALSE(check.IsCompleted());
  // An unfinished task has an empty result rather than a default status that could be taken for an
  // answer.
  EXPECT_EQ(check.Result(), std::nullopt);
  EXPECT_EQ(phone.service.InFlight(), 1);
  phone.Frame();
  ASSERT_TRUE(check.IsCompleted());
  EXPECT_EQ(check.Result(), DependencyStatus::Updating);
  EXPECT_EQ(phone.service.DependencyChecks(), 1);
}

TEST(AnalyticsSdk, ASteeredOutcomeAppliesToTheNextTaskOfItsKindOnly) {
  Phone phone;
  // The list gives one inner exception per entry: a number becomes a messaging error with that
  // code, and nullopt becomes an exception of another type.
  phone.service.SetNextTask(TaskKind::Permission, {TaskOutcome::Failed, {3, std::nullopt, 42}});
  // Started before both permission requests, to show that an outcome steered for one kind is not
  // used up by a task of another.
  Task sub = Messaging::SubscribeAsync("news");
  Task first = Messaging::RequestPermissionAsync();
  Task second = Messaging::RequestPermissionAsync();
  phone.service.WaitIdle();
  EXPECT_TRUE(sub.IsCompleted() && !sub.IsFaulted() && !sub.IsCanceled());
  ASSERT_TRUE(first.IsFaulted());
  EXPECT_FALSE(second.IsFaulted());
  std::vector<ExceptionPtr> inner = first.Exception()->Flatten();
  ASSERT_EQ(inner.size(), 3u);
  auto* e0 = dynamic_cast<const MessagingException*>(inner[0].get());
  ASSERT_TRUE(e0);
  EXPECT_EQ(e0->ErrorCode(), 3);
  // A pointer cast gives null for another type, which is what is wanted here; the reference cast
  // below would throw instead.
  EXPECT_EQ(dynamic_cast<const MessagingException*>(inner[1].get()), nullptr);
  // A code without a name is reported as its number, so 42 reads "42".
  EXPECT_EQ(MessagingErrorName(dynamic_cast<const MessagingException&>(*inner[2]).ErrorCode()), "42");
  EXPECT_EQ(phone.service.PermissionRequests(), 2);
  // The mark restarts the request count but leaves subscriptions alone, as the next check shows.
  // Topic names are case-sensitive: "news" is not "News".
  phone.service.Mark();
  EXPECT_EQ(phone.service.PermissionRequests(), 0);
  EXPECT_TRUE(phone.service.Subscribed("news"));
  EXPECT_FALSE(phone.service.Subscribed("News"));
}

TEST(AnalyticsSdk, TopicNamesTheServiceRefuseFail) {
  Phone phone;
  // One case each for an empty name, a space, bytes outside ASCII and a slash. The name accepted
  // further down covers letters of both cases, a digit and the marks - _ . ~ %.
  for (const char* topic : {"", "two words", "caf\xc3\xa9", "a/b"}) {
    Task t = Messaging::SubscribeAsync(topic);
    phone.service.WaitIdle();
    ASSERT_TRUE(t.IsFaulted()) << topic;
    auto* e = dynamic_cast<const MessagingException*>(t.Exception()->Flatten().at(0).get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ErrorCode(), int(MessagingError::InvalidTopicName));
  }
  Task ok = Messaging::SubscribeAsync("Test-Topic_1.~%");
  phone.service.WaitIdle();
  EXPECT_FALSE(ok.IsFaulted());
}

TEST(AnalyticsSdk, OneServiceAtATimeAndNoneMeansNoAnswer) {
  {
    Phone phone;
    EXPECT_THROW(Service{}, std::logic_error);
    EXPECT_EQ(Service::Current(), &phone.service);
  }
  EXPECT_EQ(Service::Current(), nullptr);
  // Without a service the dependency check stays pending for good, while the messaging calls give
  // tasks that are already canceled. Callers must cope with both.
  EXPECT_FALSE(App::CheckAndFixDependenciesAsync().IsCompleted());
  EXPECT_TRUE(Messaging::SubscribeAsync("news").IsCanceled());
  EXPECT_TRUE(Messaging::RequestPermissionAsync().IsCanceled());
}

// A check nobody answers (no service) must not keep its continuations, and what they hold, alive.
TEST(AnalyticsSdk, ATaskThatNeverFinishesFreesItsContinuationsWithItsLastHandle) {
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> watch = held;
  {
    TaskOf<DependencyStatus> check = App::CheckAndFixDependenciesAsync();
    check.ContinueWith([held](const TaskOf<DependencyStatus>&) { ++*held; });
    check.ContinueWithOnMainThread([held](const TaskOf<DependencyStatus>&) { ++*held; });
    // The plain handle shares the state of the typed one, so a continuation added through it is
    // held, and must be released, together with the others.
    Task plain = check;
    plain.ContinueWith([held](const Task&) { ++*held; });
    // From here only the continuations own the value, so the watch being alive proves that they
    // are kept while a handle exists. When the block ends, both handles go and the value must go
    // with them.
    held.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

TEST(AnalyticsSdk, AFreshServiceHasAutomaticTokenRegistrationOn) {
  // Switched off before the service exists, so reading true afterwards shows that a new service
  // resets the setting instead of inheriting it.
  Messaging::SetTokenRegistrationOnInitEnabled(false);
  Phone phone;
  EXPECT_TRUE(Messaging::TokenRegistrationOnInitEnabled());
}

TEST(AnalyticsSdk, FlattenListsTheLeavesDepthFirst) {
  auto leaf = [](const char* m) { return std::make_shared<Exception>(m); };
  auto agg = [](std::vector<ExceptionPtr> v) { return std::make_shared<AggregateException>(std::move(v)); };
  // The tree is ((a, (b)), c, ()). Flattening opens nested aggregates where they stand, giving a,
  // b, c, and the empty aggregate adds nothing.
  AggregateException top({agg({leaf("a"), agg({leaf("b")})}), leaf("c"), agg({})});
  std::vector<std::string> messages;
  for (const ExceptionPtr& e : top.Flatten()) messages.push_back(e->Message());
  EXPECT_EQ(messages, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(top.FullText(), "AggregateException: One or more errors occurred. (Exception: a) (Exception: b) (Exception: c)");
}

TEST(AnalyticsSdk, RemovingAHandlerWaitsForItsCallOnAnotherThread) {
  Phone phone;
  std::atomic<bool> inside{false}, release{false}, finished{false};
  ListenerId id = Messaging::MessageReceived().Add([&](const void*, const MessageReceivedEventArgs&) {
    inside = true;
    while (!release) std::this_thread::yield();
    finished = true;
  });
  std::thread deliverer([&] { phone.service.DeliverMessage({}); });
  while (!inside) std::this_thread::yield();
  // Remove blocks the main thread until the handler returns, so another thread has to let the
  // handler go. The 20 ms give Remove time to begin waiting first.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  EXPECT_TRUE(Messaging::MessageReceived().Remove(id));
  EXPECT_TRUE(finished) << "Remove returned while the handler still ran";
  EXPECT_FALSE(Messaging::MessageReceived().Remove(id));
  deliverer.join();
  releaser.join();
  EXPECT_EQ(Messaging::MessageReceived().Count(), 0u);
}

TEST(AnalyticsSdk, AHandlerMayRemoveItselfAndHandlersAddedFromManyThreadsAllCount) {
  Phone phone;
  ListenerId self = 0;
  int calls = 0;
  // The handler captures self by reference because the id is known only when Add returns, after
  // the lambda has been made. Its Remove call must not wait for the running handler as it does
  // across threads, or it would wait for itself.
  self = Messaging::TokenReceived().Add([&](const void*, const TokenReceivedEventArgs& e) {
    ++calls;
    EXPECT_EQ(e.token, "tok");
    Messaging::TokenReceived().Remove(self);
  });
  phone.service.DeliverToken("tok");
  phone.service.DeliverToken("tok");
  EXPECT_EQ(calls, 1);

  std::vector<std::thread> threads;
  std::atomic<int> heard{0};
  std::mutex idsMutex;
  std::vector<ListenerId> ids;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        ListenerId id = Messaging::MessageReceived().Add([&](const void*, const MessageReceivedEventArgs&) { ++heard; });
        // The lock guards only the vector. Add is called outside it, so the four threads really do
        // register at the same time.
        std::lock_guard lock(idsMutex);
        ids.push_back(id);
      }
    });
  for (int i = 0; i < 20; ++i) phone.service.DeliverMessage({});  // while handlers come
  for (auto& t : threads) t.join();
  EXPECT_EQ(Messaging::MessageReceived().Count(), 200u);
  // How many handlers heard the earlier messages depends on timing, so the count is cleared and
  // one more message is sent with all 200 in place.
  heard = 0;
  phone.service.DeliverMessage({});
  EXPECT_EQ(heard, 200);
  for (ListenerId id : ids) Messaging::MessageReceived().Remove(id);
  EXPECT_EQ(Messaging::MessageReceived().Count(), 0u);
}

TEST(AnalyticsSdk, EventsAreKeptFromEveryThreadAndTheDebugViewSeesEachOnce) {
  std::mutex mutex;
  std::vector<std::string> view;
  Analytics::SetDebugView([&](const std::string& line) {
    std::lock_guard lock(mutex);
    view.push_back(line);
  });
  // The event count outlives single tests, so the check is relative: 4 threads with 100 events
  // each, plus GameStart, make 401.
  size_t before = Analytics::Count();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) Analytics::LogEvent("LevelComplete", "Level", i);
    });
  for (auto& t : threads) t.join();
  // The view captures locals of this test and must be taken away before they go. GameStart follows
  // it, so it is counted as an event but does not reach the view, which stays at 400.
  Analytics::SetDebugView({});
  Analytics::LogEvent("GameStart");
  EXPECT_EQ(Analytics::Count(), before + 401);
  EXPECT_EQ(view.size(), 400u);
  // The two lines show both forms: a parameter is printed as (name = value), and without a
  // parameter name the value is left out as well.
  EXPECT_EQ(Analytics::DebugLine({"MyLevel", "LevelTest1", 1}, 7), "analytics event 7: MyLevel (LevelTest1 = 1)");
  EXPECT_EQ(Analytics::DebugLine({"level_start", std::nullopt, 0}, 8), "analytics event 8: level_start");
}

}  // namespace
