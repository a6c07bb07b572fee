// Rewarded video and rewarded interstitial: waterfalls, shows, rewards, choice rules.
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Constantss.h"
#include "game/ads/mediation/Logging.h"
#include "platform/engine/log.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

namespace {

int I(Tier t) { return int(t); }

// Per tier: High, Medium, Low.
struct FormatTexts {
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
  const char* granted[3];
  const char* reward[3];
  E rewardEvent[3];
};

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

constexpr const char* kVideoDisplayed[] = {"GG >> Admob:rad:Displayed_H_Ecpm", "GG >> Admob:rad:Displayed_M_Ecpm",
                                           "GG >> Admob:rad:Displayed_L_ecpm"};
constexpr E kVideoDisplayedEvent[] = {E::RewardedAdDisplayed_H_Ecpm, E::RewardedAdDisplayed_M_Ecpm,
                                      E::RewardedAdDisplayed_L_Ecpm};
constexpr const char* kInterstitialDisplayed[] = {"GG >> Admob:riad:Displayed_H_Ecpm", "GG >> Admob:riad:Displayed_M_Ecpm",
                                                  "GG >> Admob:riad:Displayed_L_Ecpm"};
constexpr E kInterstitialDisplayedEvent[] = {E::RewardedInterstitialAdDisplayed_H_ECPM,
                                             E::RewardedInterstitialAdDisplayed_M_ECPM,
                                             E::RewardedInterstitialAdDisplayed_L_ECPM};

// Calls the stored reward callback; a copy, since the game code it runs may replace it.
void GiveReward() {
  MediationHandler::RewardUserDelegate reward = AdmobAdsManager::NotifyReward;
  if (reward) reward();
}

}  // namespace

// --- readiness ---

bool AdmobAdsManager::IsRewardedAdReady() {
  const auto& ad = RewardedSlot(RewardVideoTiers().Current());
  return ad && ad->CanShowAd();
}

bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
  const bool flags[] = {rewardedInterstitialHighECPMLoaded, rewardedInterstitialMediumECPMLoaded,
                        rewardedInterstitialLowECPMLoaded};
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
    const auto& ad = RewardedInterstitialSlot(t);
    if (ad && flags[I(t)]) return ad->CanShowAd();
  }
  return false;
}

// --- rewarded video ---

void AdmobAdsManager::LoadRewardedVideo() {
  if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading ||
      Constantss::adsRemoteConfigStatus == "0" || AdTypes == AdType::NoAd || isRewardedAdFailed || !IsOnline())
    return;
  const Tier t = RewardVideoTiers().Current();
  const RewardVideoMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedVideo};
  std::string unit;
  switch (t) {
    case Tier::High:
      RewardVideoMediumECPM += loadAgain;
      RewardVideoLowECPM -= loadAgain;
      Logging::Log(kVideo.request[0]);
      AdmobGA_Helper::GA_Log(kVideo.requestEvent[0]);
      rAdStatus = AdLoadingStatus::Loading;
      unit = ADMOB_ID.ADMOB_REWARDED_AD_ID_High_ECPM;
      break;
    case Tier::Medium:
      RewardVideoMediumECPM -= loadAgain;
      RewardVideoLowECPM += loadAgain;
      rAdStatus = AdLoadingStatus::Loading;
      Logging::Log(kVideo.request[1]);
      AdmobGA_Helper::GA_Log(kVideo.requestEvent[1]);
      unit = ADMOB_ID.ADMOB_REWARDED_AD_ID_Medium_ECPM;
      break;
    case Tier::Low:
      Logging::Log(kVideo.request[2]);
      AdmobGA_Helper::GA_Log(kVideo.requestEvent[2]);
      rAdStatus = AdLoadingStatus::Loading;
      unit = ADMOB_ID.ADMOB_REWARDED_AD_ID_Low_ECPM;
      break;
  }
  adnet::RewardedAd::Load(
      unit, adnet::AdRequest{},
      OnMainThread([this, t](std::shared_ptr<adnet::RewardedAd> ad, std::optional<adnet::AdError> error) {
        OnRewardedLoaded(t, std::move(ad), error);
      }));
}

