// Banner views: a rectangle of the screen that shows ads while the game runs.
//
// A view is visible from its creation until hidden. LoadAd reports loaded or failed to load
// by itself (on the SDK's worker thread or, with main-thread delivery, at the start of a
// frame). A view lives until destroyed, even when the game drops its last reference.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/adnet/event.h"
#include "platform/adnet/fullscreen_ad.h"
#include "platform/adnet/types.h"

namespace adnet {

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);

  BannerView(detail::Key, std::weak_ptr<detail::Core> core, std::string adUnitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  // No event is raised after this, and the view leaves the screen.
  void Destroy();

  bool IsVisible() const;
  AdPosition Position() const;
  bool IsLoaded() const;
  // The response of the last successful load.
  std::optional<ResponseInfo> GetResponseInfo() const;
  const std::string& AdUnitId() const { return adUnitId_; }
  const AdSize& Size() const { return size_; }

  Event<> OnBannerAdLoaded;
  Event<const AdError&> OnBannerAdLoadFailed;
  Event<> OnAdClicked;
  // The page that a click opened was closed.
  Event<> OnAdFullScreenContentClosed;

 private:
  friend class detail::Core;
  friend class Simulator;
  std::weak_ptr<detail::Core> core_;
  std::string adUnitId_;
  AdSize size_;
  // Guarded by the core's mutex.
  bool visible_ = true;
  AdPosition position_;
  bool loaded_ = false;
  bool destroyed_ = false;
  std::optional<ResponseInfo> response_;
  std::map<std::string, std::string> extras_;  // of the last load request
};

}  // namespace adnet
