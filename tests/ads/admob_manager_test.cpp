// The ad manager against the simulated SDK inside a real engine: reward delivery, the tier
// hand-off events, completions that arrive on the SDK's worker thread, and the ad inspector.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/GameTypes.h"
#include "game/ads/AdInspector.h"
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/Constantss.h"
#include "game/ads/mediation/HandOffEvent.h"
#include "platform/adnet/engine_link.h"
#include "platform/analytics_sdk/engine_link.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

// --- the hand-off events ---

struct Counter {
  int calls = 0;
  void Bump() { ++calls; }
};

TEST(HandOffEvent, AddsEveryEntryAndRemovesOnlyTheLastEqualOne) {
  Counter a, b;
  HandOffEvent<Counter> event;
  const BoundOperation<Counter> onA{&a, &Counter::Bump}, onB{&b, &Counter::Bump};

  event.Raise();  // no entries: nothing
  event += onA;
  event += onB;
  event += onA;  // an equal entry is added again
  event.Raise();
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(b.calls, 1);

  event -= onA;  // the last A goes; the first stays
  event -= BoundOperation<Counter>{&b, nullptr};  // same target, other operation: not equal, nothing
  ASSERT_EQ(event.Count(), 2u);
  event.Raise();
  EXPECT_EQ(a.calls, 3);
  EXPECT_EQ(b.calls, 2);

  event -= onA;
  event -= onA;  // none left: nothing
  event.RemoveTarget(&b);
  EXPECT_EQ(event.Count(), 0u);
}

TEST(HandOffEvent, SubscribingFromManyThreadsLosesNoChange) {
  Counter target;
  HandOffEvent<Counter> event;
  const BoundOperation<Counter> entry{&target, &Counter::Bump};
  constexpr int kThreads = 8, kRounds = 500;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      for (int r = 0; r < kRounds; ++r) {
        event += entry;
        event += entry;
        event -= entry;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(event.Count(), size_t(kThreads * kRounds));
}

// --- the manager in the start scene ---

class Manager : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    RegisterGameTypes(engine::Registry::Get());
  }
  void SetUp() override {
    ResetClassWideState();
    data_ = std::filesystem::path(HB_ADS_TEST_TMP) /
            ("manager-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(data_);
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    link_ = std::make_unique<adnet::EngineLink>(*eng_, /*headless=*/true);
    analytics_ = std::make_unique<analytics_sdk::EngineLink>(*eng_, /*headless=*/true);  // the start scene sets up analytics
    logStart_ = engine::Log::Count();
    ASSERT_TRUE(eng_->LoadSceneNow(0));
    Frames(10);
    ASSERT_NE(AdmobAdsManager::Instance, nullptr);
    ASSERT_TRUE(AdmobAdsManager::Instance->isAdmobInitialized);
  }
  void TearDown() override {
    EXPECT_EQ(LinesContaining("ran off the main thread"), 0);
    link_.reset();  // the SDK's worker stops before the engine goes
    analytics_.reset();
    eng_.reset();
    std::filesystem::remove_all(data_);
  }

  // The class-wide state as at program start: each test is a fresh run.
  static void ResetClassWideState() {
    for (AdLoadingStatus* s : {&MediationHandler::iAdStatus, &MediationHandler::smallBannerStatus,
                               &MediationHandler::smallAdaptiveBannerStatus, &MediationHandler::mediumBannerStatus,
                               &MediationHandler::rAdStatus, &MediationHandler::riAdStatus,
                               &MediationHandler::aoAdStatus})
      *s = AdLoadingStatus::NotLoaded;
    AdmobAdsManager::isSmallBannerLoaded = AdmobAdsManager::isMediumBannerLoaded = false;
    AdmobAdsManager::NotifyReward = nullptr;
    Constantss::adsRemoteConfigStatus = "1";
    Constantss::isAdPlaying = false;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng_->RunFrame(0.02);
  }
  adnet::Simulator& sim() { return link_->simulator(); }
  AdmobAdsManager& manager() { return *AdmobAdsManager::Instance; }
  int LinesContaining(const std::string& text) const {
    int n = 0;
    for (const auto& line : engine::Log::Since(logStart_)) n += line.text.find(text) != std::string::npos;
    return n;
  }

  std::filesystem::path data_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<adnet::EngineLink> link_;
  std::unique_ptr<analytics_sdk::EngineLink> analytics_;
  size_t logStart_ = 0;
};