void AdmobAdsManager::OnRewardedLoaded(Tier t, std::shared_ptr<adnet::RewardedAd> ad,
                                       std::optional<adnet::AdError> error) {
  RequireMainThread("OnRewardedLoaded");
  const TierFlags tiers = RewardVideoTiers();
  const RewardVideoMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedVideo};
  if (ad && !error) {
    engine::Log::Info(std::string(kVideo.slotName[I(t)]) + " ad loaded with response : " +
                      ad->GetResponseInfo().ToString());
    RewardedSlot(t) = ad;
    if (tiers.Is(t)) {
      if (t == Tier::High) RewardVideoMediumECPM -= loadAgain;
      if (t == Tier::Medium) RewardVideoLowECPM -= loadAgain;
      rAdStatus = AdLoadingStatus::Loaded;
      Logging::Log(kVideo.loaded[I(t)]);
      AdmobGA_Helper::GA_Log(kVideo.loadedEvent[I(t)]);
      tiers.Make(t);
    }
    AttachRewardedHandlers(t, *ad);
    return;
  }
  const std::string text = error ? error->GetMessage() : std::string();
  engine::Log::Info(std::string(kVideo.slotName[I(t)]) + " ad failed to load an ad with error : " + text);
  if (!tiers.Is(t)) return;
  rAdStatus = AdLoadingStatus::NoInventory;
  Logging::Log(kVideo.noInventory[I(t)] + text);
  AdmobGA_Helper::GA_Log(kVideo.noInventoryEvent[I(t)]);
  switch (t) {
    case Tier::High:
      tiers.Make(Tier::Medium);
      RewardVideoMediumECPM.Raise();
      break;
    case Tier::Medium:
      tiers.Make(Tier::Low);
      RewardVideoLowECPM.Raise();
      break;
    case Tier::Low:
      tiers.Make(RewardedAndAppOpenStart());
      isRewardedAdFailed = true;
      break;
  }
}

void AdmobAdsManager::AttachRewardedHandlers(Tier t, adnet::RewardedAd& ad) {
  ad.OnAdImpressionRecorded += OnMainThread([this, t] { OnRewardedShown(t, true); });
  ad.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnRewardedLeftScreen(t); });
  ad.OnAdFullScreenContentFailed += OnMainThread([this, t](const adnet::AdError&) { OnRewardedLeftScreen(t); });
}

void AdmobAdsManager::OnRewardedShown(Tier t, bool impression) {
  RequireMainThread("OnRewardedShown");
  if (!RewardVideoTiers().Is(t)) return;
  const RewardVideoMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedVideo};
  if (t == Tier::High) RewardVideoMediumECPM -= loadAgain;
  if (t == Tier::Medium) RewardVideoLowECPM -= loadAgain;
  rAdStatus = AdLoadingStatus::NotLoaded;
  if (t == Tier::High && !impression) {
    Logging::Log("GG >> Admob:rad:Closed_H_Ecpm");
    AdmobGA_Helper::GA_Log(E::RewardedAdClosed_H_ECPM);
    return;
  }
  Logging::Log(kVideoDisplayed[I(t)]);
  AdmobGA_Helper::GA_Log(kVideoDisplayedEvent[I(t)]);
}

void AdmobAdsManager::OnRewardedLeftScreen(Tier t) {
  OnRewardedShown(t, false);
  LoadRewardedVideo();  // the next "watch a video" finds one ready
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
  const Tier t = RewardVideoTiers().Current();
  Logging::Log(kVideo.showCall[I(t)]);
  NotifyReward = std::move(_delegate);
  AdmobGA_Helper::GA_Log(kVideo.showEvent[I(t)]);
  const auto ad = RewardedSlot(t);
  if (!ad || !ad->CanShowAd()) return;
  Logging::Log(kVideo.willDisplay[I(t)]);
  ForeGroundedAD = true;
  ad->Show(OnMainThread([this, t](const adnet::Reward&) { OnRewardedEarned(t); }));
}

