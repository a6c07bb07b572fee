// The direct ad controller against both simulated networks: rewards through the main menu,
// answers from worker threads, answers for a controller that is gone, and the coin toss of
// LevelPause.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "game/ads/direct/AdsScript.h"
#include "game/ads/direct/AdsScriptLink.h"
#include "game/menus/MianMenu.h"
#include "game/shell/Keys.h"
#include "platform/adnet/engine_link.h"
#include "platform/adnet2/engine_link.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

// Loads the first game scene against two headless ad simulators and checks what the ad controller
// shows, requests and grants. The fixture builds the engine, then both links, and runs three
// frames so that a test body starts with an interstitial of the second network loaded. A test
// calls the controller or the menu, steers a simulator with Mark, EarnReward, Close or Complete,
// and reads preferences, log lines or counters. Answers, starts and destructions take frames to
// come through, so the number of frames between two steps matters. The controller is reached
// through its static instance, which changes on a scene load and is null after destruction.
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";

class Direct : public ::testing::Test {
 protected:
  // The registry is shared by the process, so registering once per suite is enough for the scenes
  // that the tests load.
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    RegisterGameTypes(engine::Registry::Get());
  }
  // The directory bears the test's name, so preferences saved by one test cannot reach another. It
  // is removed first because a run that was cut short leaves its files behind. The links take the
  // engine by reference and so come after it, and the log position is taken before the scene
  // loads, so start-up lines count too.
  void SetUp() override {
    data_ = std::filesystem::path(HB_ADS_TEST_TMP) /
            ("direct-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(data_);
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    link_ = std::make_unique<adnet::EngineLink>(*eng_, /*headless=*/true);
    link2_ = std::make_unique<adnet2::EngineLink>(*eng_, /*headless=*/true);
    logStart_ = engine::Log::Count();
    ASSERT_TRUE(eng_->LoadSceneNow(0));
    Frames(3);
    // A fatal failure in SetUp makes gtest skip the test body, so the bodies may dereference the
    // instance without checking it again.
    ASSERT_NE(AdsScript::instance, nullptr);
    ASSERT_TRUE(ads().Orvo_Inter_Loaded);
  }
  void TearDown() override {
    link2_.reset();  // the SDKs' workers stop before the engine goes
    link_.reset();
    eng_.reset();
    std::filesystem::remove_all(data_);
  }

  // One frame is 0.02 s, so a latency of 0.04 takes two frames and one of 0.1 takes five.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng_->RunFrame(0.02);
  }
  // Follows the static at the moment of the call: after a second scene load it gives the new
  // controller, and after destruction it must not be called.
  AdsScript& ads() { return *AdsScript::instance; }
  adnet::Simulator& sim() { return link_->simulator(); }
  adnet2::Simulator& sim2() { return link2_->simulator(); }
  // Counts whole-line matches since set-up; a line that merely contains the text does not count.
  int Lines(const std::string& text) const {
    int n = 0;
    for (const auto& line : engine::Log::Since(logStart_)) n += line.text == text;
    return n;
  }
  // Looks at both networks because the caller cannot know which one the coin chose. A failed
  // ASSERT here leaves this helper but not the test that called it.
  void CloseWhateverIsOnScreen() {
    if (sim().Showing() != adnet::FullScreenFormat::None) {
      ASSERT_TRUE(sim().Close());
    }
    if (sim2().Showing()) {
      ASSERT_TRUE(sim2().Complete(adnet2::ShowCompletionState::Completed));
    }
  }
  MianMenu* OpenMenu() {
    engine::GameObject* object = eng_->CreateObject("MenuController");
    MianMenu* menu = object->AddComponent<MianMenu>();
    // The tests expect MianMenu::ins to be set after this frame.
    Frames(1);
    return menu;
  }

  std::filesystem::path data_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<adnet::EngineLink> link_;
  std::unique_ptr<adnet2::EngineLink> link2_;
  size_t logStart_ = 0;
};