TEST_F(Manager, OnlyTheLastCallbackOfTwoShowCallsIsGivenTheRewardOnce) {
  std::vector<std::string> rewards;
  manager().ShowRewardedVideo([&] { rewards.push_back("first"); });
  ASSERT_EQ(sim().Showing(), adnet::FullScreenFormat::Rewarded);
  manager().ShowRewardedVideo([&] { rewards.push_back("second"); });  // the ad is on screen: not shown again
  ASSERT_TRUE(sim().EarnReward());
  EXPECT_FALSE(sim().EarnReward()) << "an ad gives its reward once";
  ASSERT_TRUE(sim().Close());
  EXPECT_EQ(rewards, std::vector<std::string>{"second"});
  EXPECT_EQ(LinesContaining("GG >> give reward to user after watching rAd_H_Ecpm"), 1);
}

TEST_F(Manager, ARewardArrivingAfterItsTierStoppedBeingCurrentGivesNothing) {
  int rewards = 0;
  manager().ShowRewardedVideo([&] { ++rewards; });
  ASSERT_EQ(sim().Showing(), adnet::FullScreenFormat::Rewarded);
  AdmobAdsManager::RewardVideo_High_ECPM = false;
  AdmobAdsManager::RewardVideo_Medium_Ecpm = true;
  ASSERT_TRUE(sim().EarnReward());
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(LinesContaining("Rewarded Granted"), 1);
  EXPECT_EQ(LinesContaining("GG >> give reward to user"), 0);
  EXPECT_TRUE(AdmobAdsManager::RewardVideo_Medium_Ecpm) << "no reset without a reward";
}

TEST_F(Manager, ARewardCallbackMayShowTheNextAdFromInsideTheReward) {
  int rewards = 0;
  manager().ShowRewardedVideo([&] {
    ++rewards;
    manager().ShowRewardedVideo(nullptr);  // replaces the callback that is running
  });
  ASSERT_TRUE(sim().EarnReward());
  EXPECT_EQ(rewards, 1);
  ASSERT_TRUE(sim().Close());
}

TEST_F(Manager, ARewardedAdShownAndClosedIsAskedForAgainSoTheNextButtonFindsOneReady) {
  manager().ShowRewardedVideo(nullptr);
  sim().Mark();
  ASSERT_TRUE(sim().Close());
  EXPECT_EQ(sim().Requests(manager().ADMOB_ID.ADMOB_REWARDED_AD_ID_High_ECPM), 1);
  Frames(3);
  EXPECT_TRUE(manager().IsRewardedAdReady());
}

// Every completion of a waterfall and every ad event, with the SDK's worker delivering loads a
// few frames apart; TSan watches the state they touch, the fixture the thread check's lines.
TEST_F(Manager, CompletionsOnTheWorkerThreadAreHandledOnTheMainThread) {
  sim().SetThread(adnet::Delivery::Worker);
  sim().SetLatency(0.05);
  sim().SetFill(manager().ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, false);
  sim().SetFill(manager().ADMOB_ID.ADMOB_BANNER_AD_ID_HIGH__ECPM, false);
  sim().SetFill(manager().ADMOB_ID.ADMOB_APPOPEN_AD_ID_HIGH_ECPM, false);
  ASSERT_TRUE(eng_->LoadSceneNow(0));  // a second manager becomes Instance and starts its own waterfalls
  Frames(30);
  AdmobAdsManager& second = manager();
  EXPECT_TRUE(AdmobAdsManager::Interstitial_Medium);
  EXPECT_TRUE(AdmobAdsManager::SmallAdaptiveBanner_Medium_Ecpm);
  EXPECT_TRUE(second.appopenMediumECPMLoaded);

  second.ShowInterstitial();
  ASSERT_TRUE(sim().Close());
  second.ShowRewardedVideo([] {});
  ASSERT_TRUE(sim().EarnReward());
  ASSERT_TRUE(sim().Close());
  Frames(10);
  EXPECT_EQ(AdmobAdsManager::iAdStatus, AdLoadingStatus::Loaded);
}

