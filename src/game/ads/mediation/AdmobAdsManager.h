// The ad mediation manager: every ad format of the mobile ad network in three price tiers
// (High, Medium, Low eCPM), loaded as a waterfall, with consent, initialisation and the
// app-open ad on resume. It sits on an object of the start scene and survives every load.
//
// Callers reach it through the class-wide Instance, which is null in a scene opened without
// the start scene (a level opened on its own). Every call returns at once and reports nothing
// back, so the one pattern is:
//
//   if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ShowInterstitial();
//   if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ShowMediumBanner(adnet::AdPosition::BottomLeft);
//   if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->HideMediumBannerEvent();
//   if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ShowSmallAdaptiveBanner(adnet::AdPosition::Top);
//   if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ShowRewardedVideo([this] { GiveCoins(); });
//
// A call made before initialisation, offline, with the master switch AdTypes at NoAd or with
// no ad loaded does nothing the caller could notice; a reward callback runs at most once per
// shown ad, on the main thread, and only when the network reports the reward.
//
// Threads: the SDK's completions may arrive on its worker thread; every one is handed to the
// main thread (at once when it already is there, else at the start of the next frame) before
// any state of the manager is touched.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "game/ads/mediation/AdmobGAEvents.h"
#include "game/ads/mediation/AdmobId.h"
#include "game/ads/mediation/HandOffEvent.h"
#include "game/ads/mediation/MediationHandler.h"
#include "platform/adnet/adnet.h"
#include "platform/engine/engine.h"

class AdmobAdsManager : public MediationHandler {
 public:
  enum class AdType { NoAd = 0, Ad = 1 };

  // --- configuration (scene file) ---
  bool enableTestAds = false;
  AdmobId AndroidAdmob_ID;
  AdmobId TestAdmob_ID;
  AdmobId IosAndroid_ID;  // never used
  bool TwoIds_Setting = false;
  bool OneIds_Setting = false;
  bool TwoIdsBanner_Setting = false;
  bool OneIdsBanner_Setting = false;
  bool TwoIds_Interstitial_Setting = false;
  bool OneIds_Interstitial_Setting = false;
  AdType AdTypes = AdType::Ad;
  engine::GameObject* Loading = nullptr;
  bool rewardedInterstitialHighECPMLoaded = false;
  bool rewardedInterstitialMediumECPMLoaded = false;
  bool rewardedInterstitialLowECPMLoaded = false;
  // The consent SDK's test device: 32 upper-case hexadecimal digits.
  std::string TestDeviceHashedId;

  // --- run-time state ---
  AdmobId ADMOB_ID;
  std::shared_ptr<adnet::ConsentForm> _consentForm;
  bool isAdmobInitialized = false;
  bool ForeGroundedAD = false;
  bool Show_MediumBanner = false;
  bool Medium_BottomLeft = false;
  bool Medium_BottomRight = false;
  bool canShowAppOpen = true;

  std::shared_ptr<adnet::InterstitialAd> interstitial, interstitial2, interstitial3;
  bool isInterstitialADFailed = false;
  std::shared_ptr<adnet::InterstitialAd> videoAd, videoAd2, videoAd3;  // never filled

  std::shared_ptr<adnet::RewardedAd> rewardBasedVideoHighEcpm, rewardBasedVideoMediumEcpm, rewardBasedVideoLowEcpm;
  bool isRewardedAdFailed = false;
  std::shared_ptr<adnet::RewardedInterstitialAd> rewardedInterstitialAdHighECPM, rewardedInterstitialAdMediumECPM,
      rewardedInterstitialAdLowECPM;

  std::shared_ptr<adnet::BannerView> MediumBannerHighEcpm, MediumBannerMediumEcpm, MediumBannerLowEcpm;
  bool isMediumBannerFailed = false;
  std::shared_ptr<adnet::BannerView> SmallBanner_High_ECPM, SmallBanner_Medium_ECPM, SmallBanner_Low_ECPM;
  bool isSmallBannerFailed = false;
  std::shared_ptr<adnet::BannerView> SmallAdaptiveBannerhighEcpm, SmallAdaptiveBannerMediumEcpm,
      SmallAdaptiveBannerLowEcpm;
  bool isSmallAdaptiveBannerLoaded = false;
  std::shared_ptr<adnet::BannerView> SmallSmartBannerHighEcpm, SmallSmartBannermediumEcpm,
      SmallSmartBannerLowEcpm;  // never created
  bool isSmallSmartBannerLoaded = false;

