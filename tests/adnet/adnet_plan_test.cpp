// The fill-plan file for manual play and the console's words for the simulator's values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "adnet_phone.h"

namespace {

using adnet::FullScreenFormat;
using adnet_test::Arrival;
using adnet_test::Phone;

// Drives the simulator from outside: a test writes a JSON plan, hands its path to LoadFillPlan,
// then requests ads and reads the plan's effect from the frames the answer took, its error text
// and the thread it came on. The phone lives for one whole test, so whatever a plan changes shows
// in the loads after it. The tests past the fixture need no phone; they check the parsers that
// turn console words into values, including words that must be refused.
class AdnetFillPlan : public testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    std::filesystem::path file = dir_ / adnet::Simulator::kFillPlanFile;
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the simulator reads it. Opening truncates, so a second call in one test replaces the earlier
    // plan.
    std::ofstream(file) << text;
    return file;
  }
  // The frames a load of UNIT takes, and its error text.
  std::pair<int, std::string> Load(const std::string& unit) {
    std::shared_ptr<adnet::FullScreenAd> ad;
    Arrival arrival;
    int start = phone.frame;
    adnet_test::LoadFullScreen(phone, FullScreenFormat::Interstitial, unit, ad, arrival);
    // Bounded at 100 frames of 0.1 s, so a lost completion ends the wait after 10 simulated
    // seconds instead of hanging the test.
    for (int i = 0; i < 100 && !arrival.arrived; ++i) phone.Frame(0.1);
    lastOnMain = arrival.onMainThread;
    return {arrival.frame - start, arrival.error};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Phone phone;
  bool lastOnMain = false;

 private:
  // The test's name is part of the path, so tests running side by side do not overwrite each
  // other's plan.
  std::filesystem::path dir_ = [] {
    auto dir = std::filesystem::path(HB_ADNET_TEST_TMP) /
               ("fill-plan-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
};

// The wildcard turns all units off, then later entries override it by name: "high" fills, "low"
// fails with its own text, and "medium", matched by the wildcard alone, gets the default text.
TEST_F(AdnetFillPlan, AppliesItsEntriesInOrder) {
  auto file = Write(R"({
    "fill": [ {"unit": "*", "on": false},
              {"unit": "high", "on": true},
              {"unit": "low", "on": false, "error": "Nothing for you"} ],
    "latency": 0.3,
    "init-latency": 2,
    "thread": "main"
  })");
  adnet::Result result = phone.sim.LoadFillPlan(file);
  ASSERT_TRUE(result) << result.message;
  EXPECT_EQ(Load("high"), (std::pair<int, std::string>{4, ""})) << "0.3 s at 0.1 s a frame, then posted";
  EXPECT_TRUE(lastOnMain);
  EXPECT_EQ(Load("low").second, "Nothing for you");
  EXPECT_EQ(Load("medium").second, "No fill.");

  int initFrame = -1;
  adnet::MobileAds::Initialize([&](const adnet::InitializationStatus&) { initFrame = phone.frame; });
  int asked = phone.frame;
  phone.Frames(30, 0.1);
  // 2 s at 0.1 s a frame is 20 frames, and the callback posted to the main thread runs one frame
  // later.
  EXPECT_EQ(initFrame - asked, 21);
}

TEST_F(AdnetFillPlan, WithoutAFileEveryUnitFillsAtOnce) {
  // A missing file counts as success and leaves the defaults: filled after one frame, off the main
  // thread.
  ASSERT_TRUE(phone.sim.LoadFillPlan(std::filesystem::path(HB_ADNET_TEST_TMP) / "no-such-dir" / "plan.json"));
  EXPECT_EQ(Load("any"), (std::pair<int, std::string>{1, ""}));
  EXPECT_FALSE(lastOnMain);
}

TEST_F(AdnetFillPlan, AMalformedPlanChangesNothing) {
  // Several plans put a valid entry that turns the unit off ahead of the fault, so a loader
  // applying entries before it had checked the whole plan would be caught by the load below.
  const char* plans[] = {
      "{",
      "[]",
      R"({"fill": [{"unit": "any", "on": false}], "colour": 1})",
      R"({"fill": [{"unit": "any", "on": false}], "thread": "gpu"})",
      R"({"fill": [{"unit": "any", "on": false}], "latency": -1})",
      R"({"fill": [{"unit": "any", "on": false}, {"on": false}]})",
      R"({"fill": [{"unit": "any", "on": "no"}]})",
      R"({"fill": {"unit": "any"}})",
  };
  for (const char* plan : plans) {
    SCOPED_TRACE(plan);
    adnet::Result result = phone.sim.LoadFillPlan(Write(plan));
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find(adnet::Simulator::kFillPlanFile), std::string::npos) << result.message;
    EXPECT_EQ(Load("any"), (std::pair<int, std::string>{1, ""}));
  }
}

