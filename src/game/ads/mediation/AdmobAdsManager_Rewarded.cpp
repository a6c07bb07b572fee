// Rewarded video and rewarded interstitial: waterfalls, shows, rewards, choice rules.
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Constantss.h"
#include "game/ads/mediation/Logging.h"
#include "platform/engine/log.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

namespace {

// Index into the three-entry lists below, without a range check. The tiers must keep the values 0,
// 1 and 2, or ads would be reported under another tier's texts and events.
int I(Tier t) { return int(t); }

// Per tier: High, Medium, Low.
struct FormatTexts {
  // The request, loaded and no-inventory texts and events are handed on to the format's Waterfall;
  // the remaining fields are read directly by the load, show and reward methods.
  const char* request[3];
  E requestEvent[3];
  const char* slotName[3];  // the engine-log texts' subject
  const char* loaded[3];
  E loadedEvent[3];
  const char* noInventory[3];
  E noInventoryEvent[3];
  const char* showCall[3];
  E showEvent[3];
  const char* willDisplay[3];
  // Written to the engine log as soon as a reward callback arrives, before the tier check, whereas
  // the reward text and event below follow that check.
  const char* granted[3];
  const char* reward[3];
  E rewardEvent[3];
};

// Filled by position, so a new field in FormatTexts must be added at the same place here and in
// kInterstitial. Neighbouring fields often share a type, and the compiler would not notice two
// lists that were swapped.
constexpr FormatTexts kVideo{
    {"GG >> Admob:rad:LoadRequest_H_Ecpm", "GG >> Admob:rad:LoadRequest_M_Ecpm", "GG >> Admob:rad:LoadRequest_L_Ecpm"},
    {E::LoadRewardedAd_H_Ecpm, E::LoadRewardedAd_M_Ecpm, E::LoadRewardedAd_L_Ecpm},
    {"RewardVideo_High_ECPM", "RewardVideo_Medium_Ecpm", "RewardVideo_Low_Ecpm"},
    {"GG >> Admob:rad:Loaded_H_Ecpm", "GG >> Admob:rad:Loaded_M_Ecpm", "GG >> Admob:rad:Loaded_L_Ecpm"},
    {E::RewardedAdLoaded_H_Ecpm, E::RewardedAdLoaded_M_Ecpm, E::RewardedAdLoaded_L_Ecpm},
    {"GG >> Admob:rad:NoInventory_H_Ecpm :: ", "GG >> Admob:rad:NoInventory_M_Ecpm :: ",
     "GG >> Admob:rad:NoInventory_L_Ecpm :: "},
    {E::RewardedAdNoInventory_H_ECPM, E::RewardedAdNoInventory_M_ECPM, E::RewardedAdNoInventory_L_ECPM},
    {"GG >> Admob:rad:ShowCall_H_Ecpm", "GG >> Admob:rad:ShowCall_M_Ecpm", "GG >> Admob:rad:ShowCall_L_Ecpm"},
    {E::ShowRewardedAd_H_Ecpm, E::ShowRewardedAd_M_Ecpm, E::ShowRewardedAd_L_Ecpm},
    {"GG >> Admob:rad:WillDisplay_H_Ecpm", "GG >> Admob:rad:WillDisplay_M_Ecpm", "GG >> Admob:rad:WillDisplay_L_Ecpm"},
    {"Rewarded Granted", "Rewarded Granted", "Rewarded Granted"},
    {"GG >> give reward to user after watching rAd_H_Ecpm", "GG >> give reward to user after watching rAd_M_Ecpm",
     "GG >> give reward to user after watching rAd_L_Ecpm"},
    {E::RewardedAdReward_H_ECPM, E::RewardedAdReward_M_ECPM, E::RewardedAdReward_L_ECPM},
};

// The rewarded interstitial reports the rewarded video's loaded and no-fill values, and its
// show-call value for the reward.
constexpr FormatTexts kInterstitial{
    {"GG >> Admob:riad:LoadRequest_H_Ecpm", "GG >> Admob:riad:LoadRequest_M_Ecpm",
     "GG >> Admob:riad:LoadRequest_L_Ecpm"},
    {E::LoadRewardedInterstitialAd_H_ECPM, E::LoadRewardedInterstitialAd_M_ECPM, E::LoadRewardedInterstitialAd_L_ECPM},
    {"RewardInterstitial_High_ECPM", "RewardInterstitial_Medium_Ecpm", "RewardInterstitial_Low_Ecpm"},
    {"GG >> Admob:riad:Loaded_H_Ecpm", "GG >> Admob:riad:Loaded_M_Ecpm", "GG >> Admob:riad:Loaded_L_Ecpm"},
    {E::RewardedAdLoaded_H_Ecpm, E::RewardedAdLoaded_M_Ecpm, E::RewardedAdLoaded_L_Ecpm},
    {"GG >> Admob:riad:NoInventory_H_Ecpm :: ", "GG >> Admob:riad:NoInventory_M_Ecpm :: ",
     "GG >> Admob:riad:NoInventory_L_Ecpm :: "},
    {E::RewardedAdNoInventory_H_ECPM, E::RewardedAdNoInventory_M_ECPM, E::RewardedAdNoInventory_L_ECPM},
    {"GG >> Admob:riad:ShowCall_H_Ecpm", "GG >> Admob:riad:ShowCall_M_Ecpm", "GG >> Admob:riad:ShowCall_L_Ecpm"},
    {E::ShowRewardedInterstitialAd_H_ECPM, E::ShowRewardedInterstitialAd_M_ECPM, E::ShowRewardedInterstitialAd_L_ECPM},
    {"GG >> Admob:riad:WillDisplay_H_Ecpm", "GG >> Admob:riad:WillDisplay_M_Ecpm",
     "GG >> Admob:riad:WillDisplay_L_Ecpm"},
    {"RewardInterstitial_High_ECPM Granted", "RewardInterstitial_Medium_Ecpm Granted",
     "RewardInterstitial_Low_Ecpm Granted"},
    {"GG >> give reward to user after watching riAd_H_Ecpm", "GG >> give reward to user after watching riAd_M_Ecpm",
     "GG >> give reward to user after watching riAd_L_Ecpm"},
    {E::ShowRewardedInterstitialAd_H_ECPM, E::ShowRewardedInterstitialAd_M_ECPM, E::ShowRewardedInterstitialAd_L_ECPM},
};

// The display reports stand outside FormatTexts and are read by OnRewardedShown, text and event by
// the same index.
constexpr const char* kVideoDisplayed[] = {"GG >> Admob:rad:Displayed_H_Ecpm", "GG >> Admob:rad:Displayed_M_Ecpm",
                                           "GG >> Admob:rad:Displayed_L_ecpm"};
constexpr E kVideoDisplayedEvent[] = {E::RewardedAdDisplayed_H_Ecpm, E::RewardedAdDisplayed_M_Ecpm,
                                      E::RewardedAdDisplayed_L_Ecpm};
// The rewarded interstitial's counterpart, read by OnRewardedInterstitialShown.
constexpr const char* kInterstitialDisplayed[] = {"GG >> Admob:riad:Displayed_H_Ecpm", "GG >> Admob:riad:Displayed_M_Ecpm",
                                                  "GG >> Admob:riad:Displayed_L_Ecpm"};
constexpr E kInterstitialDisplayedEvent[] = {E::RewardedInterstitialAdDisplayed_H_ECPM,
                                             E::RewardedInterstitialAdDisplayed_M_ECPM,
                                             E::RewardedInterstitialAdDisplayed_L_ECPM};

// Calls the stored reward callback; a copy, since the game code it runs may replace it.
void GiveReward() {
  // Both rewarded formats share this one callback, so the one called is that of the latest show
  // call that stored it. It is not cleared here, and an empty one is skipped.
  MediationHandler::RewardUserDelegate reward = AdmobAdsManager::NotifyReward;
  if (reward) reward();
}

}  // namespace

