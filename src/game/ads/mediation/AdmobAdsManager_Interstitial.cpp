// The interstitial waterfall and the video-interstitial stub.
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Constantss.h"
#include "game/ads/mediation/Logging.h"
#include "platform/engine/log.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

namespace {

// Per tier: High, Medium, Low.
constexpr const char* kSlotName[] = {"Interstitial_High", "Interstitial_Medium", "Interstitial_Low"};
// Read by OnInterstitialImpression with I(t), next to kDisplayedEvent, so both lists must keep one
// order: Tier::Medium gives index 1, hence the M text and the Medium event.
constexpr const char* kDisplayed[] = {"GG >> Admob:iad:Displayed_H_Ecpm", "GG >> Admob:iad:Displayed_M_Ecpm",
                                      "GG >> Admob:iad:Displayed_L_Ecpm"};
constexpr E kDisplayedEvent[] = {E::InterstitialAdDisplayedHigh, E::InterstitialAdDisplayedMedium,
                                 E::InterstitialAdDisplayedLow};
// These letters go into the engine log's click and opened messages, for example "H_Interstitial ad
// was clicked."
constexpr const char* kTierLetter[] = {"H", "M", "L"};
// Sent for every close that reaches OnInterstitialClosed, while the matching kClosed text is
// logged just when the tier is still current.
constexpr E kClosedEvent[] = {E::InterstitialAdClosed_High_ECPM, E::InterstitialAdClosed_Medium_ECPM,
                              E::InterstitialAdClosed_Low_ECPM};
constexpr const char* kClosed[] = {"GG >> Admob:iad:Closed_H_Ecpm", "GG >> Admob:iad:Closed_M_Ecpm",
                                   "GG >> Admob:iad:Closed_L_Ecpm"};
// Used when the device is online; an offline show call logs one text without a tier instead.
constexpr const char* kShowCall[] = {"GG >> Admob:iad:ShowCall_H_Ecpm", "GG >> Admob:iad:ShowCall_M_Ecmp",
                                     "GG >> Admob:iad:ShowCall_L_Ecmp"};
constexpr E kShowEvent[] = {E::ShowInterstitialAdHigh, E::ShowInterstitialAdMedium, E::ShowInterstitialAdLow};
constexpr const char* kWillDisplay[] = {"GG >> Admob:iad:WillDisplay", "GG >> Admob:iad:WillDisplay_M_Ecpm",
                                        "GG >> Admob:iad:WillDisplay"};

// ShowVideo reports these before it looks at the slot, so a show call is counted even when no ad
// can be shown.
constexpr const char* kVideoShowCall[] = {"GG >> Admob:vad:ShowCall_H_Ecpm", "GG >> Admob:vad:ShowCall_M_Ecpm",
                                          "GG >> Admob:vad:ShowCall_L_Ecpm"};
constexpr E kVideoShowEvent[] = {E::ShowVideoAd_H_ECPM, E::ShowVideoAd_M_ECPM, E::ShowVideoAd_L_ECPM};
constexpr const char* kVideoWillDisplay[] = {"GG >> Admob:vad:WillDisplay", "GG >> Admob:vad:WillDisplay_M_Ecpm",
                                             "GG >> Admob:vad:WillDisplay_L_Ecpm"};
constexpr E kVideoWillDisplayEvent[] = {E::VideoAdWillDisplay_H_ECPM, E::VideoAdWillDisplay_M_ECPM,
                                        E::VideoAdWillDisplay_L_ECPM};

// Turns a tier into an index for the lists above without a range check. It relies on High, Medium
// and Low having the values 0, 1 and 2; OnInterstitialClosed writes the same indexes out by hand.
int I(Tier t) { return int(t); }

}  // namespace

// Describes this format to the shared steps BeginRequest, UnitOf, StepDown, KeepFill and
// DropHandOff. The values are matched by position, so their order must follow the Waterfall
// declaration, and each group of three runs High, Medium, Low. The start tier is given as a
// function of the manager, so it is worked out when asked for and not fixed when this constant is
// built.
const AdmobAdsManager::Waterfall AdmobAdsManager::kInterstitialWaterfall{
    &iAdStatus,
    &AdmobAdsManager::InterstitialTiers,
    &mediumECPM,
    &lowEcpm,
    &AdmobAdsManager::LoadInterstitial,
    true,
    false,
    AdLoadingStatus::NoInventory,
    [](const AdmobAdsManager& m) { return m.InterstitialStart(); },
    &AdmobAdsManager::isInterstitialADFailed,
    nullptr,
    {&AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM,
     &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM},
    {"GG >> Admob:iad:LoadRequest_H_Ecpm", "GG >> Admob:iad:LoadRequest_M_Ecpm", "GG >> Admob:iad:LoadRequest_L_Ecpm"},
    {E::LoadInterstitialHighAd, E::LoadInterstitialMediumAd, E::LoadInterstitialLowAd},
    {"GG >> Admob:iad:Loaded_H_Ecpm", "GG >> Admob:iad:Loaded_M_Ecpm", "GG >> Admob:iad:Loaded_L_Ecpm"},
    {E::InterstitialAdLoadedHigh, E::InterstitialAdLoadedMedium, E::InterstitialAdLoadedLow},
    {"GG >> Admob:iad:NoInventory_H_Ecpm :: ", "GG >> Admob:iad:NoInventory_M_Ecpm :: ",
     "GG >> Admob:iad:NoInventory_L_Ecpm :: "},
    {E::InterstitialAdNoInventoryHigh, E::InterstitialAdNoInventoryMedium, E::InterstitialAdNoInventorylow},
};

