// The direct ad controller: one ad unit per format on the mobile ad network (no tiers), the
// consent flow, banners by screen position, rewarded video whose reward goes to the main menu,
// rewarded interstitial, the app-open ad with its four-hour validity, interstitials from two
// networks with the level hooks, and the secondary ad network's placements. It sits on an
// object of the start scene and survives every load. Its operations are bound to buttons and
// events of the scenes.
//
// Threads: both networks' answers may arrive on a worker thread; each one is handed to the
// main thread before any state is touched, and dropped once this component is gone.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/adnet/adnet.h"
#include "platform/adnet2/adnet2.h"
#include "platform/engine/engine.h"

class AdsScript : public engine::Component {
 public:
  static inline AdsScript* instance = nullptr;

  bool isTest = false;
  bool EnableADs = false;
  bool Req_AppOpen = false;
  bool Req_TopAdaptiveBanner = false, Req_TopLeftBanner = false, Req_TopRightBanner = false,
       Req_TopRightLargeBanner = false, Req_TopCenterBanner = false, Req_BottomLeftBanner = false,
       Req_BottomLeftLargeBanner = false, Req_BottomRightBanner = false, Req_BottomRightLargeBanner = false,
       Req_BottomCenterBanner = false, Req_TopLeftLargeBanner = false;
  bool Req_RewardedVideo = false, Req_RewardedInterstitial = false;
  bool Req_Orvo_Inter = true, Req_Orvo_Banner = false, Req_Orvo_Reward = false;

  std::string AppId, BannerId, InterstitialID, HighEcpmInterstitialID, RewardedId, RewardedInterstitialID, AdOpen,
      OrvoId;
  std::string MainAppId, MainBannerId, MainInterstitialID, MainHighEcpmInterstitialID, MainOrvoId, MainRewardedId,
      MainRewardedInterstitialID, MainAdOpen;

  std::shared_ptr<adnet::BannerView> TopLeftBanner, TopRightBanner, TopRightLargeBanner, TopCenterBanner,
      BottomLeftBanner, BottomLeftLargeBanner, BottomRightBanner, BottomRightLargeBanner, BottomCenterBanner,
      TopLeftLargeBanner, TopAdaptiveBanner;

  std::shared_ptr<adnet::InterstitialAd> Interstitial, HighEcpm_Interstitial;
  std::shared_ptr<adnet::RewardedAd> rewardedAd;
  std::shared_ptr<adnet::RewardedInterstitialAd> _rewardedInterstitialAd;

  bool OrvoFirst = false;
  bool MainBigBanner = true;
  bool Orvo_Inter_Loaded = false, Orvo_Reward_Loaded = false;
  int RewardNumer = 0;

  std::string _androidAdUnitId = "Interstitial_Android", _adUnitId;
  adnet2::BannerPosition _bannerPosition = adnet2::BannerPosition::BottomCenter;
  std::string _androidAdUnitId_Banner = "Banner", _adUnitId_Banner;
  std::string _androidAdUnitId_RewardedAds = "Rewarded_Android", _adUnitId_RewardedAds;

  std::shared_ptr<adnet::ConsentForm> _consentForm;
  std::chrono::system_clock::duration TIMEOUT = std::chrono::hours(4);
  std::chrono::system_clock::time_point _expireTime{};
  std::shared_ptr<adnet::AppOpenAd> _appOpenAd;

  // The consent SDK's test device: 32 upper-case hexadecimal digits.
  std::string TestDeviceHashedId;

  AdsScript();
  ~AdsScript() override;

  void Awake() override;
  void OnDestroy() override;

  // --- consent ---
  void LoadConsentForm();
  void LoadForm();

  // --- loads ---
  void LoadAllAds();
  void RequestInterstitial();
  void RequestHighEcpmInterstitial();
  void RequestRewardedVideo();
  void RequestRewardedInterstitial();
  void RequestAppOpen();

  // --- banners by position ---
  void RequestTopAdaptiveBanner();
  void RequestTopLeftBanner();
  void RequestTopRightBanner();
  void RequestTopCenterBanner();
  void RequestBottomLeftBanner();
  void RequestBottomRightBanner();
  void RequestBottomCenterBanner();
  void RequestTopLeftLargeBanner();
  void RequestTopRightLargeBanner();
  void RequestBottomLeftLargeBanner();
  void RequestBottomRightLargeBanner();
  void ShowTopAdaptiveBanner();
  void ShowTopLeftBanner();
  void ShowTopRighttBanner();
  void ShowTopCentertBanner();
  void ShowBottomLeftBanner();
  void ShowBottomRighttBanner();
  void ShowBottomCentertBanner();
  void ShowTopLeftLargeBanner();
  void ShowTopRightLargeBanner();
  void ShowBottomLeftLargeBanner();
  void ShowBottomRightLargeBanner();
  void HideTopAdaptiveBanner();
  void HideTopLeftBanner();
  void HideTopRightBanner();
  void HideTopCenterBanner();
  void HideBottomLeftBanner();
  void HideBottomRightBanner();
  void HideBottomCenterBanner();
  void HideTopLeftLargeBanner();
  void HideTopRightLargeBanner();
  void HideBottomLeftLargeBanner();
  void HideBottomRightLargeBanner();