// Positional like the interstitial's table, with the same tier order in each group. The texts are
// copied one by one because a C++ array cannot be initialised from another array. The start tier
// comes from RewardedAndAppOpenStart, asked at the time of use, and isRewardedAdFailed is the flag
// that LoadRewardedVideo also tests.
const AdmobAdsManager::Waterfall AdmobAdsManager::kRewardedWaterfall{
    &rAdStatus,
    &AdmobAdsManager::RewardVideoTiers,
    &RewardVideoMediumECPM,
    &RewardVideoLowECPM,
    &AdmobAdsManager::LoadRewardedVideo,
    true,
    true,
    AdLoadingStatus::NoInventory,
    [](const AdmobAdsManager& m) { return m.RewardedAndAppOpenStart(); },
    &AdmobAdsManager::isRewardedAdFailed,
    nullptr,
    {&AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM, &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM,
     &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM},
    {kVideo.request[0], kVideo.request[1], kVideo.request[2]},
    {kVideo.requestEvent[0], kVideo.requestEvent[1], kVideo.requestEvent[2]},
    {kVideo.loaded[0], kVideo.loaded[1], kVideo.loaded[2]},
    {kVideo.loadedEvent[0], kVideo.loadedEvent[1], kVideo.loadedEvent[2]},
    {kVideo.noInventory[0], kVideo.noInventory[1], kVideo.noInventory[2]},
    {kVideo.noInventoryEvent[0], kVideo.noInventoryEvent[1], kVideo.noInventoryEvent[2]},
};

