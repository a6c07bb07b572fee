// Every ad event value against the line it writes, and the diagnostic line writer.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Logging.h"
#include "platform/engine/log.h"

namespace {

using E = AdmobGAEvents;

// Checks a table of event values against what the helper really appends to the engine log. Each
// row pairs an enumerator with its exact text, or with null when the value must stay silent, and
// the row's index doubles as the number the enumerator must have. LinesOf makes one call and
// returns just the lines that call added, so the tests can tell silence, one line and too many
// lines apart. The log is shared by the whole program, which is why the tests take a mark before
// they write and read from that mark afterwards.
struct Row {
  // Has to equal the row's index in the table: LoadInterstitialHighAd stands third, so its number
  // must be 2. A new enumerator therefore needs its row at the matching position, not simply at
  // the end.
  AdmobGAEvents value;
  const char* line;  // nullptr: the value writes nothing
};

// In enumeration order, so a row's position is the value's number.
const Row kRows[] = {
    {E::Initializing, "Admob_Initializing"},
    {E::Initialized, "Admob_Initialized"},
    {E::LoadInterstitialHighAd, "Admob_iAd_Request_H_Ecpm"},
    {E::LoadInterstitialMediumAd, "Admob_iAd_Request_M_Ecpm"},
    {E::LoadInterstitialLowAd, "Admob_iAd_Request_L_Ecpm"},
    {E::LoadVideoAd_High_ECPM, "Admob_vAd_Request_H_Ecpm"},
    {E::LoadVideoAd_Medium_ECPM, "Admob_vAd_Request_M_Ecpm"},
    {E::LoadVideoAd_Low_ECPM, "Admob_vAd_Request_L_Ecpm"},
    {E::LoadRewardedAd_H_Ecpm, "Admob_rAd_Request_H_Ecpm"},
    {E::LoadRewardedAd_M_Ecpm, "Admob_rAd_Request_M_Ecpm"},
    {E::LoadRewardedAd_L_Ecpm, "Admob_rAd_Request_L_Ecpm"},
    {E::LoadRewardedInterstitialAd_H_ECPM, nullptr},
    {E::LoadRewardedInterstitialAd_M_ECPM, nullptr},
    {E::LoadRewardedInterstitialAd_L_ECPM, nullptr},
    {E::LoadAppOpenHighAd, nullptr},
    {E::LoadAppOpenMediumAd, nullptr},
    {E::LoadAppOpenLowAd, nullptr},
    {E::InterstitialAdLoadedHigh, "Admob_iAd_Loaded_H_Ecpm"},
    {E::InterstitialAdLoadedMedium, "Admob_iAd_Loaded_M_Ecpm"},
    {E::InterstitialAdLoadedLow, "Admob_iAd_Loaded_L_Ecpm"},
    {E::VideoAdLoaded_H_ECPM, "Admob_vAd_Loaded_H_ECPM"},
    {E::VideoAdLoaded_M_ECPM, "Admob_vAd_Loaded_M_ECPM"},
    {E::VideoAdLoaded_L_ECPM, "Admob_vAd_Loaded_L_ECPM"},
    {E::RewardedAdLoaded_H_Ecpm, "Admob_rAd_Loaded_H_Ecpm"},
    {E::RewardedAdLoaded_M_Ecpm, nullptr},
    {E::RewardedAdLoaded_L_Ecpm, nullptr},
    {E::RewardedInterstitialLoaded_H_Ecpm, nullptr},
    {E::RewardedInterstitialLoaded_M_Ecpm, nullptr},
    {E::RewardedInterstitialLoaded_L_Ecpm, nullptr},
    {E::AppOpenAdLoadedHigh, nullptr},
    {E::AppOpenAdLoadedMedium, nullptr},
    {E::AppOpenAdLoadedLow, nullptr},
    {E::ShowInterstitialAdHigh, "Admob_iAd_ShowCall_H_Ecpm"},
    {E::ShowInterstitialAdMedium, "Admob_iAd_ShowCall_M_Ecpm"},
    {E::ShowInterstitialAdLow, "Admob_iAd_ShowCall_L_Ecpm"},
    {E::ShowVideoAd_H_ECPM, "Admob_vAd_ShowCall_H_Ecpm"},
    {E::ShowVideoAd_M_ECPM, "Admob_vAd_ShowCall_M_Ecpm"},
    {E::ShowVideoAd_L_ECPM, "Admob_vAd_ShowCall_L_Ecpm"},
    {E::ShowRewardedAd_H_Ecpm, "Admob_rAd_ShowCall_H_Ecpm"},
    {E::ShowRewardedAd_M_Ecpm, "Admob_rAd_ShowCall_M_Ecpm"},
    {E::ShowRewardedAd_L_Ecpm, "Admob_rAd_ShowCall_L_Ecpm"},
    {E::ShowRewardedInterstitialAd_H_ECPM, nullptr},
    {E::ShowRewardedInterstitialAd_M_ECPM, nullptr},
    {E::ShowRewardedInterstitialAd_L_ECPM, nullptr},
    {E::ShowAppOpenAdHigh, nullptr},
    {E::ShowAppOpenAdMedium, nullptr},
    {E::ShowAppOpenAdLow, nullptr},
    {E::InterstitialAdWillDisplayHigh, "Admob_iAd_WillDisplay_H_Ecpm"},
    {E::InterstitialAdWillDisplayMedium, "Admob_iAd_WillDisplay_M_Ecpm"},
    {E::InterstitialAdWillDisplayLow, "Admob_iAd_WillDisplay_L_Ecpm"},
    {E::VideoAdWillDisplay_H_ECPM, "Admob_vAd_WillDisplay_H_Ecpm"},
    {E::VideoAdWillDisplay_M_ECPM, "Admob_vAd_WillDisplay_M_Ecpm"},
    {E::VideoAdWillDisplay_L_ECPM, "Admob_vAd_WillDisplay_L_Ecpm"},
    {E::RewardedAdWillDisplay_H_Ecpm, "Admob_rAd_WillDisplay_H_Ecpm"},
    {E::RewardedAdWillDisplay_M_Ecpm, "Admob_rAd_WillDisplay_M_Ecpm"},
    {E::RewardedAdWillDisplay_L_Ecpm, "Admob_rAd_WillDisplay_L_Ecpm"},
    {E::RewardedInterstitialAdWillDisplay_H_ECPM, nullptr},
    {E::RewardedInterstitialAdWillDisplay_M_ECPM, nullptr},
    {E::RewardedInterstitialAdWillDisplay_L_ECPM, nullptr},
    {E::AppOpenAdWillDisplayHigh, nullptr},
    {E::AppOpenAdWillDisplayMedium, nullptr},
    {E::AppOpenAdWillDisplayLow, nullptr},
    {E::InterstitialAdDisplayedHigh, "Admob_iAd_Displayed_H_Ecpm"},
    {E::InterstitialAdDisplayedMedium, "Admob_iAd_Displayed_M_Ecpm"},
    {E::InterstitialAdDisplayedLow, "Admob_iAd_Displayed_L_Ecpm"},
    {E::VideoAdDisplayed_H_ECPM, "Admob_vAd_Displayed_H_Ecpm"},
    {E::VideoAdDisplayed_M_ECPM, "Admob_vAd_Displayed_M_Ecpm"},
    {E::VideoAdDisplayed_L_ECPM, "Admob_vAd_Displayed_L_Ecpm"},
    {E::RewardedAdDisplayed_H_Ecpm, "Admob_rAd_Displayed_H_Ecpm"},
    {E::RewardedAdDisplayed_M_Ecpm, "Admob_rAd_Displayed_M_Ecpm"},
    {E::RewardedAdDisplayed_L_Ecpm, "Admob_rAd_Displayed_L_Ecpm"},
    {E::RewardedInterstitialAdDisplayed_H_ECPM, nullptr},
    {E::RewardedInterstitialAdDisplayed_M_ECPM, nullptr},
    {E::RewardedInterstitialAdDisplayed_L_ECPM, nullptr},
    {E::AppOpenAdDisplayedHigh, nullptr},
    {E::AppOpenAdDisplayedMedium, nullptr},
    {E::AppOpenAdDisplayedLow, nullptr},
    {E::InterstitialAdNoInventoryHigh, "Admob_iAd_NoInventory_H_Ecpm"},
    {E::InterstitialAdNoInventoryMedium, "Admob_iAd_NoInventory_M_Ecpm"},
    {E::InterstitialAdNoInventorylow, "Admob_iAd_NoInventory_L_Ecpm"},
    {E::VideoAdNoInventory_H_ECPM, "Admob_vAd_NoInventory_H_Ecpm"},
    {E::VideoAdNoInventory_M_ECPM, "Admob_vAd_NoInventory_M_Ecpm"},
    {E::VideoAdNoInventory_L_ECPM, "Admob_vAd_NoInventory_L_Ecpm"},
    {E::RewardedAdNoInventory_H_ECPM, "Admob_rAd_NoInventory_H_Ecpm"},
    {E::RewardedAdNoInventory_M_ECPM, "Admob_rAd_NoInventory_M_Ecpm"},
    {E::RewardedAdNoInventory_L_ECPM, "Admob_rAd_NoInventory_L_Ecpm"},
    {E::RewardedInterstitialNoInventory_H_ECPM, nullptr},
    {E::RewardedInterstitialNoInventory_M_ECPM, nullptr},
    {E::RewardedInterstitialNoInventory_L_ECPM, nullptr},
    {E::AppOpenAdNoInventoryHigh, nullptr},
    {E::AppOpenAdNoInventoryMedium, nullptr},
    {E::AppOpenAdNoInventorylow, nullptr},
    {E::RewardedAdStarted_H_ECPM, "Admob_rAd_Started_H_Ecpm"},
    {E::RewardedAdStarted_M_ECPM, "Admob_rAd_Started_M_Ecpm"},
    {E::RewardedAdStarted_L_ECPM, "Admob_rAd_Started_L_Ecpm"},
    {E::RewardedAdReward_H_ECPM, "Admob_rAd_Reward_H_Ecpm"},
    {E::RewardedAdReward_M_ECPM, "Admob_rAd_Reward_M_Ecpm"},
    {E::RewardedAdReward_L_ECPM, nullptr},
    {E::RewardedInterstitialAdReward_H_ECPM, nullptr},
    {E::RewardedInterstitialAdReward_M_ECPM, nullptr},
    {E::RewardedInterstitialAdReward_L_ECPM, nullptr},
    {E::InterstitialAdClicked, "Admob_iAd_Clicked"},
    {E::VideoAdClicked, "Admob_vAd_Clicked"},
    {E::RewardedAdClicked, "Admob_rAd_Clicked"},
    {E::RewardedInterstitialClicked_H_ECPM, nullptr},
    {E::RewardedInterstitialClicked_M_ECPM, nullptr},
    {E::RewardedInterstitialClicked_L_ECPM, nullptr},
    {E::AppOpenAdClicked_H_ECPM, nullptr},
    {E::AppOpenAdClicked_M_ECPM, nullptr},
    {E::AppOpenAdClicked_L_ECPM, nullptr},
    {E::InterstitialAdClosed_High_ECPM, "Admob_iAd_Closed_H_Ecpm"},
    {E::InterstitialAdClosed_Medium_ECPM, "Admob_iAd_Closed_M_Ecpm"},
    {E::InterstitialAdClosed_Low_ECPM, "Admob_iAd_Closed_L_Ecpm"},
    {E::VideoAdClosed_High_ECPM, "Admob_vAd_Closed_H_Ecpm"},
    {E::VideoAdClosed_Medium_ECPM, "Admob_vAd_Closed_M_Ecpm"},
    {E::VideoAdClosed_Low_ECPM, "Admob_vAd_Closed_L_Ecpm"},
    {E::RewardedAdClosed_H_ECPM, "Admob_rAd_Closed_H_Ecpm"},
    {E::RewardedAdClosed_M_ECPM, "Admob_rAd_Closed_M_Ecpm"},
    {E::RewardedAdClosed_L_ECPM, "Admob_rAd_Closed_L_Ecpm"},
    {E::RewardedInterstitialAdClosed_H_ECPM, nullptr},
    {E::RewardedInterstitialAdClosed_M_ECPM, nullptr},
    {E::RewardedInterstitialAdClosed_L_ECPM, nullptr},
    {E::AppOpenAdClosed_High_ECPM, nullptr},
    {E::AppOpenAdClosed_Medium_ECPM, nullptr},
    {E::AppOpenAdClosed_Low_ECPM, nullptr},
    {E::AdaptersInitialized, "Admob_Adapters_Initialized"},
    {E::AdaptersNotInitialized, "Admob_Adapters_NotInitialized"},
    {E::RewardedAdFailedToShow, "Admob_rAd_RewardFailedToShow"},
    {E::LoadSmallBanner_H_Ecpm, "Admob_SB_Request_H_Ecpm"},
    {E::LoadSmallBanner_M_Ecpm, "Admob_SB_Request_M_Ecpm"},
    {E::LoadSmallBanner_L_Ecpm, "Admob_SB_Request_L_Ecpm"},
    {E::LoadSmallAdaptiveBanner_H_Ecpm, "Admob_AB_Request_H_Ecpm"},
    {E::LoadSmallAdaptiveBanner_M_Ecpm, "Admob_AB_Request_M_Ecpm"},
    {E::LoadSmallAdaptiveBanner_L_Ecpm, "Admob_AB_Request_L_Ecpm"},
    {E::LoadSmallSmartBanner_H_Ecpm, "Admob_SMB_Request_H_Ecpm"},
    {E::LoadSmallSmartBanner_M_Ecpm, "Admob_SMB_Request_M_Ecpm"},
    {E::LoadSmallSmartBanner_L_Ecpm, "Admob_SMB_Request_L_Ecpm"},
    {E::LoadMediumBanner_H_Ecpm, "Admob_MB_Request_H_Ecpm"},
    {E::LoadMediumBanner_M_Ecpm, "Admob_MB_Request_M_Ecpm"},
    {E::LoadMediumBanner_L_Ecpm, "Admob_MB_Request_L_Ecpm"},
    {E::ShowSmallBanner_H_Ecpm, "Admob_SB_ShowCall_H_Ecpm"},
    {E::ShowSmallBanner_M_Ecpm, "Admob_SB_ShowCall_M_Ecpm"},
    {E::ShowSmallBanner_L_Ecpm, "Admob_SB_ShowCall_L_Ecpm"},
    {E::ShowSmallAdaptiveBanner_H_Ecpm, "Admob_AB_ShowCall_H_Ecpm"},
    {E::ShowSmallAdaptiveBanner_M_Ecpm, "Admob_AB_ShowCall_M_Ecpm"},
    {E::ShowSmallAdaptiveBanner_L_Ecpm, "Admob_AB_ShowCall_L_Ecpm"},
    {E::ShowSmallSmartBanner_H_Ecpm, "Admob_SMB_ShowCall_H_Ecpm"},
    {E::ShowSmallSmartBanner_M_Ecpm, "Admob_SMB_ShowCall_M_Ecpm"},
    {E::ShowSmallSmartBanner_L_Ecpm, "Admob_SMB_ShowCall_L_Ecpm"},
    {E::ShowMediumBanner_H_Ecpm, "Admob_MB_ShowCall_H_Ecpm"},
    {E::ShowMediumBanner_M_Ecpm, "Admob_MB_ShowCall_M_Ecpm"},
    {E::ShowMediumBanner_L_Ecpm, "Admob_MB_ShowCall_L_Ecpm"},
    {E::SmallBannerLoaded_H_Ecpm, "Admob_SB_Loaded_H_Ecpm"},
    {E::SmallBannerLoaded_M_Ecpm, "Admob_SB_Loaded_M_Ecpm"},
    {E::SmallBannerLoaded_L_Ecpm, "Admob_SB_Loaded_L_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_H_Ecpm, "Admob_AB_Loaded_H_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_M_Ecpm, "Admob_AB_Loaded_M_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_L_Ecpm, "Admob_AB_Loaded_L_Ecpm"},
    {E::SmallSmartBannerLoaded_H_Ecpm, "Admob_SMB_Loaded_H_Ecpm"},
    {E::SmallSmartBannerLoaded_M_Ecpm, "Admob_SMB_Loaded_M_Ecpm"},
    {E::SmallSmartBannerLoaded_L_Ecpm, "Admob_SMB_Loaded_L_Ecpm"},
    {E::MediumBannerLoaded_H_Ecpm, "Admob_MB_Loaded_H_Ecpm"},
    {E::MediumBannerLoaded_M_Ecpm, "Admob_MB_Loaded_M_Ecpm"},
    {E::MediumBannerLoaded_L_Ecpm, "Admob_MB_Loaded_L_Ecpm"},
    {E::SmallBannerNoInventory_H_Ecpm, "Admob_SB_NoInventory_H_Ecpm"},
    {E::SmallBannerNoInventory_M_Ecpm, "Admob_SB_NoInventory_M_Ecpm"},
    {E::SmallBannerNoInventory_L_Ecpm, "Admob_SB_NoInventory_L_Ecpm"},
    {E::SmallAdaptiveBannerNoInventory_H_Ecpm, "Admob_AB_NoInventory_H_Ecpm"},
    {E::SmallAdaptiveBannerNoInventory_M_Ecpm, "Admob_AB_NoInventory_M_Ecpm"},
    {E::SmallAdaptiveBannerNoInventory_L_Ecpm, "Admob_AB_NoInventory_L_Ecpm"},
    {E::SmallSmartBannerNoInventory_H_Ecpm, "Admob_SMB_NoInventory_H_Ecpm"},
    {E::SmallSmartBannerNoInventory_M_Ecpm, "Admob_SMB_NoInventory_M_Ecpm"},
    {E::SmallSmartBannerNoInventory_L_Ecpm, "Admob_SMB_NoInventory_L_Ecpm"},
    {E::MediumBannerNoInventory_H_Ecpm, "Admob_MB_NoInventory_H_Ecpm"},
    {E::MediumBannerNoInventory_M_Ecpm, "Admob_MB_NoInventory_M_Ecpm"},
    {E::MediumBannerNoInventory_L_Ecpm, "Admob_MB_NoInventory_L_Ecpm"},
    {E::SmallBannerDisplayed_H_Ecpm, "Admob_SB_Displayed_H_Ecpm"},
    {E::SmallBannerDisplayed_M_Ecpm, "Admob_SB_Displayed_M_Ecpm"},
    {E::SmallBannerDisplayed_L_Ecpm, "Admob_SB_Displayed_L_Ecpm"},
    {E::SmallAdaptiveBannerDisplayed_H_Ecpm, "Admob_AB_Displayed_H_Ecpm"},
    {E::SmallAdaptiveBannerDisplayed_M_Ecpm, "Admob_AB_Displayed_M_Ecpm"},
    {E::SmallAdaptiveBannerDisplayed_L_Ecpm, "Admob_AB_Displayed_L_Ecpm"},
    {E::SmallSmartBannerDisplayed_H_Ecpm, "Admob_SMB_Displayed_H_Ecpm"},
    {E::SmallSmartBannerDisplayed_M_Ecpm, "Admob_SMB_Displayed_M_Ecpm"},
    {E::SmallSmartBannerDisplayed_L_Ecpm, "Admob_SMB_Displayed_L_Ecpm"},
    {E::MediumBannerDisplayed_H_Ecpm, "Admob_MB_Displayed_H_Ecpm"},
    {E::MediumBannerDisplayed_M_Ecpm, "Admob_MB_Displayed_M_Ecpm"},
    {E::MediumBannerDisplayed_L_Ecpm, "Admob_MB_Displayed_L_Ecpm"},
    {E::SmallBannerClicked, nullptr},
    {E::SmallAdaptiveBannerClicked, nullptr},
    {E::SmallSmartBannerClicked, nullptr},
    {E::MediumBannerClicked, nullptr},
    {E::SmallBannerClosed_H_Ecpm, nullptr},
    {E::SmallBannerClosed_M_Ecpm, nullptr},
    {E::SmallBannerClosed_L_Ecpm, nullptr},
    {E::SmallAdaptiveBannerClosed_H_Ecpm, nullptr},
    {E::SmallAdaptiveBannerClosed_M_Ecpm, nullptr},
    {E::SmallAdaptiveBannerClosed_L_Ecpm, nullptr},
    {E::SmallSmartBannerClosed_H_Ecpm, nullptr},
    {E::SmallSmartBannerClosed_M_Ecpm, nullptr},
    {E::SmallSmartBannerClosed_L_Ecpm, nullptr},
    {E::MediumBannerClosed_H_Ecpm, nullptr},
    {E::MediumBannerClosed_M_Ecpm, nullptr},
    {E::MediumBannerClosed_L_Ecpm, nullptr},
    {E::SmallBannerOflline, nullptr},
    {E::InterstialOffline, "GG >> Admob_iad_ShowCall_Offline"},
    {E::RewardOFline, nullptr},
};

// Isolates the output of a single GA_Log call. An empty result means the value wrote nothing,
// which is a valid outcome for many rows, so the helper itself asserts nothing and leaves the
// judgement to its caller.
std::vector<engine::LogLine> LinesOf(AdmobGAEvents value) {
  // The mark must be taken before the call. Lines from earlier rows are still in the log, and
  // without the mark they would be counted as this value's output.
  size_t mark = engine::Log::Count();
  AdmobGA_Helper::GA_Log(value);
  // Returns whatever was logged since the mark, from any source, so nothing else should log
  // between the two calls or the count of lines would be off.
  return engine::Log::Since(mark);
}

// Walks the table once and checks two things for each row: the enumerator's number, and the log
// output. Since the rows are numbered from 0 without gaps, passing means that the numbers 0 to 206
// are each tied to one known enumerator and one known result.
TEST(AdmobGAHelper, EveryValueKeepsItsNumberAndWritesItsNameOrNothing) {
  // Pins the table's size, so a row dropped or added by accident is noticed before the walk. The
  // last row, RewardOFline, has index 206. Adding an event on purpose means changing this number,
  // and the first number in the out-of-range test below, together with the table.
  ASSERT_EQ(std::size(kRows), 207u);
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    // The loop runs the same checks for all rows, so the trace is what tells a failure's row: the
    // index printed is also the enumerator's expected number.
    SCOPED_TRACE("value " + std::to_string(i));
    // Catches a reordered or inserted enumerator. If one were inserted at position 5,
    // LoadVideoAd_High_ECPM would become 6 while its row is still at 5, and this check would fail
    // from there on for the rows that follow. It is an EXPECT, so the output of the row is still
    // checked after a wrong number.
    EXPECT_EQ(static_cast<int32_t>(row.value), int32_t(i));
    // Passes the enumerator rather than the index, so the text is checked against the name in the
    // row even when its number has moved.
    auto lines = LinesOf(row.value);
    // Null is the table's mark for silence, and it differs from an empty text, which would still
    // demand one line. For example, row 11, LoadRewardedInterstitialAd_H_ECPM, must leave the log
    // untouched, while row 10 must add "Admob_rAd_Request_L_Ecpm".
    if (row.line == nullptr) {
      // The streamed message is evaluated only when the expectation fails, that is, when there is
      // at least one line. That is why front() is never called on an empty vector here.
      EXPECT_TRUE(lines.empty()) << lines.front().text;
      // Skips the text checks, which need a line to index and a non-null text to compare with.
      continue;
    }
    // An ASSERT, because the next checks index the first line. It also rejects a value that logs
    // twice. A failure here ends the whole test, so the rows after it go unchecked until this one
    // passes.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    // Compares the whole text, with its case and any prefix. The spelling cannot be worked out
    // from the enumerator's name: row 17 ends in "_H_Ecpm", row 20 in "_H_ECPM", and
    // InterstialOffline carries a "GG >> " prefix that the other rows lack. Change a text in the
    // helper and in the table together.
    EXPECT_EQ(lines[0].text, row.line);
  }
}

// An integer cast to the enumeration can hold a number that no enumerator has, so the helper must
// stay silent for those instead of writing a neighbour's text or an empty line.
TEST(AdmobGAHelper, NumbersOutsideTheEnumerationWriteNothing) {
  // 207 is the first number past the last row, -1 the one just before the first, and the two
  // limits catch a lookup that does arithmetic on the number or checks only one end of the range.
  for (int32_t number : {207, 208, 1000, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(number);
    // Uses an EXPECT, so one number that writes something does not hide the result for the others;
    // the trace names the number.
    EXPECT_TRUE(LinesOf(static_cast<AdmobGAEvents>(number)).empty());
  }
}

// Both writers must pass their text through as it is. The samples are chosen to show any tidying:
// a double space inside, a trailing space, and colons.
TEST(AdmobGAHelper, LogGAEventAndLoggingWriteOneInfoLineUnchanged) {
  // One mark covers both calls, so the lines are told apart by their order: index 0 comes from
  // LogGAEvent and index 1 from Logging.
  size_t mark = engine::Log::Count();
  AdmobGA_Helper::LogGAEvent("Admob_ anything  at all ");
  // The "GG >> " here is part of the caller's text. The writer must neither add a prefix of its
  // own nor strip this one, or the comparison at the end fails.
  Logging::Log("GG >> Admob:mediumBanner:NoInventory_H_Ecpm :: ");
  auto lines = engine::Log::Since(mark);
  // Exactly two lines means that neither writer logged twice or stayed silent, and it makes the
  // indexing below valid.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "Admob_ anything  at all ");
  EXPECT_EQ(lines[1].level, engine::LogLevel::Info);
  // The trailing space after the colons is part of the expected text, so a writer that trimmed its
  // input would fail here.
  EXPECT_EQ(lines[1].text, "GG >> Admob:mediumBanner:NoInventory_H_Ecpm :: ");
}

}  // namespace
