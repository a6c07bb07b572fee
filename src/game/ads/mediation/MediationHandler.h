// The base of the ad manager: the class-wide loading statuses, the reward callback type, the
// operations every ad manager offers, and the wrappers that forward to them.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/adnet/types.h"
#include "platform/engine/component.h"

enum class AdLoadingStatus : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

class MediationHandler : public engine::Component {
 public:
  // The caller's callback that gives the reward; no arguments, no result.
  using RewardUserDelegate = std::function<void()>;

  static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus smallSmartBannerStatus = AdLoadingStatus::NotLoaded;  // never changed
  static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;  // never changed
  static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus riAdStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus aoAdStatus = AdLoadingStatus::NotLoaded;

  virtual bool IsRewardedAdReady() = 0;
  virtual bool IsRewardedInterstitialAdReady() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual bool IsSmallBannerReady() = 0;
  virtual bool IsSmallAdaptiveBannerReady() = 0;
  virtual bool IsSmallSmartBannerReady() = 0;
  virtual bool IsVideoAdReady() = 0;
  virtual bool IsInterstitialAdReady() = 0;
  virtual void LoadSmallBanner() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void LoadSmallAdaptiveBanner() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadVideo() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void LoadRewardedInterstitial() = 0;
  virtual void LoadAppOpenAd() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowVideo() = 0;
  virtual void ShowSmallBanner(adnet::AdPosition pos) = 0;
  virtual void ShowSmallAdaptiveBanner(adnet::AdPosition pos) = 0;
  virtual void ShowMediumBanner(adnet::AdPosition pos) = 0;
  virtual void HideSmallBannerEvent() = 0;
  virtual void HideSmallAdaptiveBannerEvent() = 0;
  virtual void HideSmallSmartBannerEvent() = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual void ShowRewardedVideo(RewardUserDelegate _delegate) = 0;
  virtual void ShowRewardedInterstitialAd(RewardUserDelegate _delegate) = 0;
  virtual void ShowAppOpenAd() = 0;
  virtual void showLoading() = 0;

  void ShowSbanner(adnet::AdPosition pos) { ShowSmallBanner(pos); }
  void showSAdaptiveBanner(adnet::AdPosition pos) { ShowSmallAdaptiveBanner(pos); }
  void ShowMbanner(adnet::AdPosition pos) { ShowMediumBanner(pos); }
  void hideSmallBanner() { HideSmallBannerEvent(); }
  void HideSmallAdaptiveBanner() { HideSmallAdaptiveBannerEvent(); }
  void hideMediumBanner() { HideMediumBannerEvent(); }
  // The rewarded interstitial when it is ready, else the rewarded video; else asks for both.
  void showRewardedVideoAd(RewardUserDelegate _delegate);
};
