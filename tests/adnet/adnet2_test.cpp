// The simulated secondary ad network on its own: initialisation, loads, shows, the banner, where
// answers run, and listeners that are gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnet2/adnet2.h"

namespace {

using adnet2::Advertisement;

// Records every call it gets, as "what placement", with the thread it ran on.
class Recorder final : public adnet2::InitializationListener, public adnet2::LoadListener, public adnet2::ShowListener {
 public:
  void OnInitializationComplete() override { Note("init-complete"); }
  void OnInitializationFailed(adnet2::InitializationError, const std::string& message) override {
    Note("init-failed " + message);
  }
  void OnAdLoaded(const std::string& id) override { Note("loaded " + id); }
  void OnAdFailedToLoad(const std::string& id, adnet2::LoadError error, const std::string&) override {
    // Any error other than InitializeFailed is recorded as no-fill, so that text alone does not
    // prove the exact cause.
    Note(std::string(error == adnet2::LoadError::InitializeFailed ? "not-initialized " : "no-fill ") + id);
  }
  void OnShowFailure(const std::string& id, adnet2::ShowError error, const std::string&) override {
    Note(std::string(error == adnet2::ShowError::NotReady ? "not-ready " : "show-failed ") + id);
  }
  void OnShowStart(const std::string& id) override { Note("start " + id); }
  void OnShowClick(const std::string& id) override { Note("click " + id); }
  void OnShowComplete(const std::string& id, adnet2::ShowCompletionState state) override {
    // Skipped and every other state but Completed share one text.
    Note(std::string(state == adnet2::ShowCompletionState::Completed ? "completed " : "not-completed ") + id);
  }

  // Empties the record as it returns it, so each expectation covers just the calls since the last
  // Take. The thread list is not emptied.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
  }
  // Grows over the whole test, so an index counts from the first call ever recorded,
  // initialisation included.
  std::vector<std::thread::id> threads;  // guarded by mutex_

