// The manager's core: creation, consent, initialisation, tiers, the online gate and threads.
#include "game/ads/mediation/AdmobAdsManager.h"

#include <cstdlib>

#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Logging.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/log.h"

using E = AdmobGAEvents;

AdmobAdsManager::AdmobAdsManager() = default;

// Detach can run twice, first from OnDestroy and then from here, so each of its steps must
// tolerate being repeated.
AdmobAdsManager::~AdmobAdsManager() { Detach(); }

// Cuts the ties that could lead back to this object: pending callbacks, class-wide events and the
// Instance pointer. A new class-wide event that this manager subscribes to must be added to the
// list below, or it would keep calling a destroyed manager.
void AdmobAdsManager::Detach() {
  alive_.reset();  // callbacks still on their way find it expired
  // Class-wide events outlive any one manager: drop the entries bound to this one.
  for (HandOff* event :
       {&mediumECPM, &lowEcpm, &videomediumEcpm, &videoLowEcpm, &SmallBannerMediumECPM, &SmallBannerLowEcpm,
        &SmallAdaptivebannerMediumEcpm, &SmallAdaptivebannerLowEcpm, &SmallsmartBannermediumEcpm,
        &SmallsmartBannerLowEcpm, &MediumbannerMediumEcpm, &MediumbannerLowEcpm, &RewardVideoMediumECPM,
        &RewardVideoLowECPM, &RewardInterstitialMediumECPM, &RewardInterstitialLowECPM, &appOpenMediumECPM,
        &appOpenLowECPM})
    event->RemoveTarget(this);
  // A manager that is gone must not be reached through Instance.
  if (Instance == this) Instance = nullptr;
}

// --- creation ---

void AdmobAdsManager::Awake() {
  // Set unconditionally, so the newest manager wins. That is why Detach compares before clearing:
  // an older one going away must not wipe out its successor.
  Instance = this;
  engine().DontDestroyOnLoad(gameObject());
  ADMOB_ID = enableTestAds ? TestAdmob_ID : AndroidAdmob_ID;
  // Sets each format's starting tier before Start can trigger a load. The TierFlags is a
  // temporary, so Make takes effect only if it refers to the manager's flags and does not copy
  // them.
  InterstitialTiers().Make(InterstitialStart());
  AppOpenTiers().Make(RewardedAndAppOpenStart());
  RewardInterstitialTiers().Make(RewardedAndAppOpenStart());
  RewardVideoTiers().Make(RewardedAndAppOpenStart());
  AdaptiveBannerTiers().Make(BannerStart());
  MediumBannerTiers().Make(BannerStart());
}

void AdmobAdsManager::Start() {
  adnet::ConsentRequestParameters request;
  request.consentDebugSettings.debugGeography = adnet::DebugGeography::EEA;
  request.consentDebugSettings.testDeviceHashedIds = {TestDeviceHashedId};
  request.tagForUnderAgeOfConsent = false;
  adnet::ConsentInformation::Update(
      request, OnMainThread([this](std::optional<adnet::FormError> error) { OnConsentInfoUpdated(error); }));
  Init();  // initialisation does not wait for consent
  // Written on each start, replacing whatever value the preferences held from an earlier run.
  engine().prefs().SetInt(Keys::canShowAppOpen, 1);
}

void AdmobAdsManager::OnDestroy() { Detach(); }

// --- consent ---