// Without master switch or stop flag.
const AdmobAdsManager::Waterfall AdmobAdsManager::kRewardedInterstitialWaterfall{
    &riAdStatus,
    &AdmobAdsManager::RewardInterstitialTiers,
    &RewardInterstitialMediumECPM,
    &RewardInterstitialLowECPM,
    &AdmobAdsManager::LoadRewardedInterstitial,
    true,
    true,
    AdLoadingStatus::NoInventory,
    [](const AdmobAdsManager& m) { return m.RewardedAndAppOpenStart(); },
    nullptr,
    nullptr,
    {&AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM, &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
     &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM},
    {kInterstitial.request[0], kInterstitial.request[1], kInterstitial.request[2]},
    {kInterstitial.requestEvent[0], kInterstitial.requestEvent[1], kInterstitial.requestEvent[2]},
    {kInterstitial.loaded[0], kInterstitial.loaded[1], kInterstitial.loaded[2]},
    {kInterstitial.loadedEvent[0], kInterstitial.loadedEvent[1], kInterstitial.loadedEvent[2]},
    {kInterstitial.noInventory[0], kInterstitial.noInventory[1], kInterstitial.noInventory[2]},
    {kInterstitial.noInventoryEvent[0], kInterstitial.noInventoryEvent[1], kInterstitial.noInventoryEvent[2]},
};

// --- readiness ---

bool AdmobAdsManager::IsRewardedAdReady() {
  // Asks about the current tier alone, so the answer can change when the tier does, without any ad
  // being loaded or shown.
  const auto& ad = RewardedSlot(RewardVideoTiers().Current());
  return ad && ad->CanShowAd();
}

// Searches the tiers from High to Low instead of asking for the current one, and needs both an ad
// in the slot and that tier's loaded flag.
bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
  const bool flags[] = {rewardedInterstitialHighECPMLoaded, rewardedInterstitialMediumECPMLoaded,
                        rewardedInterstitialLowECPMLoaded};
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
    const auto& ad = RewardedInterstitialSlot(t);
    // The first tier with an ad and a set flag decides, even if the answer is false. With the High
    // flag clear and Medium's set on a held ad, Medium's CanShowAd is returned and Low is not
    // looked at.
    if (ad && flags[I(t)]) return ad->CanShowAd();
  }
  return false;
}

// --- rewarded video ---