void AdmobAdsManager::OnRewardedEarned(Tier t) {
  RequireMainThread("OnRewardedEarned");
  engine::Log::Info(kVideo.granted[I(t)]);
  const TierFlags tiers = RewardVideoTiers();
  if (!tiers.Is(t)) return;
  const RewardVideoMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedVideo};
  if (t == Tier::Medium) RewardVideoLowECPM -= loadAgain;
  Logging::Log(kVideo.reward[I(t)]);
  GiveReward();
  AdmobGA_Helper::GA_Log(kVideo.rewardEvent[I(t)]);
  if (t == Tier::High) RewardVideoMediumECPM -= loadAgain;
  tiers.Make(RewardedAndAppOpenStart());
}

// --- rewarded interstitial: the same waterfall without master switch or stop flag ---

void AdmobAdsManager::LoadRewardedInterstitial() {
  if (!isAdmobInitialized || IsRewardedInterstitialAdReady() || riAdStatus == AdLoadingStatus::Loading ||
      Constantss::adsRemoteConfigStatus == "0" || !IsOnline())
    return;
  const Tier t = RewardInterstitialTiers().Current();
  const RewardInterstitialMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedInterstitial};
  std::string unit;
  switch (t) {
    case Tier::High:
      RewardInterstitialMediumECPM += loadAgain;
      RewardInterstitialLowECPM -= loadAgain;
      Logging::Log(kInterstitial.request[0]);
      AdmobGA_Helper::GA_Log(kInterstitial.requestEvent[0]);
      riAdStatus = AdLoadingStatus::Loading;
      unit = ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM;
      break;
    case Tier::Medium:
      RewardInterstitialMediumECPM -= loadAgain;
      RewardInterstitialLowECPM += loadAgain;
      riAdStatus = AdLoadingStatus::Loading;
      Logging::Log(kInterstitial.request[1]);
      AdmobGA_Helper::GA_Log(kInterstitial.requestEvent[1]);
      unit = ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM;
      break;
    case Tier::Low:
      Logging::Log(kInterstitial.request[2]);
      AdmobGA_Helper::GA_Log(kInterstitial.requestEvent[2]);
      riAdStatus = AdLoadingStatus::Loading;
      unit = ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
      break;
  }
  adnet::RewardedInterstitialAd::Load(unit, adnet::AdRequest{},
                                      OnMainThread([this, t](std::shared_ptr<adnet::RewardedInterstitialAd> ad,
                                                             std::optional<adnet::AdError> error) {
                                        OnRewardedInterstitialLoaded(t, std::move(ad), error);
                                      }));
}

