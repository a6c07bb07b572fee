// Full-screen ads: interstitial, rewarded, rewarded interstitial and app-open.
//
// Load is asynchronous: the completion gets the ad or an error, on the SDK's worker thread or,
// with main-thread delivery, at the start of a frame. An ad is shown at most once. Showing it
// raises full-screen-opened and impression-recorded at once and sends the application to the
// background; the user's close (or a failure to show) raises its event and brings the
// application back. Events the user causes arrive on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/adnet/event.h"
#include "platform/adnet/types.h"

namespace adnet {

enum class FullScreenFormat { None, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(detail::Key, std::weak_ptr<detail::Core> core, FullScreenFormat format, ResponseInfo response);
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  virtual ~FullScreenAd();

  // False once shown or destroyed.
  bool CanShowAd() const;
  // No event is raised after this; an ad on screen leaves it.
  void Destroy();
  const ResponseInfo& GetResponseInfo() const { return response_; }
  const std::string& AdUnitId() const { return response_.adUnitId; }
  FullScreenFormat Format() const { return format_; }

  Event<> OnAdImpressionRecorded;
  Event<> OnAdClicked;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<const AdError&> OnAdFullScreenContentFailed;
  Event<const AdValue&> OnAdPaid;

 protected:
  void ShowFullScreen(std::function<void(const Reward&)> onUserEarnedReward);

 private:
  friend class detail::Core;
  friend class Simulator;
  std::weak_ptr<detail::Core> core_;
  FullScreenFormat format_;
  ResponseInfo response_;
  // Guarded by the core's mutex.
  bool shown_ = false;
  bool destroyed_ = false;
  bool rewarded_ = false;
  std::function<void(const Reward&)> onReward_;
};

class InterstitialAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<InterstitialAd> completion);
  void Show();
};

class RewardedAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<RewardedAd> completion);
  // ON_USER_EARNED_REWARD runs on the main thread when the user earns the reward, at most once.
  void Show(std::function<void(const Reward&)> onUserEarnedReward);
};

class RewardedInterstitialAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   LoadCallback<RewardedInterstitialAd> completion);
  void Show(std::function<void(const Reward&)> onUserEarnedReward);
};

class AppOpenAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> completion);
  static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback<AppOpenAd> completion);
  void Show();
};

}  // namespace adnet