void AdmobAdsManager::LoadRewardedVideo() {
  // Each condition ends the call without a report, so callers need not test first. The Loading
  // status keeps requests from overlapping, and an ad ready in the current tier means there is
  // nothing to fetch.
  if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading ||
      Constantss::adsRemoteConfigStatus == "0" || AdTypes == AdType::NoAd || isRewardedAdFailed || !IsOnline())
    return;
  const Tier t = BeginRequest(kRewardedWaterfall);
  // The tier is bound to the callback, so a late answer is still stored and reported under the
  // tier it was requested for.
  adnet::RewardedAd::Load(
      UnitOf(kRewardedWaterfall, t), adnet::AdRequest{},
      OnMainThread([this, t](std::shared_ptr<adnet::RewardedAd> ad, std::optional<adnet::AdError> error) {
        OnRewardedLoaded(t, std::move(ad), error);
      }));
}

// Sorts the answer to one request into a fill or a failure. An ad counts as a fill only when no
// error comes with it; a missing ad without an error is a failure with an empty text.
void AdmobAdsManager::OnRewardedLoaded(Tier t, std::shared_ptr<adnet::RewardedAd> ad,
                                       std::optional<adnet::AdError> error) {
  RequireMainThread("OnRewardedLoaded");
  if (ad && !error) {
    engine::Log::Info(std::string(kVideo.slotName[I(t)]) + " ad loaded with response : " +
                      ad->GetResponseInfo().ToString());
    // The slot takes a shared copy, because the local pointer is still needed to attach the
    // handlers. Storing replaces any ad the slot held before.
    RewardedSlot(t) = ad;
    KeepFill(kRewardedWaterfall, t);
    AttachRewardedHandlers(t, *ad);
    return;
  }
  const std::string text = error ? error->GetMessage() : std::string();
  engine::Log::Info(std::string(kVideo.slotName[I(t)]) + " ad failed to load an ad with error : " + text);
  // Only StepDown is called here; unlike OnInterstitialLoaded, this method does not itself call
  // the load again.
  StepDown(kRewardedWaterfall, t, text);
}

// Events belong to the ad object, so this runs once per fill. Closing and failing to open both
// count as leaving the screen, so that a failed show also leads to the next load.
void AdmobAdsManager::AttachRewardedHandlers(Tier t, adnet::RewardedAd& ad) {
  ad.OnAdImpressionRecorded += OnMainThread([this, t] { OnRewardedShown(t, true); });
  ad.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnRewardedLeftScreen(t); });
  ad.OnAdFullScreenContentFailed += OnMainThread([this, t](const adnet::AdError&) { OnRewardedLeftScreen(t); });
}

// Shared by the impression (true) and by leaving the screen (false). The flag matters just for the
// High tier, which reports a close on leaving instead of a display.
void AdmobAdsManager::OnRewardedShown(Tier t, bool impression) {
  RequireMainThread("OnRewardedShown");
  // An ad whose tier is no longer current must not touch the hand-off or status that now belong to
  // another tier. This happens, for example, when a Medium reward has already moved the tier back
  // to High before the ad closes.
  if (!RewardVideoTiers().Is(t)) return;
  DropHandOff(kRewardedWaterfall, t);
  rAdStatus = AdLoadingStatus::NotLoaded;
  if (t == Tier::High && !impression) {
    Logging::Log("GG >> Admob:rad:Closed_H_Ecpm");
    AdmobGA_Helper::GA_Log(E::RewardedAdClosed_H_ECPM);
    return;
  }
  Logging::Log(kVideoDisplayed[I(t)]);
  AdmobGA_Helper::GA_Log(kVideoDisplayedEvent[I(t)]);
}

// The status is reset first because LoadRewardedVideo refuses to run while it is Loading. The load
// is tried even when OnRewardedShown returned early at its tier check.
void AdmobAdsManager::OnRewardedLeftScreen(Tier t) {
  OnRewardedShown(t, false);
  LoadRewardedVideo();  // the next "watch a video" finds one ready
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
  const Tier t = RewardVideoTiers().Current();
  Logging::Log(kVideo.showCall[I(t)]);
  // Stored before the slot is checked, so a call that finds no ad still replaces the earlier
  // callback. It has to be in place before Show, since the reward handler reads it from there.
  NotifyReward = std::move(_delegate);
  AdmobGA_Helper::GA_Log(kVideo.showEvent[I(t)]);
  // A shared copy, which keeps the ad alive during Show even if the slot is refilled.
  const auto ad = RewardedSlot(t);
  if (!ad || !ad->CanShowAd()) return;
  Logging::Log(kVideo.willDisplay[I(t)]);
  ForeGroundedAD = true;
  // The reward is tied to the tier being shown, and OnRewardedEarned compares it with the tier
  // that is current when the reward arrives.
  ad->Show(OnMainThread([this, t](const adnet::Reward&) { OnRewardedEarned(t); }));
}

