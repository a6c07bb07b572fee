/*
 * Maps ad events to fixed names and writes them through the engine log. GA_Log is the way in: it
 * handles one offline value itself, then asks EventName for a name and passes any result to
 * LogGAEvent. EventName builds most names with Tiered or Untiered from a format code and a kind
 * word, so the code of a format is spelled once for nearly all its events. An empty optional means
 * the event has no name and ends the path without output. Nothing here keeps state between calls,
 * so they need no set order.
 */
#include "game/ads/mediation/AdmobGA_Helper.h"

#include <optional>
#include <string_view>

#include "platform/engine/log.h"

namespace {

using E = AdmobGAEvents;

// Format codes of the event names.
constexpr std::string_view kInterstitial = "iAd";
// The codes go into the names verbatim, so changing one renames every event built from it. The
// offline line in GA_Log spells its own code and would not follow.
constexpr std::string_view kVideo = "vAd";
constexpr std::string_view kRewarded = "rAd";
constexpr std::string_view kSmallBanner = "SB";
constexpr std::string_view kAdaptiveBanner = "AB";
// SB and SMB differ by one letter: Admob_SB_Request_H_Ecpm is the small banner,
// Admob_SMB_Request_H_Ecpm the smart one.
constexpr std::string_view kSmartBanner = "SMB";
constexpr std::string_view kMediumBanner = "MB";

// "Admob_" + format code + "_" + kind word + "_" + tier letter + ending.
std::string Tiered(std::string_view code, std::string_view word, char tier,
                   std::string_view ending = "_Ecpm") {
  // With kVideo, "Loaded", 'H' and "_ECPM" the text grows from Admob_ to Admob_vAd_Loaded_ and
  // ends as Admob_vAd_Loaded_H_ECPM. Leaving out the last argument gives _Ecpm instead.
  std::string name = "Admob_";
  name.append(code).append("_").append(word).append("_");
  // The tier is one char, and append has no overload for a lone char, hence push_back.
  name.push_back(tier);
  // The ending brings its own underscore, so none is added after the letter.
  name.append(ending);
  return name;
}

// Builds a name with neither tier nor ending, for events that do not tell the tiers apart: kVideo
// with "Clicked" gives Admob_vAd_Clicked.
std::string Untiered(std::string_view code, std::string_view word) {
  std::string name = "Admob_";
  name.append(code).append("_").append(word);
  return name;
}

// Looks up the name of one event and builds it anew on each call. An empty optional stands both
// for a known event without a name and for a stray number, so the caller cannot tell the two
// apart. The switch has no default, which lets a compiler with enum-switch warnings point out an
// enumerator that was added without a case.
std::optional<std::string> EventName(AdmobGAEvents log) {
  switch (log) {
    // The start-up names are whole literals, as they belong to no ad format and have no tier.
    case E::Initializing: return "Admob_Initializing";
    case E::Initialized: return "Admob_Initialized";
    case E::AdaptersInitialized: return "Admob_Adapters_Initialized";
    case E::AdaptersNotInitialized: return "Admob_Adapters_NotInitialized";
    // This literal holds the rAd code by hand, so a change to kRewarded would not reach it. With
    // no tier letter, the name does not tell which tier failed to show.
    case E::RewardedAdFailedToShow: return "Admob_rAd_RewardFailedToShow";

    // Requests cover seven formats at three tiers, 21 names in all. High, Medium or Low in the
    // enumerator shrinks to one letter, as in Admob_iAd_Request_H_Ecpm.
    case E::LoadInterstitialHighAd: return Tiered(kInterstitial, "Request", 'H');
    case E::LoadInterstitialMediumAd: return Tiered(kInterstitial, "Request", 'M');
    case E::LoadInterstitialLowAd: return Tiered(kInterstitial, "Request", 'L');
    // The upper-case ECPM of these enumerators does not carry over: the default ending applies,
    // giving Admob_vAd_Request_H_Ecpm.
    case E::LoadVideoAd_High_ECPM: return Tiered(kVideo, "Request", 'H');
    case E::LoadVideoAd_Medium_ECPM: return Tiered(kVideo, "Request", 'M');
    case E::LoadVideoAd_Low_ECPM: return Tiered(kVideo, "Request", 'L');
    case E::LoadRewardedAd_H_Ecpm: return Tiered(kRewarded, "Request", 'H');
    case E::LoadRewardedAd_M_Ecpm: return Tiered(kRewarded, "Request", 'M');
    case E::LoadRewardedAd_L_Ecpm: return Tiered(kRewarded, "Request", 'L');
    case E::LoadSmallBanner_H_Ecpm: return Tiered(kSmallBanner, "Request", 'H');
    case E::LoadSmallBanner_M_Ecpm: return Tiered(kSmallBanner, "Request", 'M');
    case E::LoadSmallBanner_L_Ecpm: return Tiered(kSmallBanner, "Request", 'L');
    // "Small" stays behind in the enumerator; the name has just the code, as in
    // Admob_AB_Request_H_Ecpm.
    case E::LoadSmallAdaptiveBanner_H_Ecpm: return Tiered(kAdaptiveBanner, "Request", 'H');
    case E::LoadSmallAdaptiveBanner_M_Ecpm: return Tiered(kAdaptiveBanner, "Request", 'M');
    case E::LoadSmallAdaptiveBanner_L_Ecpm: return Tiered(kAdaptiveBanner, "Request", 'L');
    case E::LoadSmallSmartBanner_H_Ecpm: return Tiered(kSmartBanner, "Request", 'H');
    case E::LoadSmallSmartBanner_M_Ecpm: return Tiered(kSmartBanner, "Request", 'M');
    case E::LoadSmallSmartBanner_L_Ecpm: return Tiered(kSmartBanner, "Request", 'L');
    case E::LoadMediumBanner_H_Ecpm: return Tiered(kMediumBanner, "Request", 'H');
    case E::LoadMediumBanner_M_Ecpm: return Tiered(kMediumBanner, "Request", 'M');
    case E::LoadMediumBanner_L_Ecpm: return Tiered(kMediumBanner, "Request", 'L');

    // For the interstitial and the banners a fill differs from its request by the kind word alone,
    // so Admob_iAd_Request_M_Ecpm pairs with Admob_iAd_Loaded_M_Ecpm.
    case E::InterstitialAdLoadedHigh: return Tiered(kInterstitial, "Loaded", 'H');
    case E::InterstitialAdLoadedMedium: return Tiered(kInterstitial, "Loaded", 'M');
    case E::InterstitialAdLoadedLow: return Tiered(kInterstitial, "Loaded", 'L');
    // These three are the only names that end in upper-case _ECPM. The video's other tiered names
    // end in _Ecpm, so a case-sensitive search for this format has to allow for both.
    case E::VideoAdLoaded_H_ECPM: return Tiered(kVideo, "Loaded", 'H', "_ECPM");
    case E::VideoAdLoaded_M_ECPM: return Tiered(kVideo, "Loaded", 'M', "_ECPM");
    case E::VideoAdLoaded_L_ECPM: return Tiered(kVideo, "Loaded", 'L', "_ECPM");
    // Gives Admob_rAd_Loaded_H_Ecpm. Medium and Low fills reach the empty result further down, so
    // a count of rewarded Loaded lines is a count of High fills.
    case E::RewardedAdLoaded_H_Ecpm: return Tiered(kRewarded, "Loaded", 'H');
    case E::SmallBannerLoaded_H_Ecpm: return Tiered(kSmallBanner, "Loaded", 'H');
    case E::SmallBannerLoaded_M_Ecpm: return Tiered(kSmallBanner, "Loaded", 'M');
    case E::SmallBannerLoaded_L_Ecpm: return Tiered(kSmallBanner, "Loaded", 'L');
    case E::SmallAdaptiveBannerLoaded_H_Ecpm: return Tiered(kAdaptiveBanner, "Loaded", 'H');
    case E::SmallAdaptiveBannerLoaded_M_Ecpm: return Tiered(kAdaptiveBanner, "Loaded", 'M');
    case E::SmallAdaptiveBannerLoaded_L_Ecpm: return Tiered(kAdaptiveBanner, "Loaded", 'L');
    case E::SmallSmartBannerLoaded_H_Ecpm: return Tiered(kSmartBanner, "Loaded", 'H');
    case E::SmallSmartBannerLoaded_M_Ecpm: return Tiered(kSmartBanner, "Loaded", 'M');
    case E::SmallSmartBannerLoaded_L_Ecpm: return Tiered(kSmartBanner, "Loaded", 'L');
    case E::MediumBannerLoaded_H_Ecpm: return Tiered(kMediumBanner, "Loaded", 'H');
    case E::MediumBannerLoaded_M_Ecpm: return Tiered(kMediumBanner, "Loaded", 'M');
    case E::MediumBannerLoaded_L_Ecpm: return Tiered(kMediumBanner, "Loaded", 'L');

    // The kind word is ShowCall although the enumerators begin with Show:
    // Admob_iAd_ShowCall_H_Ecpm. Displayed is a word of its own below, so the two stages keep
    // separate names.
    case E::ShowInterstitialAdHigh: return Tiered(kInterstitial, "ShowCall", 'H');
    case E::ShowInterstitialAdMedium: return Tiered(kInterstitial, "ShowCall", 'M');
    case E::ShowInterstitialAdLow: return Tiered(kInterstitial, "ShowCall", 'L');
    case E::ShowVideoAd_H_ECPM: return Tiered(kVideo, "ShowCall", 'H');
    case E::ShowVideoAd_M_ECPM: return Tiered(kVideo, "ShowCall", 'M');
    case E::ShowVideoAd_L_ECPM: return Tiered(kVideo, "ShowCall", 'L');
    case E::ShowRewardedAd_H_Ecpm: return Tiered(kRewarded, "ShowCall", 'H');
    case E::ShowRewardedAd_M_Ecpm: return Tiered(kRewarded, "ShowCall", 'M');
    case E::ShowRewardedAd_L_Ecpm: return Tiered(kRewarded, "ShowCall", 'L');
    case E::ShowSmallBanner_H_Ecpm: return Tiered(kSmallBanner, "ShowCall", 'H');
    case E::ShowSmallBanner_M_Ecpm: return Tiered(kSmallBanner, "ShowCall", 'M');
    case E::ShowSmallBanner_L_Ecpm: return Tiered(kSmallBanner, "ShowCall", 'L');
    case E::ShowSmallAdaptiveBanner_H_Ecpm: return Tiered(kAdaptiveBanner, "ShowCall", 'H');
    case E::ShowSmallAdaptiveBanner_M_Ecpm: return Tiered(kAdaptiveBanner, "ShowCall", 'M');
    case E::ShowSmallAdaptiveBanner_L_Ecpm: return Tiered(kAdaptiveBanner, "ShowCall", 'L');
    case E::ShowSmallSmartBanner_H_Ecpm: return Tiered(kSmartBanner, "ShowCall", 'H');
    case E::ShowSmallSmartBanner_M_Ecpm: return Tiered(kSmartBanner, "ShowCall", 'M');
    case E::ShowSmallSmartBanner_L_Ecpm: return Tiered(kSmartBanner, "ShowCall", 'L');
    case E::ShowMediumBanner_H_Ecpm: return Tiered(kMediumBanner, "ShowCall", 'H');
    case E::ShowMediumBanner_M_Ecpm: return Tiered(kMediumBanner, "ShowCall", 'M');
    case E::ShowMediumBanner_L_Ecpm: return Tiered(kMediumBanner, "ShowCall", 'L');

    // Nine names, none of them for a banner: banner names pass from ShowCall straight to
    // Displayed.
    case E::InterstitialAdWillDisplayHigh: return Tiered(kInterstitial, "WillDisplay", 'H');
    case E::InterstitialAdWillDisplayMedium: return Tiered(kInterstitial, "WillDisplay", 'M');
    case E::InterstitialAdWillDisplayLow: return Tiered(kInterstitial, "WillDisplay", 'L');
    case E::VideoAdWillDisplay_H_ECPM: return Tiered(kVideo, "WillDisplay", 'H');
    case E::VideoAdWillDisplay_M_ECPM: return Tiered(kVideo, "WillDisplay", 'M');
    case E::VideoAdWillDisplay_L_ECPM: return Tiered(kVideo, "WillDisplay", 'L');
    case E::RewardedAdWillDisplay_H_Ecpm: return Tiered(kRewarded, "WillDisplay", 'H');
    case E::RewardedAdWillDisplay_M_Ecpm: return Tiered(kRewarded, "WillDisplay", 'M');
    case E::RewardedAdWillDisplay_L_Ecpm: return Tiered(kRewarded, "WillDisplay", 'L');

    // Displayed covers all seven formats again, with 21 names like the requests.
    case E::InterstitialAdDisplayedHigh: return Tiered(kInterstitial, "Displayed", 'H');
    case E::InterstitialAdDisplayedMedium: return Tiered(kInterstitial, "Displayed", 'M');
    case E::InterstitialAdDisplayedLow: return Tiered(kInterstitial, "Displayed", 'L');
    case E::VideoAdDisplayed_H_ECPM: return Tiered(kVideo, "Displayed", 'H');
    case E::VideoAdDisplayed_M_ECPM: return Tiered(kVideo, "Displayed", 'M');
    case E::VideoAdDisplayed_L_ECPM: return Tiered(kVideo, "Displayed", 'L');
    case E::RewardedAdDisplayed_H_Ecpm: return Tiered(kRewarded, "Displayed", 'H');
    case E::RewardedAdDisplayed_M_Ecpm: return Tiered(kRewarded, "Displayed", 'M');
    case E::RewardedAdDisplayed_L_Ecpm: return Tiered(kRewarded, "Displayed", 'L');
    case E::SmallBannerDisplayed_H_Ecpm: return Tiered(kSmallBanner, "Displayed", 'H');
    case E::SmallBannerDisplayed_M_Ecpm: return Tiered(kSmallBanner, "Displayed", 'M');
    case E::SmallBannerDisplayed_L_Ecpm: return Tiered(kSmallBanner, "Displayed", 'L');
    case E::SmallAdaptiveBannerDisplayed_H_Ecpm: return Tiered(kAdaptiveBanner, "Displayed", 'H');
    case E::SmallAdaptiveBannerDisplayed_M_Ecpm: return Tiered(kAdaptiveBanner, "Displayed", 'M');
    case E::SmallAdaptiveBannerDisplayed_L_Ecpm: return Tiered(kAdaptiveBanner, "Displayed", 'L');
    case E::SmallSmartBannerDisplayed_H_Ecpm: return Tiered(kSmartBanner, "Displayed", 'H');
    case E::SmallSmartBannerDisplayed_M_Ecpm: return Tiered(kSmartBanner, "Displayed", 'M');
    case E::SmallSmartBannerDisplayed_L_Ecpm: return Tiered(kSmartBanner, "Displayed", 'L');
    case E::MediumBannerDisplayed_H_Ecpm: return Tiered(kMediumBanner, "Displayed", 'H');
    case E::MediumBannerDisplayed_M_Ecpm: return Tiered(kMediumBanner, "Displayed", 'M');
    case E::MediumBannerDisplayed_L_Ecpm: return Tiered(kMediumBanner, "Displayed", 'L');

    // StepDown picks its no-fill event by the tier it was called for and logs it before moving on,
    // so the letter is the tier that failed and not the one tried next.
    case E::InterstitialAdNoInventoryHigh: return Tiered(kInterstitial, "NoInventory", 'H');
    case E::InterstitialAdNoInventoryMedium: return Tiered(kInterstitial, "NoInventory", 'M');
    // The enumerator is declared with a lower-case "low", but the name still gets a capital
    // letter: Admob_iAd_NoInventory_L_Ecpm.
    case E::InterstitialAdNoInventorylow: return Tiered(kInterstitial, "NoInventory", 'L');
    case E::VideoAdNoInventory_H_ECPM: return Tiered(kVideo, "NoInventory", 'H');
    case E::VideoAdNoInventory_M_ECPM: return Tiered(kVideo, "NoInventory", 'M');
    case E::VideoAdNoInventory_L_ECPM: return Tiered(kVideo, "NoInventory", 'L');
    case E::RewardedAdNoInventory_H_ECPM: return Tiered(kRewarded, "NoInventory", 'H');
    case E::RewardedAdNoInventory_M_ECPM: return Tiered(kRewarded, "NoInventory", 'M');
    case E::RewardedAdNoInventory_L_ECPM: return Tiered(kRewarded, "NoInventory", 'L');
    case E::SmallBannerNoInventory_H_Ecpm: return Tiered(kSmallBanner, "NoInventory", 'H');
    case E::SmallBannerNoInventory_M_Ecpm: return Tiered(kSmallBanner, "NoInventory", 'M');
    case E::SmallBannerNoInventory_L_Ecpm: return Tiered(kSmallBanner, "NoInventory", 'L');
    case E::SmallAdaptiveBannerNoInventory_H_Ecpm: return Tiered(kAdaptiveBanner, "NoInventory", 'H');
    case E::SmallAdaptiveBannerNoInventory_M_Ecpm: return Tiered(kAdaptiveBanner, "NoInventory", 'M');
    case E::SmallAdaptiveBannerNoInventory_L_Ecpm: return Tiered(kAdaptiveBanner, "NoInventory", 'L');
    case E::SmallSmartBannerNoInventory_H_Ecpm: return Tiered(kSmartBanner, "NoInventory", 'H');
    case E::SmallSmartBannerNoInventory_M_Ecpm: return Tiered(kSmartBanner, "NoInventory", 'M');
    case E::SmallSmartBannerNoInventory_L_Ecpm: return Tiered(kSmartBanner, "NoInventory", 'L');
    case E::MediumBannerNoInventory_H_Ecpm: return Tiered(kMediumBanner, "NoInventory", 'H');
    case E::MediumBannerNoInventory_M_Ecpm: return Tiered(kMediumBanner, "NoInventory", 'M');
    case E::MediumBannerNoInventory_L_Ecpm: return Tiered(kMediumBanner, "NoInventory", 'L');

    // Started is named for the rewarded video alone, once per tier.
    case E::RewardedAdStarted_H_ECPM: return Tiered(kRewarded, "Started", 'H');
    case E::RewardedAdStarted_M_ECPM: return Tiered(kRewarded, "Started", 'M');
    case E::RewardedAdStarted_L_ECPM: return Tiered(kRewarded, "Started", 'L');

    // Gives Admob_rAd_Reward_H_Ecpm and its Medium twin; a reward at Low writes no line.
    case E::RewardedAdReward_H_ECPM: return Tiered(kRewarded, "Reward", 'H');
    case E::RewardedAdReward_M_ECPM: return Tiered(kRewarded, "Reward", 'M');

    // A click has one name for its whole format, so the tier is lost: clicks on a High and on a
    // Low interstitial both give Admob_iAd_Clicked.
    case E::InterstitialAdClicked: return Untiered(kInterstitial, "Clicked");
    case E::VideoAdClicked: return Untiered(kVideo, "Clicked");
    case E::RewardedAdClicked: return Untiered(kRewarded, "Clicked");

    // Closing is told apart by tier again. High_ECPM in the enumerator turns into H plus the
    // default ending: Admob_iAd_Closed_H_Ecpm.
    case E::InterstitialAdClosed_High_ECPM: return Tiered(kInterstitial, "Closed", 'H');
    case E::InterstitialAdClosed_Medium_ECPM: return Tiered(kInterstitial, "Closed", 'M');
    case E::InterstitialAdClosed_Low_ECPM: return Tiered(kInterstitial, "Closed", 'L');
    case E::VideoAdClosed_High_ECPM: return Tiered(kVideo, "Closed", 'H');
    case E::VideoAdClosed_Medium_ECPM: return Tiered(kVideo, "Closed", 'M');
    case E::VideoAdClosed_Low_ECPM: return Tiered(kVideo, "Closed", 'L');
    case E::RewardedAdClosed_H_ECPM: return Tiered(kRewarded, "Closed", 'H');
    case E::RewardedAdClosed_M_ECPM: return Tiered(kRewarded, "Closed", 'M');
    case E::RewardedAdClosed_L_ECPM: return Tiered(kRewarded, "Closed", 'L');

    // Loaded of the rewarded video has a name for High only, its reward for High and Medium.
    case E::RewardedAdLoaded_M_Ecpm:
    // These labels have no statements of their own, so control runs down the whole list to the
    // single empty return. To give one a name, move it out of the list: a return placed in the
    // middle would also catch the labels above it.
    case E::RewardedAdLoaded_L_Ecpm:
    case E::RewardedAdReward_L_ECPM:
    // The rewarded interstitial and the app-open ad have no event names.
    case E::LoadRewardedInterstitialAd_H_ECPM:
    // Such events may still be passed to GA_Log and simply leave no line, so shared code like
    // BeginRequest can report an event without first checking that it has a name.
    case E::LoadRewardedInterstitialAd_M_ECPM:
    case E::LoadRewardedInterstitialAd_L_ECPM:
    case E::RewardedInterstitialLoaded_H_Ecpm:
    case E::RewardedInterstitialLoaded_M_Ecpm:
    case E::RewardedInterstitialLoaded_L_Ecpm:
    case E::ShowRewardedInterstitialAd_H_ECPM:
    case E::ShowRewardedInterstitialAd_M_ECPM:
    case E::ShowRewardedInterstitialAd_L_ECPM:
    case E::RewardedInterstitialAdWillDisplay_H_ECPM:
    case E::RewardedInterstitialAdWillDisplay_M_ECPM:
    case E::RewardedInterstitialAdWillDisplay_L_ECPM:
    case E::RewardedInterstitialAdDisplayed_H_ECPM:
    case E::RewardedInterstitialAdDisplayed_M_ECPM:
    case E::RewardedInterstitialAdDisplayed_L_ECPM:
    case E::RewardedInterstitialNoInventory_H_ECPM:
    case E::RewardedInterstitialNoInventory_M_ECPM:
    case E::RewardedInterstitialNoInventory_L_ECPM:
    case E::RewardedInterstitialAdReward_H_ECPM:
    case E::RewardedInterstitialAdReward_M_ECPM:
    case E::RewardedInterstitialAdReward_L_ECPM:
    case E::RewardedInterstitialClicked_H_ECPM:
    case E::RewardedInterstitialClicked_M_ECPM:
    case E::RewardedInterstitialClicked_L_ECPM:
    case E::RewardedInterstitialAdClosed_H_ECPM:
    case E::RewardedInterstitialAdClosed_M_ECPM:
    case E::RewardedInterstitialAdClosed_L_ECPM:
    case E::LoadAppOpenHighAd:
    case E::LoadAppOpenMediumAd:
    case E::LoadAppOpenLowAd:
    case E::AppOpenAdLoadedHigh:
    case E::AppOpenAdLoadedMedium:
    case E::AppOpenAdLoadedLow:
    case E::ShowAppOpenAdHigh:
    case E::ShowAppOpenAdMedium:
    case E::ShowAppOpenAdLow:
    case E::AppOpenAdWillDisplayHigh:
    case E::AppOpenAdWillDisplayMedium:
    case E::AppOpenAdWillDisplayLow:
    case E::AppOpenAdDisplayedHigh:
    case E::AppOpenAdDisplayedMedium:
    case E::AppOpenAdDisplayedLow:
    case E::AppOpenAdNoInventoryHigh:
    case E::AppOpenAdNoInventoryMedium:
    case E::AppOpenAdNoInventorylow:
    case E::AppOpenAdClicked_H_ECPM:
    case E::AppOpenAdClicked_M_ECPM:
    case E::AppOpenAdClicked_L_ECPM:
    case E::AppOpenAdClosed_High_ECPM:
    case E::AppOpenAdClosed_Medium_ECPM:
    case E::AppOpenAdClosed_Low_ECPM:
    // Banners have no click or close names.
    case E::SmallBannerClicked:
    case E::SmallAdaptiveBannerClicked:
    case E::SmallSmartBannerClicked:
    case E::MediumBannerClicked:
    case E::SmallBannerClosed_H_Ecpm:
    case E::SmallBannerClosed_M_Ecpm:
    case E::SmallBannerClosed_L_Ecpm:
    case E::SmallAdaptiveBannerClosed_H_Ecpm:
    case E::SmallAdaptiveBannerClosed_M_Ecpm:
    case E::SmallAdaptiveBannerClosed_L_Ecpm:
    case E::SmallSmartBannerClosed_H_Ecpm:
    case E::SmallSmartBannerClosed_M_Ecpm:
    case E::SmallSmartBannerClosed_L_Ecpm:
    case E::MediumBannerClosed_H_Ecpm:
    case E::MediumBannerClosed_M_Ecpm:
    case E::MediumBannerClosed_L_Ecpm:
    case E::SmallBannerOflline:
    // GA_Log catches this value before it calls EventName, so the label here just keeps the switch
    // complete. The other two offline values do come this way and write nothing.
    case E::InterstialOffline:
    case E::RewardOFline:
      return std::nullopt;
  }
  // An integer cast to the enum may match no case; without this return the function would run off
  // its end, which is undefined behaviour.
  return std::nullopt;  // a number outside the enumeration
}

}  // namespace

// Tests the special value first, because EventName gives nothing for it and its line would be
// lost. A call writes at most one line.
void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
  // The one value that writes a diagnostic line instead of an event name.
  if (log == E::InterstialOffline) {
    // Goes straight to the engine log with its own prefix and a lower-case iad, so neither a
    // case-sensitive search for Admob_iAd nor a filter on lines that start with Admob_ finds it.
    engine::Log::Info("GG >> Admob_iad_ShowCall_Offline");
    return;
  }
  // The optional is filled and tested in one step; *name is read only when a name is present,
  // since dereferencing an empty optional is undefined.
  if (auto name = EventName(log)) LogGAEvent(*name);
}

// Takes any text, not just names from EventName, and adds no prefix or check; an empty string is
// passed on as well.
void AdmobGA_Helper::LogGAEvent(const std::string& log) { engine::Log::Info(log); }