TEST_F(Direct, TheRewardGoesToTheMenuByTheNumberReadWhenItArrives) {
  struct Case {
    int shownWith;
    int numberAtReward;  // a later ShowRewardedVideo while the ad is up
    int coins, wheel3, flag4;
  };
  // Number 0 adds 500 coins to the 100 set below, 1 unlocks the wheel, 2 the flag, and 7 grants
  // nothing. In {0, 2} the second call replaces the 0 while the ad is up, so the flag opens and
  // the coins stay at 100.
  const Case cases[] = {
      {0, 0, 600, 0, 0}, {1, 1, 100, 1, 0}, {2, 2, 100, 0, 1}, {7, 7, 100, 0, 0}, {0, 2, 100, 0, 1}, {2, 0, 600, 0, 0},
  };
  MianMenu* menu = OpenMenu();
  ASSERT_EQ(MianMenu::ins, menu);
  for (const Case& c : cases) {
    SCOPED_TRACE("shown with " + std::to_string(c.shownWith) + ", " + std::to_string(c.numberAtReward) + " at reward");
    // Grants are stored in the preferences, so they are put back before the next case; otherwise
    // an unlocked wheel would carry over.
    eng_->prefs().SetInt(Keys::TotalCoins, 100);
    eng_->prefs().SetInt(Keys::Wheel(3), 0);
    eng_->prefs().SetInt(Keys::Flag(4), 0);
    menu->Change_Wheel(3);  // the garage shows a locked wheel and a locked flag
    menu->Change_Flag(4);
    // The counters restart here, which keeps the set-up's own request and those of earlier cases
    // out of the two counts of 1 below.
    sim().Mark();
    ads().ShowRewardedVideo(c.shownWith);
    ASSERT_EQ(sim().Showing(), adnet::FullScreenFormat::Rewarded);
    ads().ShowRewardedVideo(c.numberAtReward);
    EXPECT_EQ(sim().Shown(kTestRewarded), 1) << "one rewarded ad on screen";
    ASSERT_TRUE(sim().EarnReward());
    ASSERT_TRUE(sim().Close());
    EXPECT_EQ(eng_->prefs().GetInt(Keys::TotalCoins), c.coins);
    EXPECT_EQ(eng_->prefs().GetInt(Keys::Wheel(3)), c.wheel3);
    EXPECT_EQ(eng_->prefs().GetInt(Keys::Flag(4)), c.flag4);
    EXPECT_EQ(sim().Requests(kTestRewarded), 1) << "a new rewarded video is asked for";
    // Gives the newly requested video time to arrive, since the next case needs one to show.
    Frames(2);
  }
}

TEST_F(Direct, ARewardAfterTheMenuWasLeftIsLoggedAndGrantsNothing) {
  MianMenu* menu = OpenMenu();
  eng_->prefs().SetInt(Keys::TotalCoins, 40);
  ads().ShowRewardedVideo(0);
  ASSERT_EQ(sim().Showing(), adnet::FullScreenFormat::Rewarded);
  eng_->Destroy(menu->gameObject());
  Frames(1);
  ASSERT_EQ(MianMenu::ins, nullptr);
  // Marked after the menu is gone and before the reward, so the single request counted at the end
  // is the one for the replacement video.
  sim().Mark();
  ASSERT_TRUE(sim().EarnReward());
  EXPECT_FALSE(sim().EarnReward()) << "no reward is given twice";
  ASSERT_TRUE(sim().Close());
  Frames(2);
  EXPECT_EQ(Lines("Rewarded Granted"), 1);
  EXPECT_EQ(eng_->prefs().GetInt(Keys::TotalCoins), 40);
  EXPECT_EQ(sim().Requests(kTestRewarded), 1);
}

// Both networks answer on their worker threads, a few frames late; TSan watches the fields the
// answers write while the main thread reads them.
TEST_F(Direct, AnswersFromWorkerThreadsAreHandledOnTheMainThread) {
  // Thread and latency are set before the scene loads, so that the second controller's first
  // requests already go through them.
  sim().SetThread(adnet::Delivery::Worker);
  sim2().SetThread(adnet2::Delivery::Worker);
  sim().SetLatency(0.04);
  sim2().SetLatency(0.04);
  ASSERT_TRUE(eng_->LoadSceneNow(0));  // a second controller, set up over the worker threads
  // The search finds the surviving first controller, while the static instance has moved on to the
  // new one.
  AdsScript* first = eng_->FindFirst<AdsScript>();
  AdsScript& second = ads();
  ASSERT_NE(first, &second) << "the first controller stays alive";
  EXPECT_FALSE(second.Orvo_Inter_Loaded);
  // Waits at most 20 frames, or 0.4 s, far beyond the latency of 0.04 s.
  for (int i = 0; i < 20 && !(second.Orvo_Inter_Loaded && second.rewardedAd); ++i) {
    EXPECT_FALSE(second.Orvo_Inter_Loaded && !second.Interstitial) << "answers arrive in frame order";
    Frames(1);
  }
  EXPECT_TRUE(second.Orvo_Inter_Loaded);
  EXPECT_TRUE(second.rewardedAd);
  EXPECT_TRUE(second.HighEcpm_Interstitial);
  for (int i = 0; i < 10; ++i) {
    second.LevelPause();
    CloseWhateverIsOnScreen();
    Frames(3);
  }
}

