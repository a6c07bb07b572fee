// The simulator's worker thread against game code that calls back into the SDK from any thread.
// These cases are meant for the ThreadSanitizer build as much as for their expectations.
#include <gtest/gtest.h>

#include <atomic>

#include "adnet_phone.h"

namespace {

using adnet_test::Phone;

// A tiered waterfall run from the worker thread: each no-fill asks for the next tier from
// inside the completion, as a mediation layer does.
TEST(AdnetThreads, CompletionsMayRequestAgainFromTheWorker) {
  Phone phone;
  phone.sim.SetFill("high", false);
  phone.sim.SetFill("medium", false);
  const std::vector<std::string> tiers = {"high", "medium", "low"};
  std::mutex mutex;
  std::vector<std::string> answered;
  std::shared_ptr<adnet::InterstitialAd> loaded;
  std::function<void(size_t)> request = [&](size_t tier) {
    adnet::InterstitialAd::Load(tiers[tier], {}, [&, tier](std::shared_ptr<adnet::InterstitialAd> ad, auto error) {
      std::lock_guard lock(mutex);
      answered.push_back(tiers[tier] + (error ? " no fill" : " filled"));
      if (error && tier + 1 < tiers.size()) request(tier + 1);
      if (ad) loaded = ad;
    });
  };
  request(0);
  phone.Frames(5);
  EXPECT_EQ(answered, (std::vector<std::string>{"high no fill", "medium no fill", "low filled"}));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->CanShowAd());
  EXPECT_EQ(phone.sim.Requests("*"), 3);
}

// What `settle` waits for: a load counts from its request until its completion has run.
TEST(AdnetThreads, ALoadIsInFlightUntilItsCompletionHasRun) {
  Phone phone;
  phone.sim.SetLatency(0.1);
  EXPECT_EQ(phone.sim.InFlight(), 0u);
  std::atomic<size_t> seenFromCompletion{0};
  adnet::InterstitialAd::Load("a", {}, [&](std::shared_ptr<adnet::InterstitialAd>, auto) {
    seenFromCompletion = phone.sim.InFlight();  // on the worker, while it runs
  });
  EXPECT_EQ(phone.sim.InFlight(), 1u);
  phone.Frames(3);
  EXPECT_EQ(phone.sim.InFlight(), 1u) << "due only after 0.1 s";
  phone.Frames(3);
  EXPECT_EQ(seenFromCompletion, 1u) << "the running completion itself";
  EXPECT_EQ(phone.sim.InFlight(), 0u);
}

TEST(AdnetThreads, GameThreadsLoadAndQueryWhileTheMainThreadRunsFrames) {
  Phone phone;
  phone.sim.SetFill("b", false);
  constexpr int kLoadsPerThread = 100;
  std::atomic<int> completed{0};
  std::atomic<int> showable{0};
  std::mutex mutex;
  std::vector<std::shared_ptr<adnet::FullScreenAd>> ads;
  auto loader = [&](const std::string& unit) {
    for (int i = 0; i < kLoadsPerThread; ++i) {
      adnet::RewardedAd::Load(unit, {}, [&](std::shared_ptr<adnet::RewardedAd> ad, auto) {
        if (ad) {
          ad->OnAdClicked += [] {};  // subscribing from the worker
          if (ad->CanShowAd()) ++showable;
          std::lock_guard lock(mutex);
          ads.push_back(ad);
        }
        ++completed;
      });
      auto view = adnet::BannerView::Create(unit, adnet::AdSize::Banner(), adnet::AdPosition::Top);
      view->LoadAd({});
      view->Hide();
    }
  };
  std::thread a(loader, "a"), b(loader, "b");
  // Frames go on while the game threads request; bounded, in case completions were lost.
  for (int frame = 0; frame < 10000 && completed < 2 * kLoadsPerThread; ++frame) {
    phone.Frame();
    EXPECT_EQ(phone.sim.Showing(), adnet::FullScreenFormat::None);
    phone.sim.Banner("a", adnet::AdSize::Kind::Standard);
  }
  a.join();
  b.join();
  phone.Frames(2);
  EXPECT_EQ(completed, 2 * kLoadsPerThread);
  EXPECT_EQ(showable, kLoadsPerThread);
  EXPECT_EQ(phone.sim.Requests("a"), 2 * kLoadsPerThread);
  EXPECT_EQ(phone.sim.Requests("*"), 4 * kLoadsPerThread);

  std::lock_guard lock(mutex);
  ASSERT_FALSE(ads.empty());
  adnet_test::Show(ads.front());
  EXPECT_EQ(phone.sim.Showing(), adnet::FullScreenFormat::Rewarded);
  EXPECT_TRUE(phone.sim.Close());
}

TEST(AdnetThreads, EndingTheSimulatorWaitsForTheCompletionThatIsRunning) {
  std::atomic<bool> running{false}, leaving{false}, finished{false};
  {
    Phone phone;
    adnet::InterstitialAd::Load("slow", {}, [&](auto, auto) {
      running = true;
      while (!leaving) std::this_thread::yield();
      for (int i = 0; i < 1000; ++i) std::this_thread::yield();  // still busy while the simulator ends
      finished = true;
    });
    phone.sim.Tick(1);  // hands the completion to the worker
    while (!running) std::this_thread::yield();
    leaving = true;
  }
  EXPECT_TRUE(finished) << "the simulator ended under a completion that was still running";
}

}  // namespace