void AdmobAdsManager::OnConsentInfoUpdated(std::optional<adnet::FormError> error) {
  RequireMainThread("OnConsentInfoUpdated");
  if (error) {
    engine::Log::Error(error->ToString());
    return;
  }
  // Without an available form the consent steps end here; ads are unaffected, as Init has its own
  // path.
  if (adnet::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void AdmobAdsManager::LoadConsentForm() { LoadForm(); }

// First step of a cycle: load, OnLoadConsentForm, show, OnShowForm, and back here. An error at any
// step ends it, as does a status other than Required once a form has loaded.
void AdmobAdsManager::LoadForm() {
  adnet::ConsentForm::Load(OnMainThread(
      [this](std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error) {
        OnLoadConsentForm(std::move(form), error);
      }));
}

void AdmobAdsManager::OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> consentForm,
                                        std::optional<adnet::FormError> error) {
  RequireMainThread("OnLoadConsentForm");
  if (error) {
    engine::Log::Error(error->ToString());
    return;
  }
  // Stored in the member before it is shown, so the form stays alive after this callback returns.
  _consentForm = std::move(consentForm);
  if (_consentForm && adnet::ConsentInformation::GetConsentStatus() == adnet::ConsentStatus::Required)
    _consentForm->Show(OnMainThread([this](std::optional<adnet::FormError> e) { OnShowForm(e); }));
}

void AdmobAdsManager::OnShowForm(std::optional<adnet::FormError> error) {
  RequireMainThread("OnShowForm");
  if (error) {
    engine::Log::Error(error->ToString());
    return;
  }
  LoadForm();  // shown again for as long as the status stays required
}

// --- initialisation ---

void AdmobAdsManager::Init() {
  AdmobGA_Helper::GA_Log(E::Initializing);
  adnet::MobileAds::Initialize(
      OnMainThread([this](const adnet::InitializationStatus& status) { OnInitializationComplete(status); }));
}

// Handles adapters one by one, so a mix is normal: with one ready and one not, the first goes on
// to MediationAdapterConsent and the second is just logged. While offline a ready adapter is
// skipped too, so the first ads are not loaded from here.
void AdmobAdsManager::OnInitializationComplete(const adnet::InitializationStatus& status) {
  RequireMainThread("OnInitializationComplete");
  Logging::Log("GG >> Admob:AttemptingInit");
  for (const adnet::AdapterStatus& adapter : status.GetAdapterStatusMap()) {
    if (adapter.state != adnet::AdapterState::Ready) {
      Logging::Log("GG >> Adapter: " + adapter.description + " not ready.Name=" + adapter.className);
      if (IsOnline()) AdmobGA_Helper::GA_Log(E::AdaptersNotInitialized);
    } else if (IsOnline()) {
      Logging::Log("GG >> Adapter: " + adapter.className + " is initialized.");
      AdmobGA_Helper::GA_Log(E::Initialized);
      MediationAdapterConsent(adapter.className);
    }
  }
}

void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  // Looks for the name anywhere inside the class name, so a longer, qualified name still matches.
  if (AdapterClassname.find(adnet::kMainClassName) != std::string::npos) {
    Logging::Log("GG >> Admob consent is sent");
    // Set ahead of the loads so that anything they run already sees the network as initialised.
    isAdmobInitialized = true;
    LoadInterstitial();
    LoadMediumBanner();
    LoadSmallAdaptiveBanner();
    LoadAppOpenAd();
    // Nothing else asks for the first rewarded ads; a "watch a video" button expects one ready.
    LoadRewardedVideo();
    // Completes the first round of loads; a new ad format that should be ready from the start
    // belongs in this branch.
    LoadRewardedInterstitial();
  } else if (AdapterClassname.find(adnet::kSecondaryNetworkName) != std::string::npos) {
    Logging::Log("GG >> " + std::string(adnet::kSecondaryNetworkName) + " consent is sent");
  }
}

// --- tiers ---

AdmobAdsManager::Tier AdmobAdsManager::StartingTier(bool oneSetting, bool twoSetting) {
  // The order of the tests is the rule: if both settings are on, the first wins and the result is
  // Low. Two alone gives Medium, and neither gives High.
  if (oneSetting) return Tier::Low;
  if (twoSetting) return Tier::Medium;
  return Tier::High;
}

AdmobAdsManager::Tier AdmobAdsManager::InterstitialStart() const {
  return StartingTier(OneIds_Interstitial_Setting, TwoIds_Interstitial_Setting);
}
// Rewarded videos, rewarded interstitials and app-open ads share this one pair of settings, so
// changing it moves all three together.
AdmobAdsManager::Tier AdmobAdsManager::RewardedAndAppOpenStart() const {
  return StartingTier(OneIds_Setting, TwoIds_Setting);
}
AdmobAdsManager::Tier AdmobAdsManager::BannerStart() const {
  return StartingTier(OneIdsBanner_Setting, TwoIdsBanner_Setting);
}

// The position in the braces decides the tier, here and in the methods below: high, medium, low.
// Swapped flags would compile without complaint, since all three have the same type.
AdmobAdsManager::TierFlags AdmobAdsManager::InterstitialTiers() {
  return {Interstitial_High, Interstitial_Medium, Interstitial_Low};
}
AdmobAdsManager::TierFlags AdmobAdsManager::VideoTiers() { return {Video_High_Ecpm, Video_Medium_Ecpm, Video_Low_Ecpm}; }
AdmobAdsManager::TierFlags AdmobAdsManager::SmallBannerTiers() {
  return {SmallBanner_High_Ecpm, SmallBanner_Medium_Ecpm, SmallBanner_LowEcpm};
}
AdmobAdsManager::TierFlags AdmobAdsManager::AdaptiveBannerTiers() {
  return {smallAdaptiveBanner_High_Ecpm, SmallAdaptiveBanner_Medium_Ecpm, SmallAdaptiveBanner_Low_Ecpm};
}
AdmobAdsManager::TierFlags AdmobAdsManager::SmartBannerTiers() {
  return {SmallSmartBanner_High_Ecpm, SmallSmartBanner_Medium_Ecpm, SmallSmartBanner_Low_Ecpm};
}
AdmobAdsManager::TierFlags AdmobAdsManager::MediumBannerTiers() {
  return {MediumBanner_High_Ecpm, MediumBanner_Medium_Ecpm, MediumBanner_Low_Ecpm};
}
AdmobAdsManager::TierFlags AdmobAdsManager::RewardVideoTiers() {
  return {RewardVideo_High_ECPM, RewardVideo_Medium_Ecpm, RewardVideo_Low_Ecpm};
}
AdmobAdsManager::TierFlags AdmobAdsManager::RewardInterstitialTiers() {
  return {RewardInterstitial_High_ECPM, RewardInterstitial_Medium_Ecpm, RewardInterstitial_Low_Ecpm};
}
AdmobAdsManager::TierFlags AdmobAdsManager::AppOpenTiers() { return {appOpen_High, appOpen_Medium, appOpen_Low}; }

