// Loading and showing full-screen ads on the simulated network.
#include <gtest/gtest.h>

#include <atomic>

#include "adnet_phone.h"
#include "platform/engine/log.h"

namespace {

using adnet::Delivery;
using adnet::FullScreenFormat;
using adnet_test::Arrival;
using adnet_test::Phone;

// Follows full-screen ads from request to disposal on the simulated network. A load is answered
// during a later frame, on the worker or through work posted to the main thread, and the ad it
// yields can be shown once. Showing puts the ad on top of a stack of ads; the steering calls act
// on the top one, and the app is paused while that stack is not empty. Tests without a fixture
// make their own Phone, because just one simulator may exist at a time, while AdnetShow shares one
// Phone across the steps of a test.
TEST(AdnetLoad, CompletionsArriveOnTheWorkerOrThroughPostedMainThreadWork) {
  struct Case {
    Delivery delivery;
    bool onMainThread;
    int frame;  // a request made before frame 1 arrives in this frame
  };
  // With Worker, the tick of frame 1 hands the completion over and the same frame waits for it.
  // With Main, that tick posts it, and posted work runs at the start of the next frame, so it
  // arrives in frame 2.
  for (Case c : {Case{Delivery::Worker, false, 1}, Case{Delivery::Main, true, 2}}) {
    SCOPED_TRACE(std::string(adnet::Word(c.delivery)));
    Phone phone;
    phone.sim.SetThread(c.delivery);
    std::shared_ptr<adnet::FullScreenAd> ad;
    Arrival arrival;
    adnet_test::LoadFullScreen(phone, FullScreenFormat::Interstitial, "unit-i", ad, arrival);
    EXPECT_FALSE(arrival.arrived) << "a load never completes inside Load";
    // One frame more than the slower case needs, so a late arrival shows as a wrong frame number
    // instead of none at all.
    phone.Frames(3);
    ASSERT_TRUE(arrival.arrived);
    EXPECT_EQ(arrival.frame, c.frame);
    EXPECT_EQ(arrival.onMainThread, c.onMainThread);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(ad->AdUnitId(), "unit-i");
    // Each case has a new simulator, and the response number starts again at 1 with it.
    EXPECT_EQ(ad->GetResponseInfo().ToString(), "ResponseId: adnet-1, AdUnit: unit-i, Adapter: haybarrow.adnet.AdNetwork");
  }
}

TEST(AdnetLoad, LatencyCountsRealSecondsFromTheRequest) {
  struct Case {
    double latency;
    double frameSeconds;
    // Counted from the request, not from the start of the phone.
    int frame;
  };
  // For a latency of 0.05 the request is made at clock 0.02 and falls due at 0.07; the ticks at
  // 0.04 and 0.06 are too early, and the third, at 0.08, delivers it. For a latency of 1 with
  // frames of 0.25, it falls due at 1.25, the fourth tick after the request.
  for (Case c : {Case{0, 0.02, 1}, Case{0.05, 0.02, 3}, Case{0.1, 0.02, 5}, Case{1, 0.25, 4}}) {
    SCOPED_TRACE(c.latency);
    Phone phone;
    phone.sim.SetLatency(c.latency);
    phone.Frame(c.frameSeconds);  // the request is made at the clock of a tick, not at zero
    std::shared_ptr<adnet::FullScreenAd> ad;
    Arrival arrival;
    adnet_test::LoadFullScreen(phone, FullScreenFormat::Rewarded, "unit-r", ad, arrival);
    for (int i = 0; i < 10 && !arrival.arrived; ++i) phone.Frame(c.frameSeconds);
    // Takes off the frame that ran before the request. If nothing arrived in ten frames, the
    // arrival frame is still -1 and the comparison fails.
    EXPECT_EQ(arrival.frame - 1, c.frame);
  }
}

TEST(AdnetLoad, InitialisationCompletesAfterItsOwnLatencyWithTheAdapterMapInOrder) {
  Phone phone;
  EXPECT_FALSE(phone.sim.Initialized());
  phone.sim.SetInitLatency(1);
  std::vector<int> completedAt;
  std::vector<adnet::AdapterStatus> reported;
  auto record = [&](const adnet::InitializationStatus& status) {
    completedAt.push_back(phone.frame);
    reported = status.GetAdapterStatusMap();
  };
  adnet::MobileAds::Initialize(record);
  // True as soon as initialisation has been asked for, although the completion is still a second
  // away.
  EXPECT_TRUE(phone.sim.Initialized());
  phone.Frames(2, 0.25);
  adnet::MobileAds::Initialize(record);  // a later caller waits for the same initialisation
  // Steering before completion still shapes what is reported.
  phone.sim.SetAdapters({*adnet::ParseAdapter("secondary:notready:Timed out"), *adnet::ParseAdapter("own:ready")});
  phone.Frames(4, 0.25);
  // The first call was made at clock 0 and completes at 1, in frame 4. The second came at 0.5;
  // with a latency of its own it would complete at 1.5, in frame 6, which is why the frames run
  // that far.
  EXPECT_EQ(completedAt, (std::vector<int>{4, 4}));
  ASSERT_EQ(reported.size(), 2u);
  // The short names given to ParseAdapter come back as full class names, in the order they were
  // set.
  EXPECT_EQ(reported[0].className, adnet::kSecondaryAdapterClassName);
  EXPECT_EQ(reported[0].state, adnet::AdapterState::NotReady);
  EXPECT_EQ(reported[0].description, "Timed out");
  EXPECT_EQ(reported[1].className, adnet::kMainClassName);
  EXPECT_EQ(reported[1].state, adnet::AdapterState::Ready);
}

TEST(AdnetLoad, FillPlanDecidesEachRequestWhenItIsMade) {
  Phone phone;
  // Makes one request and runs the one frame it needs at zero latency. The answer is "filled", the
  // error text, or a word for an outcome that should not happen, so a mismatch explains itself.
  auto outcome = [&phone](const std::string& unit) {
    std::shared_ptr<adnet::FullScreenAd> ad;
    Arrival arrival;
    adnet_test::LoadFullScreen(phone, FullScreenFormat::AppOpen, unit, ad, arrival);
    phone.Frame();
    if (!arrival.arrived) return std::string("pending");
    if (arrival.error.empty()) return std::string(ad ? "filled" : "no ad and no error");
    // The code is the same for each refusal here, even when the steered message speaks of a
    // network error.
    EXPECT_EQ(arrival.errorCode, adnet::kErrorNoFill);
    EXPECT_FALSE(ad);
    return arrival.error;
  };

  EXPECT_EQ(outcome("a"), "filled");
  phone.sim.SetFill("b", false, "Network error");
  phone.sim.SetFill("c", false);
  EXPECT_EQ(outcome("a"), "filled");
  EXPECT_EQ(outcome("b"), "Network error");
  // The text used when a unit is set to fail without a message.
  EXPECT_EQ(outcome("c"), "No fill.");

  phone.sim.SetFill("*", false, "All out");
  EXPECT_EQ(outcome("a"), "All out");
  EXPECT_EQ(outcome("b"), "All out") << "'*' replaces what was set per unit";
  phone.sim.SetFill("*", true);
  // The unit had its own refusal and then the general one, and a single '*' clears both.
  EXPECT_EQ(outcome("b"), "filled");

  // A request already made keeps the answer it was given.
  std::shared_ptr<adnet::FullScreenAd> early;
  Arrival arrival;
  adnet_test::LoadFullScreen(phone, FullScreenFormat::Interstitial, "a", early, arrival);
  // Changed between the request and the frame that delivers it, the only gap in which the plan
  // could still affect this load.
  phone.sim.SetFill("a", false, "Too late");
  phone.Frame();
  EXPECT_TRUE(arrival.error.empty());
  EXPECT_TRUE(early);
}

TEST(AdnetLoad, RequestsAreCountedPerUnitSinceTheMark) {
  Phone phone;
  std::shared_ptr<adnet::FullScreenAd> ad;
  Arrival arrival;
  adnet_test::LoadFullScreen(phone, FullScreenFormat::Interstitial, "a", ad, arrival);
  phone.Frame();
  phone.sim.Mark();
  // The three loads overwrite the same ad and arrival, which does not matter because just the
  // counts are checked.
  adnet_test::LoadFullScreen(phone, FullScreenFormat::Interstitial, "a", ad, arrival);
  adnet_test::LoadFullScreen(phone, FullScreenFormat::Rewarded, "b", ad, arrival);
  adnet_test::LoadFullScreen(phone, FullScreenFormat::Rewarded, "b", ad, arrival);
  phone.Frame();
  // The load before the mark is left out, otherwise this would be 2. The '*' below adds up the
  // units: 1 + 2 = 3.
  EXPECT_EQ(phone.sim.Requests("a"), 1);
  EXPECT_EQ(phone.sim.Requests("b"), 2);
  EXPECT_EQ(phone.sim.Requests("*"), 3);
  EXPECT_EQ(phone.sim.Requests("c"), 0);
}

// Keeps one Phone for the whole test, so ads loaded one after another share a screen, a pause
// record and counts.
class AdnetShow : public testing::Test {
 protected:
  std::shared_ptr<adnet::FullScreenAd> Loaded(FullScreenFormat format, const std::string& unit = "unit") {
    std::shared_ptr<adnet::FullScreenAd> ad;
    Arrival arrival;
    adnet_test::LoadFullScreen(phone, format, unit, ad, arrival);
    phone.Frame();
    // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(ad);
    return ad;
  }
  Phone phone;
};

TEST_F(AdnetShow, ShowingSendsTheAppToTheBackgroundAndClosingOrFailingBringsItBack) {
  struct Case {
    FullScreenFormat format;
    bool failInstead;
    const char* lastEvent;
  };
  const Case cases[] = {
      {FullScreenFormat::Interstitial, false, "closed"},
      {FullScreenFormat::Rewarded, false, "closed"},
      {FullScreenFormat::RewardedInterstitial, true, "failed:Renderer crashed"},
      {FullScreenFormat::AppOpen, true, "failed:Renderer crashed"},
      {FullScreenFormat::AppOpen, false, "closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adnet::Word(c.format)) + (c.failInstead ? " fail-show" : " close"));
    phone.pauses.clear();
    // The cases reuse one phone and one unit, so the pause record and the counts start afresh for
    // each; without this the show count would grow with each case.
    phone.sim.Mark();
    auto ad = Loaded(c.format);
    std::vector<std::string> events;
    std::vector<bool> onMain;
    adnet_test::Record(*ad, events);
    // Added beside the handler from Record, so both run. The flags also tell how often the ad
    // opened: a single true means once, on the main thread.
    ad->OnAdFullScreenContentOpened += [&] { onMain.push_back(std::this_thread::get_id() == phone.mainThread); };

    // Writes the pauses into the ad's own event list, which makes their order against the ad's
    // events part of the comparison.
    phone.trace = &events;  // the game's resume handler must see the ad already closed

    adnet_test::Show(ad);
    // No frame has run since Show, so opening, impression and pause all happen inside the call.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paused"}));
    EXPECT_EQ(phone.sim.Showing(), c.format);
    EXPECT_EQ(phone.sim.Shown("unit"), 1);
    EXPECT_FALSE(ad->CanShowAd()) << "an ad is shown once";

    adnet::Result result = c.failInstead ? phone.sim.FailShow("Renderer crashed") : phone.sim.Close();
    EXPECT_TRUE(result) << result.message;
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paused", c.lastEvent, "resumed"}));
    EXPECT_EQ(phone.sim.Showing(), FullScreenFormat::None);
    EXPECT_EQ(onMain, std::vector<bool>{true});
    // The list ends with this round of the loop, so the phone must not keep pointing at it.
    phone.trace = nullptr;
  }
}

TEST_F(AdnetShow, UserEventsReachTheAdOnTopOfTheScreen) {
  auto rewarded = Loaded(FullScreenFormat::Rewarded, "r");
  auto appOpen = Loaded(FullScreenFormat::AppOpen, "o");
  std::vector<std::string> rewardedEvents, appOpenEvents;
  adnet_test::Record(*rewarded, rewardedEvents);
  adnet_test::Record(*appOpen, appOpenEvents);
  int rewards = 0;
  // The rewarded ad goes below and the app-open ad on top, so the steering that follows must reach
  // the second until it closes.
  adnet_test::Show(rewarded, &rewards);
  adnet_test::Show(appOpen);  // e.g. a resume while the rewarded ad plays
  EXPECT_EQ(phone.sim.Showing(), FullScreenFormat::AppOpen);
  EXPECT_TRUE(phone.sim.Click());
  EXPECT_TRUE(phone.sim.Paid(1250, "EUR"));
  EXPECT_FALSE(phone.sim.EarnReward()) << "an app-open ad has no reward";
  EXPECT_TRUE(phone.sim.Close());
  EXPECT_EQ(appOpenEvents,
            (std::vector<std::string>{"opened", "impression", "clicked", "paid:1250 EUR", "closed"}));
  // A single entry means that the second show did not pause again and that closing the upper ad
  // did not resume.
  EXPECT_EQ(phone.pauses, std::vector<bool>{true}) << "the app stays away while an ad is still on screen";

  EXPECT_EQ(phone.sim.Showing(), FullScreenFormat::Rewarded);
  EXPECT_TRUE(phone.sim.Impression());
  EXPECT_TRUE(phone.sim.EarnReward());
  EXPECT_EQ(rewards, 1);
  adnet::Result again = phone.sim.EarnReward();
  EXPECT_FALSE(again);
  EXPECT_EQ(rewards, 1) << "a reward is earned once per show";
  EXPECT_TRUE(phone.sim.Close());
  // The second impression is the steered one. Earning a reward leaves no word here, because Record
  // does not listen for it; the counter does.
  EXPECT_EQ(rewardedEvents, (std::vector<std::string>{"opened", "impression", "impression", "closed"}));
  EXPECT_EQ(phone.pauses, (std::vector<bool>{true, false}));
}

TEST_F(AdnetShow, TheScreenTellsTheAdOnTopItsUnitAndItsReward) {
  // Asks the simulator anew at each call, so the checks see the state after the latest step and
  // not a stored copy.
  auto screen = [this] { return phone.sim.Screen().fullScreen; };
  EXPECT_FALSE(screen());
  auto first = Loaded(FullScreenFormat::RewardedInterstitial, "ri");
  // A second ad of the same unit, kept for the end of the test, where just the response id can
  // tell the two apart.
  auto second = Loaded(FullScreenFormat::RewardedInterstitial, "ri");
  auto appOpen = Loaded(FullScreenFormat::AppOpen, "o");
  EXPECT_FALSE(screen()) << "loaded is not on screen";

  adnet_test::Show(first);
  ASSERT_TRUE(screen());
  EXPECT_EQ(screen()->format, FullScreenFormat::RewardedInterstitial);
  EXPECT_EQ(screen()->unit, "ri");
  EXPECT_EQ(screen()->responseId, first->GetResponseInfo().responseId);
  EXPECT_TRUE(screen()->rewarded);
  EXPECT_FALSE(screen()->rewardEarned);

  adnet_test::Show(appOpen);
  ASSERT_TRUE(screen());
  EXPECT_EQ(screen()->format, FullScreenFormat::AppOpen);
  EXPECT_EQ(screen()->unit, "o");
  EXPECT_FALSE(screen()->rewarded);
  EXPECT_FALSE(screen()->rewardEarned);
  ASSERT_TRUE(phone.sim.Close());

  // Closing the app-open ad put the first ad back on top, so the reward goes to that one.
  ASSERT_TRUE(phone.sim.EarnReward());
  ASSERT_TRUE(screen());
  EXPECT_EQ(screen()->format, FullScreenFormat::RewardedInterstitial) << "the ad underneath is on top again";
  EXPECT_TRUE(screen()->rewardEarned);
  ASSERT_TRUE(phone.sim.Close());

  // The next ad of the same unit is another ad, with its reward still to earn.
  adnet_test::Show(second);
  ASSERT_TRUE(screen());
  EXPECT_EQ(screen()->unit, "ri");
  EXPECT_NE(screen()->responseId, first->GetResponseInfo().responseId);
  EXPECT_FALSE(screen()->rewardEarned);
  second->Destroy();
  EXPECT_FALSE(screen());
}

TEST_F(AdnetShow, SteeringWithNothingOnScreenFails) {
  auto ad = Loaded(FullScreenFormat::Interstitial);
  adnet_test::Show(ad);
  // Shown and closed first, so the commands below are refused even though the ad object still
  // exists.
  ASSERT_TRUE(phone.sim.Close());
  const std::pair<const char*, std::function<adnet::Result()>> commands[] = {
      {"impression", [&] { return phone.sim.Impression(); }},
      {"click", [&] { return phone.sim.Click(); }},
      {"close", [&] { return phone.sim.Close(); }},
      {"reward", [&] { return phone.sim.EarnReward(); }},
      {"fail-show", [&] { return phone.sim.FailShow("x"); }},
      {"paid", [&] { return phone.sim.Paid(1, "USD"); }},
  };
  for (const auto& [word, command] : commands) {
    SCOPED_TRACE(word);
    adnet::Result result = command();
    EXPECT_FALSE(result);
    EXPECT_FALSE(result.message.empty());
  }
  // These two entries come from the show and close above; the refused commands added none.
  EXPECT_EQ(phone.pauses, (std::vector<bool>{true, false}));
}

TEST_F(AdnetShow, ShowingAnAdAgainFailsOnTheNextFrameWithoutLeavingTheGame) {
  auto ad = Loaded(FullScreenFormat::Interstitial);
  std::vector<std::string> events;
  adnet_test::Record(*ad, events);
  adnet_test::Show(ad);
  ASSERT_TRUE(phone.sim.Close());
  // Drops what the first, successful show recorded, so the checks below see the second one alone.
  events.clear();
  phone.pauses.clear();

  adnet_test::Show(ad);
  EXPECT_TRUE(events.empty()) << "the failure is not raised from inside Show";
  phone.Frame();
  EXPECT_EQ(events, std::vector<std::string>{"failed:The ad has already been shown."});
  EXPECT_TRUE(phone.pauses.empty());
  EXPECT_EQ(phone.sim.Showing(), FullScreenFormat::None);
  // The refused show is not counted.
  EXPECT_EQ(phone.sim.Shown("unit"), 1);
}

TEST_F(AdnetShow, DestroyedAdsAreCountedStaySilentAndLeaveTheScreen) {
  phone.sim.Mark();
  auto waiting = Loaded(FullScreenFormat::Interstitial, "i");
  auto shown = Loaded(FullScreenFormat::Rewarded, "r");
  std::vector<std::string> events;
  adnet_test::Record(*shown, events);

  waiting->Destroy();
  waiting->Destroy();
  EXPECT_FALSE(waiting->CanShowAd());
  adnet_test::Show(waiting);
  phone.Frame();
  EXPECT_EQ(phone.sim.Showing(), FullScreenFormat::None) << "a destroyed ad does not show";

  adnet_test::Show(shown);
  // Destroying an ad on screen brings the app back like a close does, but raises no closed event,
  // as the list below shows.
  shown->Destroy();
  EXPECT_EQ(phone.sim.Showing(), FullScreenFormat::None);
  EXPECT_EQ(phone.pauses, (std::vector<bool>{true, false}));
  EXPECT_FALSE(phone.sim.Close());
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression"}));

  EXPECT_EQ(phone.sim.Destroyed("i"), 1) << "destroying twice counts once";
  EXPECT_EQ(phone.sim.Destroyed("r"), 1);
  EXPECT_EQ(phone.sim.Destroyed("*"), 2);
  phone.sim.Mark();
  EXPECT_EQ(phone.sim.Destroyed("*"), 0);
  EXPECT_EQ(phone.sim.Shown("*"), 0);
}

TEST(AdnetLifetime, WithoutASimulatorLoadsGoNowhereAndSaySo) {
  // Remembers how far the log has come, so that lines from earlier tests are not counted.
  size_t mark = engine::Log::Count();
  bool called = false;
  adnet::InterstitialAd::Load("unit", {}, [&](auto, auto) { called = true; });
  EXPECT_FALSE(called);
  auto lines = engine::Log::Since(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(adnet::Simulator::Current(), nullptr);
}

TEST(AdnetLifetime, OnlyOneSimulatorRunsAndItsEndDropsUndeliveredWork) {
  std::shared_ptr<adnet::FullScreenAd> ad;
  // Atomic because the loads complete on the worker while this thread holds the same counter.
  std::atomic<int> completions{0};
  {
    Phone phone;
    EXPECT_EQ(adnet::Simulator::Current(), &phone.sim);
    EXPECT_THROW(adnet::Simulator second, std::logic_error);
    phone.sim.SetLatency(5);
    adnet::InterstitialAd::Load("late", {}, [&](auto, auto) { ++completions; });
    // Latency is fixed when a request is made: the first load keeps its 5 seconds, and the second
    // arrives in the one frame that runs.
    phone.sim.SetLatency(0);
    adnet::InterstitialAd::Load("now", {}, [&](std::shared_ptr<adnet::InterstitialAd> loaded, auto) {
      ad = loaded;
      ++completions;
    });
    phone.Frame();
    EXPECT_EQ(completions, 1);
  }
  EXPECT_EQ(completions, 1) << "the pending load never completes";
  ASSERT_TRUE(ad);
  // The pointer keeps the ad object alive past the end of the phone, but the ad has no simulator
  // left to show it.
  EXPECT_FALSE(ad->CanShowAd()) << "an ad outliving its network cannot show";
  adnet_test::Phone next;  // a new simulator can start once the old one is gone
  EXPECT_EQ(adnet::Simulator::Current(), &next.sim);
}

}  // namespace