TEST_F(Manager, CompletionsForAManagerThatIsGoneAreDropped) {
  sim().SetLatency(0.1);
  manager().ShowInterstitial();
  ASSERT_TRUE(sim().Close());  // the close asks for the next interstitial
  eng_->Destroy(manager().gameObject());
  Frames(1);
  EXPECT_EQ(AdmobAdsManager::Instance, nullptr);
  const size_t before = engine::Log::Count();
  Frames(20);
  for (const auto& line : engine::Log::Since(before)) EXPECT_EQ(line.text.find("GG >> "), std::string::npos) << line.text;
}


// --- the ad inspector over the running manager ---

const ui::SheetRow* FindRow(const ui::Sheet& sheet, const std::string& section, const std::string& label) {
  for (const auto& s : sheet.sections)
    if (s.title == section)
      for (const auto& row : s.rows)
        if (row.label == label) return &row;
  return nullptr;
}

TEST_F(Manager, TheInspectorsButtonsWriteTheUnitsFillSettingAndTheNextWalkShowsIt) {
  const std::string high = manager().ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
  ui::Sheet sheet = AdInspector::Build();
  const ui::SheetRow* row = FindRow(sheet, "Interstitial", "High");
  ASSERT_TRUE(row && row->button);
  EXPECT_EQ(row->button->label, "no fill");
  row->button->press();
  EXPECT_EQ(sim().UnitFill(high), "off \"No fill.\"");

  // The shown ad's close walks again from High, which finds no fill now: the Medium tier is current.
  manager().ShowInterstitial();
  ASSERT_TRUE(sim().Close());
  Frames(10);
  sheet = AdInspector::Build();
  EXPECT_EQ(FindRow(sheet, "Interstitial", "tier")->value, "Medium");
  EXPECT_EQ(FindRow(sheet, "Interstitial", "  High last")->value.rfind("no fill \"No fill.\" at ", 0), 0u);
  EXPECT_TRUE(FindRow(sheet, "Interstitial", "  High last")->warning);
  EXPECT_EQ(FindRow(sheet, "Interstitial", "  High loads")->value, "2 requested, 1 filled, 1 no fill, 1 shown");

  ASSERT_EQ(FindRow(sheet, "Interstitial", "High")->button->label, "clear");
  FindRow(sheet, "Interstitial", "High")->button->press();
  EXPECT_EQ(sim().UnitFill(high), std::nullopt);
  sheet = AdInspector::Build();
  EXPECT_EQ(FindRow(sheet, "Interstitial", "  High fill"), nullptr);
}

TEST_F(Manager, TheInspectorSaysWhatIsMissingInsteadOfReadingIt) {
  // No ad manager (a level opened on its own) and no network: the sheet says so, nothing is read.
  AdmobAdsManager* kept = AdmobAdsManager::Instance;
  AdmobAdsManager::Instance = nullptr;
  const ui::Sheet withoutManager = AdInspector::Build();
  AdmobAdsManager::Instance = kept;
  const ui::SheetRow* state = FindRow(withoutManager, "Ad manager", "state");
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->warning);
  EXPECT_EQ(FindRow(withoutManager, "Interstitial", "tier"), nullptr);

  link_.reset();
  const ui::Sheet withoutNetwork = AdInspector::Build();
  EXPECT_NE(withoutNetwork.title.find("no ad network"), std::string::npos);
  EXPECT_EQ(FindRow(withoutNetwork, "Consent", "network")->value, "not running");
  EXPECT_FALSE(FindRow(withoutNetwork, "Interstitial", "High")->button) << "no button without a network to set";
  EXPECT_FALSE(AdInspector::ForceNoFill(manager().ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM));
  link_ = std::make_unique<adnet::EngineLink>(*eng_, /*headless=*/true);
}

}  // namespace