 private:
  // Answers may arrive on the simulator's worker. Both lists grow under one lock, so call and
  // thread stay in step.
  void Note(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

using Calls = std::vector<std::string>;

// Plays the host application: it queues work posted for the main thread, logs pauses and requested
// placements, and moves a hand-driven clock. Tests call the network, then run frames to let the
// answers arrive.
class Network : public ::testing::Test {
 protected:
  Network()
      : sim(adnet2::Hooks{[this](std::function<void()> work) {
                            // The simulator may post from its worker while the test thread is
                            // swapping the queue.
                            std::lock_guard lock(mutex_);
                            posted_.push_back(std::move(work));
                          },
                          [this](bool paused) { pauses.push_back(paused); },
                          [this](const std::string& placement) { requested.push_back(placement); }}) {}

  // Runs the queued work first and ticks afterwards, so an answer posted during a tick is
  // delivered in the next frame. That is why tests run two frames after a request.
  void Frame(double seconds = 0.02) {
    std::vector<std::function<void()>> work;
    {
      // The work is taken under the lock but run outside it; a callback that posts more work would
      // otherwise lock the same mutex twice. Such work waits for the next frame.
      std::lock_guard lock(mutex_);
      work.swap(posted_);
    }
    for (auto& w : work) w();
    clock += seconds;
    sim.Tick(clock);
    // Waiting for the worker keeps the results independent of thread timing.
    sim.WaitIdle();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Also takes the init-complete record, so tests start with an empty one. A failed assertion here
  // leaves this helper only, not the calling test.
  void Initialize() {
    Advertisement::Initialize("1234", true, listener);
    Frames(2);
    ASSERT_EQ(listener->Take(), Calls{"init-complete"});
  }

  std::shared_ptr<Recorder> listener = std::make_shared<Recorder>();
  std::vector<bool> pauses;
  std::vector<std::string> requested;
  double clock = 0;

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;

 public:
  adnet2::Simulator sim;  // last, so its worker has stopped before the members above go
};

// A load made too early is refused but still counts as a request, which is why Inter ends at two
// loads and the total at three.
TEST_F(Network, LoadsBeforeInitialisationFailAndAfterItFillByThePlan) {
  Advertisement::Load("Inter", listener);
  Frames(2);
  EXPECT_EQ(listener->Take(), Calls{"not-initialized Inter"});
  Initialize();
  ASSERT_TRUE(sim.Init());
  EXPECT_EQ(sim.Init()->gameId, "1234");
  EXPECT_TRUE(sim.Init()->testMode);
  // Only Inter is denied an ad; Reward, with no plan of its own, fills.
  sim.SetFill("Inter", false);
  Advertisement::Load("Inter", listener);
  Advertisement::Load("Reward", listener);
  EXPECT_TRUE(listener->Take().empty()) << "answers come later, not from inside Load";
  Frames(2);
  EXPECT_EQ(listener->Take(), (Calls{"no-fill Inter", "loaded Reward"}));
  EXPECT_EQ(sim.Loads("Inter"), 2);
  EXPECT_EQ(sim.Loads("*"), 3);
  EXPECT_EQ(requested, (Calls{"Inter", "Inter", "Reward"}));
  // Mark restarts the counting, so later counts cover only what follows it.
  sim.Mark();
  EXPECT_EQ(sim.Loads("*"), 0);
}

// The arranged failure is used up by one attempt: the second Initialize succeeds without SetInit
// being called again.
TEST_F(Network, AFailedInitialisationSaysWhyOnceAndTheNextOneSucceeds) {
  sim.SetInit(false, "Bad game id.");
  Advertisement::Initialize("x", false, listener);
  Frames(2);
  EXPECT_EQ(listener->Take(), Calls{"init-failed Bad game id."});
  EXPECT_FALSE(Advertisement::IsInitialized());
  Initialize();
  EXPECT_TRUE(Advertisement::IsInitialized());
}

TEST_F(Network, ALoadedPlacementIsShownOnceAndHoldsTheAppUntilItCompletes) {
  Initialize();
  Advertisement::Load("Reward", listener);
  Frames(2);
  listener->Take();
  // Unlike loads, shows answer from inside the call, so no frame is run before the record is
  // checked.
  Advertisement::Show("Reward", listener);
  EXPECT_EQ(listener->Take(), Calls{"start Reward"});
  EXPECT_EQ(pauses, std::vector<bool>{true});
  EXPECT_EQ(sim.Showing(), "Reward");
  Advertisement::Show("Reward", listener);
  EXPECT_EQ(listener->Take(), Calls{"show-failed Reward"}) << "something is on screen already";
  ASSERT_TRUE(sim.Click());
  // Skipping ends the show just as completing does, so the app must be resumed here too.
  ASSERT_TRUE(sim.Complete(adnet2::ShowCompletionState::Skipped));
  EXPECT_EQ(listener->Take(), (Calls{"click Reward", "not-completed Reward"}));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(sim.Showing());
  EXPECT_FALSE(sim.Complete(adnet2::ShowCompletionState::Completed)) << "nothing is on screen";
  Advertisement::Show("Reward", listener);
  EXPECT_EQ(listener->Take(), Calls{"not-ready Reward"}) << "a placement is shown once per load";
  // Refused attempts count as well: one shown, one while the screen was taken and one without a
  // load.
  EXPECT_EQ(sim.Shows("Reward"), 3);
}

TEST_F(Network, AnswersRunOnTheMainThreadOrOnTheWorkerAsSteered) {
  Initialize();
  // Frames last 0.02 s, so one falls short of 0.05. The third passes it at 0.06 and posts the
  // answer, and the fourth delivers it.
  sim.SetLatency(0.05);
  Advertisement::Load("A", listener);
  Frames(1);
  EXPECT_TRUE(listener->Take().empty()) << "not before its latency";
  Frames(3);
  EXPECT_EQ(listener->Take(), Calls{"loaded A"});
  sim.SetThread(adnet2::Delivery::Worker);
  Advertisement::Load("B", listener);
  Frames(4);
  EXPECT_EQ(listener->Take(), Calls{"loaded B"});
  // Entry 0 is the initialisation, 1 is A on the main thread and 2 is B on the worker.
  ASSERT_GE(listener->threads.size(), 3u);
  EXPECT_EQ(listener->threads[1], std::this_thread::get_id());
  EXPECT_NE(listener->threads.back(), std::this_thread::get_id());
}

// Covers a listener that dies during a show and one that was empty from the start.
TEST_F(Network, AListenerThatIsGoneGetsNothing) {
  Initialize();
  sim.SetThread(adnet2::Delivery::Worker);
  Advertisement::Load("A", listener);
  Advertisement::Load("B", listener);
  Frames(2);
  Advertisement::Show("A", listener);
  // The weak pointer watches without keeping the recorder alive; it expires only if the fixture
  // held the last owner.
  std::weak_ptr<Recorder> watch = listener;
  listener.reset();
  EXPECT_TRUE(watch.expired()) << "the network holds no listener";
  Advertisement::Load("A", std::weak_ptr<adnet2::LoadListener>());
  Frames(2);
  // The show must still end and resume the app with nobody left to tell.
  EXPECT_TRUE(sim.Complete(adnet2::ShowCompletionState::Completed));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(Network, TheBannerIsHiddenUntilShownAndStaysLoadedWhenHidden) {
  Initialize();
  int shown = 0, hidden = 0, loaded = 0;
  EXPECT_EQ(sim.Banner(), adnet2::BannerState::None);
  // Loading leaves the banner hidden; showing it is a separate call.
  Advertisement::Banner::Load("Banner", {[&] { ++loaded; }, [](const std::string&) { FAIL() << "no error"; }});
  Frames(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(sim.Banner(), adnet2::BannerState::Hidden);
  Advertisement::Banner::Show("Banner", {nullptr, [&] { ++shown; }, [&] { ++hidden; }});
  EXPECT_EQ(sim.Banner(), adnet2::BannerState::Visible);
  EXPECT_EQ(sim.Screen().bannerPosition, adnet2::BannerPosition::BottomCenter);
  Advertisement::Banner::Hide();
  Advertisement::Banner::Hide();
  EXPECT_EQ(sim.Banner(), adnet2::BannerState::Hidden);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1) << "hiding a hidden banner reports nothing";
  // Destroying unloads the banner, whereas a plain hide keeps it ready, so the state returns to
  // None.
  Advertisement::Banner::Hide(/*destroy=*/true);
  EXPECT_EQ(sim.Banner(), adnet2::BannerState::None);
  sim.SetFill("Banner", false);
  std::string error;
  // The loaded callback is null and only the error one is set, as this load is meant to fail.
  Advertisement::Banner::Load("Banner", {nullptr, [&](const std::string& e) { error = e; }});
  Frames(2);
  EXPECT_FALSE(error.empty());
}

// The static calls find their simulator through Current, so two alive at once would be ambiguous.
TEST(NetworkLifetime, OneSimulatorAtATimeAndNoneAfterwards) {
  {
    adnet2::Simulator first;
    EXPECT_THROW(adnet2::Simulator second, std::logic_error);
    // The failed second construction must not displace the first.
    EXPECT_EQ(adnet2::Simulator::Current(), &first);
  }
  EXPECT_EQ(adnet2::Simulator::Current(), nullptr);
  auto listener = std::make_shared<Recorder>();
  // Without a simulator both calls return quietly and the listener hears nothing, not even a
  // failure.
  Advertisement::Load("A", listener);  // goes nowhere, with a warning
  Advertisement::Show("A", listener);
  EXPECT_TRUE(listener->Take().empty());
  EXPECT_FALSE(Advertisement::IsInitialized());
}

}  // namespace