// Pays out one earned reward and then returns the waterfall to its start tier.
void AdmobAdsManager::OnRewardedEarned(Tier t) {
  RequireMainThread("OnRewardedEarned");
  engine::Log::Info(kVideo.granted[I(t)]);
  const TierFlags tiers = RewardVideoTiers();
  // If the tier has moved on since the show, the method stops here and the callback is not run.
  if (!tiers.Is(t)) return;
  // The High tier's hand-off goes after the reward, so a load the reward starts is dropped too.
  if (t == Tier::Medium) DropHandOff(kRewardedWaterfall, t);
  Logging::Log(kVideo.reward[I(t)]);
  GiveReward();
  AdmobGA_Helper::GA_Log(kVideo.rewardEvent[I(t)]);
  if (t == Tier::High) DropHandOff(kRewardedWaterfall, t);
  // Set last, so the game's callback runs while tier t is still current. If the start is High, a
  // Medium reward therefore sees Medium during the callback and High afterwards.
  tiers.Make(RewardedAndAppOpenStart());
}

// --- rewarded interstitial: the same waterfall without master switch or stop flag ---

void AdmobAdsManager::LoadRewardedInterstitial() {
  // The readiness test here covers the flagged slots of all tiers, so an ad held for a tier other
  // than the current one can also make a new request unnecessary.
  if (!isAdmobInitialized || IsRewardedInterstitialAdReady() || riAdStatus == AdLoadingStatus::Loading ||
      Constantss::adsRemoteConfigStatus == "0" || !IsOnline())
    return;
  const Tier t = BeginRequest(kRewardedInterstitialWaterfall);
  // As with the rewarded video, t is fixed at request time and comes back with the answer.
  adnet::RewardedInterstitialAd::Load(UnitOf(kRewardedInterstitialWaterfall, t), adnet::AdRequest{},
                                      OnMainThread([this, t](std::shared_ptr<adnet::RewardedInterstitialAd> ad,
                                                             std::optional<adnet::AdError> error) {
                                        OnRewardedInterstitialLoaded(t, std::move(ad), error);
                                      }));
}

// Follows the same path as OnRewardedLoaded, with this format's own slot, status and texts. The
// tier's loaded flag matters afterwards, since IsRewardedInterstitialAdReady ignores a filled slot
// whose flag is clear.
void AdmobAdsManager::OnRewardedInterstitialLoaded(Tier t, std::shared_ptr<adnet::RewardedInterstitialAd> ad,
                                                   std::optional<adnet::AdError> error) {
  RequireMainThread("OnRewardedInterstitialLoaded");
  if (ad && !error) {
    engine::Log::Info(std::string(kInterstitial.slotName[I(t)]) + " ad loaded with response : " +
                      ad->GetResponseInfo().ToString());
    // Copied for the same reason as in the rewarded video: the handlers below are attached through
    // ad.
    RewardedInterstitialSlot(t) = ad;
    KeepFill(kRewardedInterstitialWaterfall, t);
    AttachRewardedInterstitialHandlers(t, *ad);
    return;
  }
  const std::string text = error ? error->GetMessage() : std::string();
  engine::Log::Info(std::string(kInterstitial.slotName[I(t)]) + " ad failed to load an ad with error : " + text);
  StepDown(kRewardedInterstitialWaterfall, t, text);
}