  std::shared_ptr<adnet::AppOpenAd> appOpenAdHigh, appOpenAdMedium, appOpenAdLow;
  bool appopenHighECPMLoaded = false;
  bool appopenMediumECPMLoaded = false;
  bool appopenLowECPMLoaded = false;
  std::chrono::system_clock::time_point AppOpenAdloadTime{};
  bool isShowingAppOpenAd = false;

  // --- class-wide state ---
  static inline AdmobAdsManager* Instance = nullptr;
  static inline RewardUserDelegate NotifyReward;

  // The current tier of each format: exactly one flag of each triple is true.
  static inline bool Interstitial_High = true, Interstitial_Medium = false, Interstitial_Low = false;
  static inline bool Video_High_Ecpm = true, Video_Medium_Ecpm = false, Video_Low_Ecpm = false;
  static inline bool SmallBanner_High_Ecpm = true, SmallBanner_Medium_Ecpm = false, SmallBanner_LowEcpm = false;
  static inline bool smallAdaptiveBanner_High_Ecpm = true, SmallAdaptiveBanner_Medium_Ecpm = false,
                     SmallAdaptiveBanner_Low_Ecpm = false;
  static inline bool SmallSmartBanner_High_Ecpm = true, SmallSmartBanner_Medium_Ecpm = false,
                     SmallSmartBanner_Low_Ecpm = false;
  static inline bool MediumBanner_High_Ecpm = true, MediumBanner_Medium_Ecpm = false, MediumBanner_Low_Ecpm = false;
  static inline bool RewardVideo_High_ECPM = true, RewardVideo_Medium_Ecpm = false, RewardVideo_Low_Ecpm = false;
  static inline bool RewardInterstitial_High_ECPM = true, RewardInterstitial_Medium_Ecpm = false,
                     RewardInterstitial_Low_Ecpm = false;
  static inline bool appOpen_High = true, appOpen_Medium = false, appOpen_Low = false;

  static inline bool isSmallBannerLoaded = false;
  static inline bool isMediumBannerLoaded = false;

  // Tier hand-off events: the Medium and Low tier of each format; the one subscriber is the
  // format's own Load operation bound to the manager.
  using MediumECPM = BoundOperation<AdmobAdsManager>;
  using LowECPM = BoundOperation<AdmobAdsManager>;
  using VideoMediumECPM = BoundOperation<AdmobAdsManager>;
  using VideoLowECPM = BoundOperation<AdmobAdsManager>;
  using SmallBannerMediumEcpm = BoundOperation<AdmobAdsManager>;
  using SmallBannerLowECPM = BoundOperation<AdmobAdsManager>;
  using SmallAdaptiveBannerMediumECPM = BoundOperation<AdmobAdsManager>;
  using SmallAdaptiveBannerLowECPM = BoundOperation<AdmobAdsManager>;
  using SmallSmartBannerMediumECPM = BoundOperation<AdmobAdsManager>;
  using SmallSmartBannerLowECPM = BoundOperation<AdmobAdsManager>;
  using MediumBannerMediumECPM = BoundOperation<AdmobAdsManager>;
  using MediumBannerLowECPM = BoundOperation<AdmobAdsManager>;
  using RewardVideoMediumEcpm = BoundOperation<AdmobAdsManager>;
  using RewardVideoLowEcpm = BoundOperation<AdmobAdsManager>;
  using RewardInterstitialMediumEcpm = BoundOperation<AdmobAdsManager>;
  using RewardInterstitialLowEcpm = BoundOperation<AdmobAdsManager>;
  using AppOpenMediumECPM = BoundOperation<AdmobAdsManager>;
  using AppOpenLowECPM = BoundOperation<AdmobAdsManager>;
  using HandOff = HandOffEvent<AdmobAdsManager>;