// --- gates, threads, scenes ---

bool AdmobAdsManager::IsOnline() const {
  // Names the two states that count as online, so any other value is treated as offline.
  engine::Reachability r = engine().app.reachability;
  return r == engine::Reachability::ViaCarrierDataNetwork || r == engine::Reachability::ViaLocalAreaNetwork;
}

// A check on the wiring: handlers arrive through OnMainThread, and one connected without it shows
// up here. Normally it logs and lets the handler continue; with HB_AD_THREAD_CHECKS defined it
// aborts, which makes the mistake hard to miss.
void AdmobAdsManager::RequireMainThread(const char* handler) const {
  if (engine().dispatcher.IsMainThread()) return;
  engine::Log::Error(std::string("AdmobAdsManager: ") + handler + " ran off the main thread");
#ifdef HB_AD_THREAD_CHECKS
  std::abort();
#endif
}

void AdmobAdsManager::NextFrame(std::function<void()> work) {
  // Holds a weak pointer, so waiting work does not keep alive_ going. The test is made when the
  // work runs, not when it is posted; if Detach came in between, the work is dropped and never
  // touches the dead manager.
  engine().dispatcher.Post([alive = std::weak_ptr<const bool>(alive_), work = std::move(work)] {
    if (!alive.expired()) work();
  });
}

bool AdmobAdsManager::InFirstScene() const { return engine().activeSceneIndex() == Scenes::Start; }

// --- slots ---

namespace {
template <class T>
T& ByTier(AdmobAdsManager::Tier t, T& high, T& medium, T& low) {
  // Returns a reference to the chosen variable, not its value, so callers can write through it.
  // Any tier other than High or Medium ends up at low.
  return t == AdmobAdsManager::Tier::High ? high : t == AdmobAdsManager::Tier::Medium ? medium : low;
}
}  // namespace

// Since this is the slot itself, a caller can store a newly loaded ad in it or clear it. The
// accessors below work the same way for their formats.
std::shared_ptr<adnet::InterstitialAd>& AdmobAdsManager::InterstitialSlot(Tier t) {
  return ByTier(t, interstitial, interstitial2, interstitial3);
}
std::shared_ptr<adnet::InterstitialAd>& AdmobAdsManager::VideoSlot(Tier t) { return ByTier(t, videoAd, videoAd2, videoAd3); }
std::shared_ptr<adnet::RewardedAd>& AdmobAdsManager::RewardedSlot(Tier t) {
  return ByTier(t, rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm, rewardBasedVideoLowEcpm);
}
std::shared_ptr<adnet::RewardedInterstitialAd>& AdmobAdsManager::RewardedInterstitialSlot(Tier t) {
  return ByTier(t, rewardedInterstitialAdHighECPM, rewardedInterstitialAdMediumECPM, rewardedInterstitialAdLowECPM);
}
std::shared_ptr<adnet::BannerView>& AdmobAdsManager::MediumBannerView(Tier t) {
  return ByTier(t, MediumBannerHighEcpm, MediumBannerMediumEcpm, MediumBannerLowEcpm);
}
std::shared_ptr<adnet::BannerView>& AdmobAdsManager::SmallBannerView(Tier t) {
  return ByTier(t, SmallBanner_High_ECPM, SmallBanner_Medium_ECPM, SmallBanner_Low_ECPM);
}
std::shared_ptr<adnet::BannerView>& AdmobAdsManager::AdaptiveBannerView(Tier t) {
  return ByTier(t, SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm, SmallAdaptiveBannerLowEcpm);
}
std::shared_ptr<adnet::BannerView>& AdmobAdsManager::SmartBannerView(Tier t) {
  return ByTier(t, SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm, SmallSmartBannerLowEcpm);
}
std::shared_ptr<adnet::AppOpenAd>& AdmobAdsManager::AppOpenSlot(Tier t) {
  return ByTier(t, appOpenAdHigh, appOpenAdMedium, appOpenAdLow);
}
// Pairs with AppOpenSlot tier by tier: AppOpenLoaded(Tier::Medium) = true sets
// appopenMediumECPMLoaded, the flag for appOpenAdMedium. Code that changes one should keep the
// other in step.
bool& AdmobAdsManager::AppOpenLoaded(Tier t) {
  return ByTier(t, appopenHighECPMLoaded, appopenMediumECPMLoaded, appopenLowECPMLoaded);
}