// The first two colons separate name, state and description; later ones belong to the description,
// so "a: b" survives whole.
TEST(AdnetWords, AdapterWordsNameTheClassTheStateAndTheDescription) {
  struct Case {
    const char* word;
    std::optional<adnet::AdapterStatus> expected;
  };
  using adnet::AdapterState;
  const std::string own(adnet::kMainClassName), secondary(adnet::kSecondaryAdapterClassName);
  const Case cases[] = {
      {"own:ready", adnet::AdapterStatus{own, AdapterState::Ready, ""}},
      {"secondary:notready", adnet::AdapterStatus{secondary, AdapterState::NotReady, ""}},
      {"own:notready:Timeout", adnet::AdapterStatus{own, AdapterState::NotReady, "Timeout"}},
      {"com.example.Thing:ready:a: b", adnet::AdapterStatus{"com.example.Thing", AdapterState::Ready, "a: b"}},
      {"own", std::nullopt},
      {"own:", std::nullopt},
      {"own:maybe", std::nullopt},
      {":ready", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    auto parsed = adnet::ParseAdapter(c.word);
    // Stops here on a mismatch, so past the next line both optionals hold a value and may be
    // dereferenced.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->className, c.expected->className);
    EXPECT_EQ(parsed->state, c.expected->state);
    EXPECT_EQ(parsed->description, c.expected->description);
  }
}

TEST(AdnetWords, EveryConsoleWordReadsAsItsValueAndBack) {
  using adnet::AdPosition;
  using adnet::BannerState;
  using adnet::ConsentStatus;
  using Kind = adnet::AdSize::Kind;
  // A failed ASSERT leaves just this lambda, so the remaining words are still checked.
  auto check = [](std::string_view word, auto parse, auto expected) {
    SCOPED_TRACE(std::string(word));
    auto value = parse(word);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, expected);
    EXPECT_EQ(adnet::Word(*value), word);
  };
  check("main", adnet::ParseDelivery, adnet::Delivery::Main);
  check("worker", adnet::ParseDelivery, adnet::Delivery::Worker);
  check("required", adnet::ParseConsentStatus, ConsentStatus::Required);
  check("obtained", adnet::ParseConsentStatus, ConsentStatus::Obtained);
  check("not-required", adnet::ParseConsentStatus, ConsentStatus::NotRequired);
  check("unknown", adnet::ParseConsentStatus, ConsentStatus::Unknown);
  check("standard", adnet::ParseBannerSize, Kind::Standard);
  check("adaptive", adnet::ParseBannerSize, Kind::Adaptive);
  check("medium-rectangle", adnet::ParseBannerSize, Kind::MediumRectangle);
  check("visible", adnet::ParseBannerState, BannerState::Visible);
  check("hidden", adnet::ParseBannerState, BannerState::Hidden);
  check("none", adnet::ParseBannerState, BannerState::None);
  check("top", adnet::ParsePosition, AdPosition::Top);
  check("bottom", adnet::ParsePosition, AdPosition::Bottom);
  check("top-left", adnet::ParsePosition, AdPosition::TopLeft);
  check("top-right", adnet::ParsePosition, AdPosition::TopRight);
  check("bottom-left", adnet::ParsePosition, AdPosition::BottomLeft);
  check("bottom-right", adnet::ParsePosition, AdPosition::BottomRight);
  check("center", adnet::ParsePosition, AdPosition::Center);
  check("none", adnet::ParseShowing, FullScreenFormat::None);
  check("interstitial", adnet::ParseShowing, FullScreenFormat::Interstitial);
  check("rewarded", adnet::ParseShowing, FullScreenFormat::Rewarded);
  check("rewarded-interstitial", adnet::ParseShowing, FullScreenFormat::RewardedInterstitial);
  check("app-open", adnet::ParseShowing, FullScreenFormat::AppOpen);
  EXPECT_FALSE(adnet::ParsePosition("centre"));
  // Matching is case-sensitive.
  EXPECT_FALSE(adnet::ParseShowing("Interstitial"));
  // The positions keep the network's numbers, which callers pass as integers.
  EXPECT_EQ(int(AdPosition::Top), 0);
  EXPECT_EQ(int(AdPosition::BottomLeft), 4);
  EXPECT_EQ(int(AdPosition::BottomRight), 5);
}

}  // namespace