  // --- full-screen ads ---
  void ShowRewardedVideo(int num);
  void ShowRewardedInterstitial();
  void ShowAppOpenAd();
  void DestroyInterstitial();
  void LogResponseInfo();

  // --- interstitials and level hooks ---
  void ShowInterstitial();
  void LevelComplete();
  void LevelPause();
  void LevelFail();
  void LevelPlay();

  // --- the secondary network ---
  void InitializeAds();
  void LoadAd_OrvoInterstitial();
  void ShowAd_Orvo_Inter();
  void LoadAd_OrvoRewardedAds();
  void ShowAd_RewardedAds();
  void LoadAd_OrvoBanner();
  void ShowBannerAd();
  void HideBannerAd();

  // The secondary network's listener callbacks, on the main thread.
  void OnInitializationComplete();
  void OnInitializationFailed(adnet2::InitializationError error, const std::string& message);
  void OnAdLoaded(const std::string& placementId);
  void OnAdFailedToLoad(const std::string& placementId, adnet2::LoadError error, const std::string& message);
  void OnShowFailure(const std::string& placementId, adnet2::ShowError error, const std::string& message);
  void OnShowStart(const std::string& placementId);
  void OnShowClick(const std::string& placementId);
  void OnShowComplete(const std::string& placementId, adnet2::ShowCompletionState state);

 private:
  class OrvoListener;

  // Consent flow steps.
  void OnConsentInfoUpdated(std::optional<adnet::FormError> error);
  void OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error);
  void OnShowForm(std::optional<adnet::FormError> error);

  // Creates, loads and hides the banner of one position, replacing the view held there.
  void RequestBanner(std::shared_ptr<adnet::BannerView>& slot, adnet::AdSize size, adnet::AdPosition position);
  void ShowBanner(const std::shared_ptr<adnet::BannerView>& view);
  void HideBanner(const std::shared_ptr<adnet::BannerView>& view);

  void AttachRewardedInterstitialHandlers(adnet::RewardedInterstitialAd& ad);
  void AttachAppOpenHandlers(adnet::AppOpenAd& ad);
  void OnRewardEarned();

  // The two orders in which the level hooks try the sources, and their common fallback.
  void SecondaryFirst();
  void NetworkFirst();
  void InterstitialFallback();
  bool HighEcpmInterstitialReady() const;
  bool InterstitialReady() const;
  void ShowHighEcpmInterstitial();
  void ShowNetworkInterstitial();
  // The ad manager shows its app-open ad when the app comes back, unless told that the game
  // itself sent the app away to show an ad; one user action never puts two ads on screen.
  void NoteOwnFullScreenAd();
  // A full-screen ad (of either network) has the app in the background: a second show would
  // stack another ad on it, so shows wait until the screen is the game's again.
  bool FullScreenAdOnScreen() const;

  // Wraps an SDK callback: BODY runs on the main thread, at once when the callback arrives
  // there, else at the start of the next frame; never once this component is gone.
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

  void Detach();

  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::shared_ptr<OrvoListener> orvoListener_;
};

// Forwards the secondary network's listener calls to the component on the main thread; the
// network holds it weakly, so nothing reaches a component that is gone.
class AdsScript::OrvoListener final : public adnet2::InitializationListener,
                                      public adnet2::LoadListener,
                                      public adnet2::ShowListener {
 public:
  OrvoListener(AdsScript& owner, engine::Dispatcher& dispatcher, std::weak_ptr<const bool> alive)
      : owner_(owner), dispatcher_(dispatcher), alive_(std::move(alive)) {}

  void OnInitializationComplete() override {
    Hop([](AdsScript& s) { s.OnInitializationComplete(); });
  }
  void OnInitializationFailed(adnet2::InitializationError error, const std::string& message) override {
    Hop([=](AdsScript& s) { s.OnInitializationFailed(error, message); });
  }
  void OnAdLoaded(const std::string& placementId) override {
    Hop([=](AdsScript& s) { s.OnAdLoaded(placementId); });
  }
  void OnAdFailedToLoad(const std::string& placementId, adnet2::LoadError error, const std::string& message) override {
    Hop([=](AdsScript& s) { s.OnAdFailedToLoad(placementId, error, message); });
  }
  void OnShowFailure(const std::string& placementId, adnet2::ShowError error, const std::string& message) override {
    Hop([=](AdsScript& s) { s.OnShowFailure(placementId, error, message); });
  }
  void OnShowStart(const std::string& placementId) override {
    Hop([=](AdsScript& s) { s.OnShowStart(placementId); });
  }
  void OnShowClick(const std::string& placementId) override {
    Hop([=](AdsScript& s) { s.OnShowClick(placementId); });
  }
  void OnShowComplete(const std::string& placementId, adnet2::ShowCompletionState state) override {
    Hop([=](AdsScript& s) { s.OnShowComplete(placementId, state); });
  }

 private:
  template <class Call>
  void Hop(Call call) {
    auto run = [owner = &owner_, alive = alive_, call] {
      if (!alive.expired()) call(*owner);
    };
    if (dispatcher_.IsMainThread()) run();
    else dispatcher_.Post(std::move(run));
  }

  AdsScript& owner_;
  engine::Dispatcher& dispatcher_;
  std::weak_ptr<const bool> alive_;
};