void AdmobAdsManager::OnRewardedInterstitialLoaded(Tier t, std::shared_ptr<adnet::RewardedInterstitialAd> ad,
                                                   std::optional<adnet::AdError> error) {
  RequireMainThread("OnRewardedInterstitialLoaded");
  const TierFlags tiers = RewardInterstitialTiers();
  const RewardInterstitialMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedInterstitial};
  if (ad && !error) {
    engine::Log::Info(std::string(kInterstitial.slotName[I(t)]) + " ad loaded with response : " +
                      ad->GetResponseInfo().ToString());
    RewardedInterstitialSlot(t) = ad;
    if (tiers.Is(t)) {
      if (t == Tier::High) RewardInterstitialMediumECPM -= loadAgain;
      if (t == Tier::Medium) RewardInterstitialLowECPM -= loadAgain;
      riAdStatus = AdLoadingStatus::Loaded;
      Logging::Log(kInterstitial.loaded[I(t)]);
      AdmobGA_Helper::GA_Log(kInterstitial.loadedEvent[I(t)]);
      tiers.Make(t);
    }
    AttachRewardedInterstitialHandlers(t, *ad);
    return;
  }
  const std::string text = error ? error->GetMessage() : std::string();
  engine::Log::Info(std::string(kInterstitial.slotName[I(t)]) + " ad failed to load an ad with error : " + text);
  if (!tiers.Is(t)) return;
  riAdStatus = AdLoadingStatus::NoInventory;
  Logging::Log(kInterstitial.noInventory[I(t)] + text);
  AdmobGA_Helper::GA_Log(kInterstitial.noInventoryEvent[I(t)]);
  switch (t) {
    case Tier::High:
      tiers.Make(Tier::Medium);
      RewardInterstitialMediumECPM.Raise();
      break;
    case Tier::Medium:
      tiers.Make(Tier::Low);
      RewardInterstitialLowECPM.Raise();
      break;
    case Tier::Low:
      tiers.Make(RewardedAndAppOpenStart());
      break;
  }
}

void AdmobAdsManager::AttachRewardedInterstitialHandlers(Tier t, adnet::RewardedInterstitialAd& ad) {
  ad.OnAdImpressionRecorded += OnMainThread([this, t] { OnRewardedInterstitialShown(t); });
  ad.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnRewardedInterstitialLeftScreen(t); });
  ad.OnAdFullScreenContentFailed +=
      OnMainThread([this, t](const adnet::AdError&) { OnRewardedInterstitialLeftScreen(t); });
}

void AdmobAdsManager::OnRewardedInterstitialShown(Tier t) {
  RequireMainThread("OnRewardedInterstitialShown");
  if (!RewardInterstitialTiers().Is(t)) return;
  const RewardInterstitialMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedInterstitial};
  if (t == Tier::High) RewardInterstitialMediumECPM -= loadAgain;
  if (t == Tier::Medium) RewardInterstitialLowECPM -= loadAgain;
  riAdStatus = AdLoadingStatus::NotLoaded;
  Logging::Log(kInterstitialDisplayed[I(t)]);
  AdmobGA_Helper::GA_Log(kInterstitialDisplayedEvent[I(t)]);
}

void AdmobAdsManager::OnRewardedInterstitialLeftScreen(Tier t) {
  OnRewardedInterstitialShown(t);
  LoadRewardedInterstitial();  // the next "watch a video" finds one ready
}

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

void AdmobAdsManager::OnRewardedInterstitialEarned(Tier t) {
  RequireMainThread("OnRewardedInterstitialEarned");
  engine::Log::Info(kInterstitial.granted[I(t)]);
  const TierFlags tiers = RewardInterstitialTiers();
  if (!tiers.Is(t)) return;
  const RewardInterstitialMediumEcpm loadAgain{this, &AdmobAdsManager::LoadRewardedInterstitial};
  if (t == Tier::Medium) RewardInterstitialLowECPM -= loadAgain;
  Logging::Log(kInterstitial.reward[I(t)]);
  GiveReward();
  AdmobGA_Helper::GA_Log(kInterstitial.rewardEvent[I(t)]);
  if (t == Tier::High) RewardInterstitialMediumECPM -= loadAgain;
  tiers.Make(RewardedAndAppOpenStart());
}

// --- choice rule ---

void AdmobAdsManager::ShowBothRewardedVideoAd(RewardUserDelegate _delegate) {
  if (IsRewardedAdReady()) {
    ShowRewardedVideo(std::move(_delegate));
    engine::Log::Info("If ShowVideo Ad");
  } else if (IsRewardedInterstitialAdReady()) {
    ShowRewardedInterstitialAd(std::move(_delegate));
    engine::Log::Info("Else If ShowVideo Ad");
  } else {
    engine::Log::Info("else ShowVideo Ad");
  }
}