  static inline HandOff mediumECPM, lowEcpm;
  static inline HandOff videomediumEcpm, videoLowEcpm;  // declared, never used
  static inline HandOff SmallBannerMediumECPM, SmallBannerLowEcpm;
  static inline HandOff SmallAdaptivebannerMediumEcpm, SmallAdaptivebannerLowEcpm;
  static inline HandOff SmallsmartBannermediumEcpm, SmallsmartBannerLowEcpm;  // declared, never used
  static inline HandOff MediumbannerMediumEcpm, MediumbannerLowEcpm;
  static inline HandOff RewardVideoMediumECPM, RewardVideoLowECPM;
  static inline HandOff RewardInterstitialMediumECPM, RewardInterstitialLowECPM;
  static inline HandOff appOpenMediumECPM, appOpenLowECPM;

  AdmobAdsManager();
  ~AdmobAdsManager() override;

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pause) override;

  // --- consent and initialisation ---
  void OnConsentInfoUpdated(std::optional<adnet::FormError> error);
  void LoadConsentForm();
  void LoadForm();
  void OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> consentForm, std::optional<adnet::FormError> error);
  void OnShowForm(std::optional<adnet::FormError> error);
  void Init();
  void MediationAdapterConsent(const std::string& AdapterClassname);

  // --- readiness ---
  bool IsRewardedAdReady() override;
  bool IsRewardedInterstitialAdReady() override;
  bool IsMediumBannerReady() override;
  bool IsSmallBannerReady() override;
  bool IsSmallAdaptiveBannerReady() override;
  bool IsSmallSmartBannerReady() override;
  bool IsVideoAdReady() override;
  bool IsInterstitialAdReady() override;
  bool IsAppOpenAdAvailable() const;

  // --- loads ---
  void LoadSmallBanner() override;
  void LoadMediumBanner() override;
  void LoadSmallAdaptiveBanner() override;
  void LoadInterstitial() override;
  void LoadVideo() override;
  void LoadRewardedVideo() override;
  void LoadRewardedInterstitial() override;
  void LoadAppOpenAd() override;

  // --- shows and hides ---
  void ShowInterstitial() override;
  void ShowVideo() override;
  void ShowSmallBanner(adnet::AdPosition pos) override;
  void ShowSmallAdaptiveBanner(adnet::AdPosition pos) override;
  void ShowMediumBanner(adnet::AdPosition pos) override;
  void HideSmallBannerEvent() override;
  void HideSmallAdaptiveBannerEvent() override;
  void HideSmallSmartBannerEvent() override;
  void HideMediumBannerEvent() override;
  // Hides the medium banner but remembers whether and where it was wanted (before an app-open ad).
  void HideMediumBannerApOpen();
  void ShowRewardedVideo(RewardUserDelegate _delegate) override;
  void ShowRewardedInterstitialAd(RewardUserDelegate _delegate) override;
  // The rewarded video when it is ready, else the rewarded interstitial.
  void ShowBothRewardedVideoAd(RewardUserDelegate _delegate);
  void ShowAppOpenAd() override;
  void showLoading() override;

  // The starting tier of a group: Low with its One setting, else Medium with its Two setting, else High.
  enum class Tier { High = 0, Medium = 1, Low = 2 };
  static Tier StartingTier(bool oneSetting, bool twoSetting);

 private:
  // A triple of class-wide tier flags.
  struct TierFlags {
    bool& high;
    bool& medium;
    bool& low;
    Tier Current() const { return high ? Tier::High : medium ? Tier::Medium : Tier::Low; }
    bool Is(Tier t) const { return t == Tier::High ? high : t == Tier::Medium ? medium : low; }
    void Make(Tier t) const {
      high = t == Tier::High;
      medium = t == Tier::Medium;
      low = t == Tier::Low;
    }
  };
  static TierFlags InterstitialTiers();
  static TierFlags VideoTiers();
  static TierFlags SmallBannerTiers();
  static TierFlags AdaptiveBannerTiers();
  static TierFlags SmartBannerTiers();
  static TierFlags MediumBannerTiers();
  static TierFlags RewardVideoTiers();
  static TierFlags RewardInterstitialTiers();
  static TierFlags AppOpenTiers();

  // Starting tiers of the three setting groups.
  Tier InterstitialStart() const;
  Tier RewardedAndAppOpenStart() const;
  Tier BannerStart() const;

  // One format's waterfall, as the shared steps read it: statuses, flags, hand-offs, log texts
  // and ids per tier (High, Medium, Low). Each format's file holds its table.
  struct Waterfall {
    AdLoadingStatus* status;
    TierFlags (*tiers)();
    HandOff* toMedium;  // raised when the High tier finds no fill
    HandOff* toLow;     // raised when the Medium tier finds no fill
    void (AdmobAdsManager::*load)();
    bool requestMarksLoading;      // a request sets the status to Loading
    bool requestDropsOtherHandOff;  // a request also unsubscribes the hand-off of the other tier
    AdLoadingStatus noFillStatus;
    // The tier after the Low tier found no fill, and the stop flag set then (none: the next
    // request walks again).
    Tier (*restart)(const AdmobAdsManager&);
    bool AdmobAdsManager::*stopFlag;
    // The family's loaded flag, set on a fill and cleared on a no-fill (none for most formats).
    bool* (*familyLoaded)(AdmobAdsManager&);
    std::string AdmobId::*unit[3];
    const char* request[3];
    AdmobGAEvents requestEvent[3];
    const char* loaded[3];
    AdmobGAEvents loadedEvent[3];
    const char* noInventory[3];  // the error's text follows
    AdmobGAEvents noInventoryEvent[3];
  };
  static const Waterfall kInterstitialWaterfall, kRewardedWaterfall, kRewardedInterstitialWaterfall,
      kAppOpenWaterfall, kMediumBannerWaterfall, kSmallBannerWaterfall, kAdaptiveBannerWaterfall;

  // The shared steps. A request logs and reports the current tier, subscribes its load to the
  // next tier's hand-off and returns the tier, whose unit UnitOf gives.
  Tier BeginRequest(const Waterfall& w);
  const std::string& UnitOf(const Waterfall& w, Tier t) const;
  // A fill for tier T: when T is current, the status, lines, hand-off and flags say so. Returns
  // whether T was current.
  bool KeepFill(const Waterfall& w, Tier t);
  // No fill for tier T: when T is current, the family steps down to the next tier and raises
  // its hand-off, or after Low goes back to its restart tier and sets its stop flag. Returns
  // whether T was current.
  bool StepDown(const Waterfall& w, Tier t, const std::string& errorText);
  // Tier T answered (shown, clicked, closed): its hand-off to the next tier is no longer wanted.
  void DropHandOff(const Waterfall& w, Tier t);
  // A banner's page was clicked (or closed, PAGECLOSED): the hand-off goes, and the family keeps
  // or restarts its tier.
  void AfterBannerPage(const Waterfall& w, Tier t, bool pageClosed);

  bool IsOnline() const;
  // Every handler checks that it runs on the main thread; off it, an error line (and an abort
  // in the test build).
  void RequireMainThread(const char* handler) const;

  // Wraps an SDK callback: BODY runs on the main thread, at once when the callback arrives
  // there, else at the start of the next frame; never once this manager is gone.
  template <class Body>
  auto OnMainThread(Body body) {
    return [alive = std::weak_ptr<const bool>(alive_), dispatcher = &engine().dispatcher,
            body = std::move(body)](auto&&... args) {
      auto run = [alive, body, ... copies = std::decay_t<decltype(args)>(std::forward<decltype(args)>(args))] {
        if (!alive.expired()) body(copies...);
      };
      if (dispatcher->IsMainThread()) run();
      else dispatcher->Post(std::move(run));
    };
  }
  // Runs WORK on the main thread at the start of the next frame, unless this manager is gone.
  void NextFrame(std::function<void()> work);

  // Ad slots of each tier.
  std::shared_ptr<adnet::InterstitialAd>& InterstitialSlot(Tier t);
  std::shared_ptr<adnet::InterstitialAd>& VideoSlot(Tier t);
  std::shared_ptr<adnet::RewardedAd>& RewardedSlot(Tier t);
  std::shared_ptr<adnet::RewardedInterstitialAd>& RewardedInterstitialSlot(Tier t);
  std::shared_ptr<adnet::BannerView>& MediumBannerView(Tier t);
  std::shared_ptr<adnet::BannerView>& SmallBannerView(Tier t);
  std::shared_ptr<adnet::BannerView>& AdaptiveBannerView(Tier t);
  std::shared_ptr<adnet::BannerView>& SmartBannerView(Tier t);
  std::shared_ptr<adnet::AppOpenAd>& AppOpenSlot(Tier t);
  bool& AppOpenLoaded(Tier t);

  // Handlers of the SDK's completions and of the ads' events.
  void OnInitializationComplete(const adnet::InitializationStatus& status);

  void OnInterstitialLoaded(Tier t, std::shared_ptr<adnet::InterstitialAd> ad, std::optional<adnet::AdError> error);
  void AttachInterstitialHandlers(Tier t, adnet::InterstitialAd& ad);
  void OnInterstitialImpression(Tier t);
  void OnInterstitialClosed(Tier t);

  void OnRewardedLoaded(Tier t, std::shared_ptr<adnet::RewardedAd> ad, std::optional<adnet::AdError> error);
  void AttachRewardedHandlers(Tier t, adnet::RewardedAd& ad);
  void OnRewardedShown(Tier t, bool impression);
  void OnRewardedLeftScreen(Tier t);
  void OnRewardedEarned(Tier t);
  void OnRewardedInterstitialLoaded(Tier t, std::shared_ptr<adnet::RewardedInterstitialAd> ad,
                                    std::optional<adnet::AdError> error);
  void AttachRewardedInterstitialHandlers(Tier t, adnet::RewardedInterstitialAd& ad);
  void OnRewardedInterstitialShown(Tier t);
  void OnRewardedInterstitialLeftScreen(Tier t);
  void OnRewardedInterstitialEarned(Tier t);

  void AttachMediumBannerHandlers(Tier t, adnet::BannerView& view);
  void OnMediumBannerLoaded(Tier t);
  void OnMediumBannerFailed(Tier t, const adnet::AdError& error);
  void OnMediumBannerClicked(Tier t);
  void OnMediumBannerClosed(Tier t);
  void AttachSmallBannerHandlers(Tier t, adnet::BannerView& view);
  void OnSmallBannerLoaded(Tier t, const std::string& response);
  void OnSmallBannerFailed(Tier t, const adnet::AdError& error);
  void OnSmallBannerClicked(Tier t);
  void OnSmallBannerClosed(Tier t);
  void AttachAdaptiveBannerHandlers(Tier t, adnet::BannerView& view);
  void OnAdaptiveBannerLoaded(Tier t);
  void OnAdaptiveBannerFailed(Tier t, const adnet::AdError& error);
  void OnAdaptiveBannerClicked(Tier t);
  void OnAdaptiveBannerClosed(Tier t);
  // Makes the view of a tier visible at POS (shared by the three banner Show operations).
  static void PlaceBanner(adnet::BannerView& view, adnet::AdPosition pos);

  void OnAppOpenLoaded(Tier t, std::shared_ptr<adnet::AppOpenAd> ad, std::optional<adnet::AdError> error);
  void AttachAppOpenHandlers(Tier t, adnet::AppOpenAd& ad);
  void OnAppOpenOpened(Tier t);
  bool AppOpenLeftScreen(Tier t, const char* line);
  void OnAppOpenClosed(Tier t);
  void OnAppOpenFailedToShow(Tier t, const adnet::AdError& error);

  bool InFirstScene() const;
  // Cuts the manager off from the class-wide events, Instance and callbacks still on their way.
  void Detach();

  // Expires when the manager goes, so that callbacks still on their way do nothing.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};