// Looks at the current tier's slot alone; an ad held for another tier does not count. An empty
// slot gives false before CanShowAd is reached.
bool AdmobAdsManager::IsInterstitialAdReady() {
  const auto& ad = InterstitialSlot(InterstitialTiers().Current());
  return ad && ad->CanShowAd();
}

void AdmobAdsManager::LoadInterstitial() {
  // Any one of these ends the call quietly, which lets the close, failure and show paths call it
  // freely. A status of Loading keeps a second request from starting beside the first, and a
  // remote config value of "0" turns loading off. ShowInterstitial does not test that value, so an
  // ad already held can still be shown.
  if (!isAdmobInitialized || IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading ||
      Constantss::adsRemoteConfigStatus == "0" || AdTypes == AdType::NoAd || isInterstitialADFailed || !IsOnline())
    return;
  const Tier t = BeginRequest(kInterstitialWaterfall);
  // The callback captures t by value, so the answer is filed under the tier that was asked for
  // even if the current tier has changed by then.
  adnet::InterstitialAd::Load(UnitOf(kInterstitialWaterfall, t), adnet::AdRequest{},
                              OnMainThread([this, t](std::shared_ptr<adnet::InterstitialAd> ad,
                                                     std::optional<adnet::AdError> error) {
                                OnInterstitialLoaded(t, std::move(ad), error);
                              }));
}

// Handles the answer to one request. A fill is stored, recorded and given its handlers; a failure
// goes to StepDown and then straight into another load attempt.
void AdmobAdsManager::OnInterstitialLoaded(Tier t, std::shared_ptr<adnet::InterstitialAd> ad,
                                           std::optional<adnet::AdError> error) {
  RequireMainThread("OnInterstitialLoaded");
  // An ad that arrives together with an error counts as a failure. A missing ad without an error
  // does too, and then the text is empty.
  if (!ad || error) {
    const std::string text = error ? error->GetMessage() : std::string();
    engine::Log::Info(std::string(kSlotName[I(t)]) + " ad failed to load an ad with error : " + text);
    StepDown(kInterstitialWaterfall, t, text);
    LoadInterstitial();  // nothing while a request is under way or after the stop flag
    return;
  }
  engine::Log::Info(std::string(kSlotName[I(t)]) + " ad loaded with response : " + ad->GetResponseInfo().ToString());
  // Copied and not moved, because ad is dereferenced again below to attach the handlers.
  InterstitialSlot(t) = ad;
  KeepFill(kInterstitialWaterfall, t);
  AttachInterstitialHandlers(t, *ad);
}

// Subscribes to the events of this one ad object, so each new fill needs its own call. Every
// handler keeps the tier the ad was loaded for, which the impression and close handlers compare
// with the current tier.
void AdmobAdsManager::AttachInterstitialHandlers(Tier t, adnet::InterstitialAd& ad) {
  ad.OnAdImpressionRecorded += OnMainThread([this, t] { OnInterstitialImpression(t); });
  ad.OnAdClicked += OnMainThread([this, t] {
    RequireMainThread("OnAdClicked");
    engine::Log::Info(std::string(kTierLetter[I(t)]) + "_Interstitial ad was clicked.");
  });
  ad.OnAdFullScreenContentOpened += OnMainThread([this, t] {
    RequireMainThread("OnAdFullScreenContentOpened");
    engine::Log::Info(std::string(kTierLetter[I(t)]) + "_Interstitial ad full screen content opened.");
  });
  ad.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnInterstitialClosed(t); });
}