TEST_F(Direct, AnswersForAControllerThatIsGoneAreDropped) {
  // Five frames of latency keep the requests below open while the controller is destroyed one
  // frame later.
  sim().SetLatency(0.1);
  sim2().SetLatency(0.1);
  ads().RequestInterstitial();
  ads().RequestRewardedVideo();
  ads().LoadAd_OrvoInterstitial();
  ads().ShowAd_Orvo_Inter();  // on screen while the controller goes
  ASSERT_TRUE(sim2().Showing());
  eng_->Destroy(ads().gameObject());
  Frames(1);
  EXPECT_EQ(AdsScript::instance, nullptr);
  const size_t before = engine::Log::Count();
  // Ten frames are 0.2 s, twice the latency, so the late answers have had their chance to write a
  // line.
  Frames(10);
  EXPECT_TRUE(sim2().Complete(adnet2::ShowCompletionState::Completed));
  Frames(2);
  for (const auto& line : engine::Log::Since(before)) EXPECT_EQ(line.text.find("ad loaded"), std::string::npos) << line.text;
  EXPECT_FALSE(eng_->app.paused()) << "the app is back once the placement left";
}

TEST_F(Direct, LevelPauseTossesACoinBetweenTheTwoOrders) {
  // A fixed seed makes the sequence of tosses the same in each run.
  eng_->random.Seed(20261223);
  constexpr int kCalls = 200;
  int network = 0, secondary = 0;
  for (int i = 0; i < kCalls; ++i) {
    // The coin is only measured fairly if this network has an ad ready before the call.
    ASSERT_TRUE(ads().HighEcpm_Interstitial && ads().HighEcpm_Interstitial->CanShowAd());
    sim().Mark();
    sim2().Mark();
    ads().LevelPause();
    network += sim().Shown(kTestInterstitial);
    secondary += sim2().Shows("Interstitial_Android");
    ASSERT_EQ(sim().Shown(kTestInterstitial) + sim2().Shows("Interstitial_Android"), 1) << "one ad per call";
    CloseWhateverIsOnScreen();
    Frames(2);
  }
  // The bound is 70 of 200. As each call shows exactly one ad, passing both checks means that each
  // network had between 71 and 129.
  EXPECT_GT(network, kCalls * 35 / 100);
  EXPECT_GT(secondary, kCalls * 35 / 100);
}

TEST_F(Direct, AScenesLinkHandsEveryOperationToTheControllerOfTheMomentOrToNone) {
  AdsScriptLink* link = eng_->CreateObject("ShopButton")->AddComponent<AdsScriptLink>();
  const engine::TypeInfo* type = engine::Registry::Get().TypeOf(*link);
  ASSERT_NE(type, nullptr);
  const engine::TypeInfo* controller = engine::Registry::Get().Find("AdsScript");
  // Operations are looked up by name, so one that the controller has and the link lacks would
  // leave a scene's button without effect.
  for (const engine::OpInfo& op : controller->ops) EXPECT_NE(type->FindOp(op.name), nullptr) << op.name;

  type->FindOp("ShowRewardedVideo")->call(link, engine::Value(2));
  EXPECT_EQ(ads().RewardNumer, 2);
  EXPECT_EQ(sim().Showing(), adnet::FullScreenFormat::Rewarded);
  ASSERT_TRUE(sim().Close());

  eng_->Destroy(ads().gameObject());
  Frames(1);
  ASSERT_EQ(AdsScript::instance, nullptr);
  sim2().Mark();
  // With no controller the calls must simply return; the wildcard count then shows that the second
  // network was asked to load nothing.
  type->FindOp("LevelPlay")->call(link, engine::Value());
  type->FindOp("ShowRewardedVideo")->call(link, engine::Value(0));
  EXPECT_EQ(sim2().Loads("*"), 0);
}

}  // namespace