// Impression, close and failure all end up in OnRewardedInterstitialShown; the last two also
// request the next ad.
void AdmobAdsManager::AttachRewardedInterstitialHandlers(Tier t, adnet::RewardedInterstitialAd& ad) {
  ad.OnAdImpressionRecorded += OnMainThread([this, t] { OnRewardedInterstitialShown(t); });
  ad.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnRewardedInterstitialLeftScreen(t); });
  ad.OnAdFullScreenContentFailed +=
      OnMainThread([this, t](const adnet::AdError&) { OnRewardedInterstitialLeftScreen(t); });
}

// Has no impression flag, so each call that passes the tier check is reported as a display. A tier
// that is no longer current changes nothing.
void AdmobAdsManager::OnRewardedInterstitialShown(Tier t) {
  RequireMainThread("OnRewardedInterstitialShown");
  if (!RewardInterstitialTiers().Is(t)) return;
  DropHandOff(kRewardedInterstitialWaterfall, t);
  riAdStatus = AdLoadingStatus::NotLoaded;
  Logging::Log(kInterstitialDisplayed[I(t)]);
  AdmobGA_Helper::GA_Log(kInterstitialDisplayedEvent[I(t)]);
}

// Resetting the status comes before the load, which would otherwise stop on a status of Loading.
void AdmobAdsManager::OnRewardedInterstitialLeftScreen(Tier t) {
  OnRewardedInterstitialShown(t);
  LoadRewardedInterstitial();  // the next "watch a video" finds one ready
}

// Shows the current tier's ad, with no check of isAdmobInitialized or AdTypes, unlike
// ShowRewardedVideo. The callback is stored and the show call reported before the slot is
// examined, so both happen even if nothing can be shown.
void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate _delegate) {
  const Tier t = RewardInterstitialTiers().Current();
  Logging::Log(kInterstitial.showCall[I(t)]);
  NotifyReward = std::move(_delegate);
  AdmobGA_Helper::GA_Log(kInterstitial.showEvent[I(t)]);
  const auto ad = RewardedInterstitialSlot(t);
  if (!ad || !ad->CanShowAd()) return;
  Logging::Log(kInterstitial.willDisplay[I(t)]);
  ForeGroundedAD = true;
  ad->Show(OnMainThread([this, t](const adnet::Reward&) { OnRewardedInterstitialEarned(t); }));
}

// Works like OnRewardedEarned on this format's tiers, and calls the same stored callback through
// GiveReward.
void AdmobAdsManager::OnRewardedInterstitialEarned(Tier t) {
  RequireMainThread("OnRewardedInterstitialEarned");
  engine::Log::Info(kInterstitial.granted[I(t)]);
  const TierFlags tiers = RewardInterstitialTiers();
  // A reward for a tier that is no longer current is noted in the engine log but not paid out.
  if (!tiers.Is(t)) return;
  // The High tier's hand-off goes after the reward, so a load the reward starts is dropped too.
  if (t == Tier::Medium) DropHandOff(kRewardedInterstitialWaterfall, t);
  Logging::Log(kInterstitial.reward[I(t)]);
  GiveReward();
  AdmobGA_Helper::GA_Log(kInterstitial.rewardEvent[I(t)]);
  if (t == Tier::High) DropHandOff(kRewardedInterstitialWaterfall, t);
  // Comes after the callback, so game code run by GiveReward still finds tier t current.
  tiers.Make(RewardedAndAppOpenStart());
}

// --- choice rule ---

void AdmobAdsManager::ShowBothRewardedVideoAd(RewardUserDelegate _delegate) {
  // The rewarded video has priority, and the rewarded interstitial is asked only when the video is
  // not ready. The callback is moved in one branch alone, so it is never used after a move.
  if (IsRewardedAdReady()) {
    ShowRewardedVideo(std::move(_delegate));
    engine::Log::Info("If ShowVideo Ad");
  } else if (IsRewardedInterstitialAdReady()) {
    ShowRewardedInterstitialAd(std::move(_delegate));
    engine::Log::Info("Else If ShowVideo Ad");
  } else {
    // With neither format ready, the passed callback is discarded without being called, and a
    // callback stored earlier in NotifyReward stays as it was. No load is started here.
    engine::Log::Info("else ShowVideo Ad");
  }
}