void AdmobAdsManager::OnInterstitialImpression(Tier t) {
  RequireMainThread("OnInterstitialImpression");
  // The status and the playing flag are set before the tier check, so they change for any ad on
  // screen. With Medium current, an impression from a High ad still sets both, but reports no
  // display and leaves the hand-off alone.
  iAdStatus = AdLoadingStatus::NotLoaded;
  Constantss::isAdPlaying = true;
  // The Low tier reports its display whichever tier is current.
  if (t != Tier::Low && !InterstitialTiers().Is(t)) return;
  AdmobGA_Helper::GA_Log(kDisplayedEvent[I(t)]);
  Logging::Log(kDisplayed[I(t)]);
  DropHandOff(kInterstitialWaterfall, t);
}

// Ends a showing: it reports the close, resets the shared state, picks the next tier and asks for
// a new ad. OnInterstitialImpression sets isAdPlaying and this method clears it.
void AdmobAdsManager::OnInterstitialClosed(Tier t) {
  RequireMainThread("OnInterstitialClosed");
  const TierFlags tiers = InterstitialTiers();
  AdmobGA_Helper::GA_Log(kClosedEvent[I(t)]);
  Constantss::isAdPlaying = false;
  // Must come before the LoadInterstitial calls below, which would return at once while the status
  // is Loading.
  iAdStatus = AdLoadingStatus::NotLoaded;
  const bool current = tiers.Is(t);
  // The ad destroyed is whatever the slot holds now, which may be a newer one.
  auto destroySlot = [&] {
    // Destroys the ad but leaves the pointer in the slot, so later readers still depend on
    // CanShowAd.
    if (auto& ad = InterstitialSlot(t)) ad->Destroy();
  };
  switch (t) {
    case Tier::High:
      // A High ad that is no longer current starts no load here, whereas Medium and Low go on to
      // LoadInterstitial either way.
      if (!current) return;
      destroySlot();
      DropHandOff(kInterstitialWaterfall, t);
      // High goes back to High, while the other two return to whatever InterstitialStart gives.
      // The tier is set before loading because the readiness test in LoadInterstitial looks at the
      // current tier.
      tiers.Make(Tier::High);
      Logging::Log(kClosed[0]);
      LoadInterstitial();
      return;
    case Tier::Medium:
      if (current) {
        DropHandOff(kInterstitialWaterfall, t);
        destroySlot();
        tiers.Make(InterstitialStart());
        Logging::Log(kClosed[1]);
      }
      LoadInterstitial();
      return;
    case Tier::Low:
      if (current) {
        destroySlot();
        tiers.Make(InterstitialStart());
        Logging::Log(kClosed[2]);
      }
      LoadInterstitial();
      return;
  }
}

void AdmobAdsManager::ShowInterstitial() {
  if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
  const Tier t = InterstitialTiers().Current();
  // Being offline changes just what is reported; an ad that was loaded earlier is still shown.
  if (IsOnline()) {
    Logging::Log(kShowCall[I(t)]);
    AdmobGA_Helper::GA_Log(kShowEvent[I(t)]);
  } else {
    Logging::Log("GG >> Admob:iad:ShowCall:Offline");
    AdmobGA_Helper::GA_Log(E::InterstialOffline);
  }
  // The local copy shares ownership, so the ad stays alive through Show even if the slot is given
  // another one meanwhile.
  if (const auto ad = InterstitialSlot(t); ad && ad->CanShowAd()) {
    Logging::Log(kWillDisplay[I(t)]);
    ForeGroundedAD = true;
    ad->Show();
  }
  // Runs whether or not an ad was shown, so a show call on an empty slot also prompts a load. The
  // method is named by a string, so renaming it means changing this text too.
  Invoke("LoadInterstitial", 0.05f);  // game time: a frozen game delays it
}

// --- video interstitial: a stub that nothing fills ---

bool AdmobAdsManager::IsVideoAdReady() {
  // Same test as for the interstitial, on the current video tier's slot.
  const auto& ad = VideoSlot(VideoTiers().Current());
  return ad && ad->CanShowAd();
}

void AdmobAdsManager::LoadVideo() {
  // Not implemented; an error line instead of an exception, which would end the game.
  engine::Log::Error("AdmobAdsManager.LoadVideo: not implemented");
}

void AdmobAdsManager::ShowVideo() {
  // Unlike ShowInterstitial, this does not check isAdmobInitialized, tell online from offline or
  // schedule a load afterwards.
  if (AdTypes == AdType::NoAd) return;
  const Tier t = VideoTiers().Current();
  Logging::Log(kVideoShowCall[I(t)]);
  AdmobGA_Helper::GA_Log(kVideoShowEvent[I(t)]);
  if (const auto ad = VideoSlot(t); ad && ad->CanShowAd()) {
    Logging::Log(kVideoWillDisplay[I(t)]);
    AdmobGA_Helper::GA_Log(kVideoWillDisplayEvent[I(t)]);
    ForeGroundedAD = true;
    ad->Show();
  }
}
