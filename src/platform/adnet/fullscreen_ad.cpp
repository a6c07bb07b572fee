/*
 * Carries a full-screen ad from load request to destruction. The four public classes differ only
 * in format, reward callback and orientation, and pass through one load template and one show
 * method. A load fixes its outcome at once and delivers it at a later tick; the ad it creates
 * holds the core weakly, and showing puts a strong reference on the core's screen stack until the
 * ad is closed, fails or is destroyed. Flags and the stack change under the core's mutex, while
 * events and game callbacks run outside it.
 */
#include "platform/adnet/fullscreen_ad.h"

#include <algorithm>

#include "platform/adnet/core.h"

namespace adnet {
namespace {

// The outcome is drawn from the fill plan now, so steering the plan between request and delivery
// does not change this load.
template <class Ad>
void LoadFullScreen(FullScreenFormat format, const std::string& adUnitId, LoadCallback<Ad> completion,
                    std::optional<ScreenOrientation> orientation = std::nullopt) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a load of " + adUnitId);
    return;
  }
  // The completion sits in the core's own scheduler, so a strong pointer in it would make the core
  // keep itself alive.
  std::weak_ptr<detail::Core> weak = core;
  std::lock_guard lock(core->mutex);
  if (orientation) core->appOpenOrientation[adUnitId] = *orientation;
  detail::Outcome outcome = core->DecideLoadLocked(adUnitId);
  // With the clock at 10 and a latency of 0.5 the load is due at 10.5; if ticks come at 10.4 and
  // 10.6, the second one releases it.
  core->ScheduleLocked(core->now + core->latency,
                       [weak, format, unit = adUnitId, outcome = std::move(outcome), done = std::move(completion)] {
                         // The lock ends with this block, before the game's callback runs, so the
                         // callback may start another load, which takes the same mutex.
                         if (auto c = weak.lock()) {
                           std::lock_guard inner(c->mutex);
                           c->NoteResultLocked(unit, outcome);
                         }
                         if (!done) return;
                         if (!outcome.response) {
                           // For a load steered to null the error is empty as well, so the
                           // callback can get neither an ad nor an error.
                           done(nullptr, outcome.error);
                           return;
                         }
                         done(std::make_shared<Ad>(detail::Key{}, weak, format, *outcome.response), std::nullopt);
                       });
}

}  // namespace

FullScreenAd::FullScreenAd(detail::Key, std::weak_ptr<detail::Core> core, FullScreenFormat format,
                           ResponseInfo response)
    : core_(std::move(core)), format_(format), response_(std::move(response)) {}

FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::CanShowAd() const {
  auto core = core_.lock();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  return !shown_ && !destroyed_ && !core->stopped;
}

// Does nothing for a destroyed ad or a stopped core. The first call claims the ad under the mutex,
// so of two racing calls one shows it and the other gets the already-shown failure.
void FullScreenAd::ShowFullScreen(std::function<void(const Reward&)> onUserEarnedReward) {
  auto core = core_.lock();
  if (!core) return;
  auto self = shared_from_this();
  bool alreadyShown = false;
  {
    std::lock_guard lock(core->mutex);
    if (destroyed_ || core->stopped) return;
    alreadyShown = shown_;
    if (!alreadyShown) {
      shown_ = true;
      // Stored by the first show only; a repeated call does not replace the callback of an ad that
      // is on screen.
      onReward_ = std::move(onUserEarnedReward);
      core->screen.push_back(self);
      ++core->shown[AdUnitId()];
      ++core->units[AdUnitId()].shows;
    }
  }
  if (alreadyShown) {
    // As on a phone, the failure comes back later, not from inside Show.
    core->PostToMain([self] {
      self->OnAdFullScreenContentFailed.Raise(AdError{kErrorAlreadyShown, "The ad has already been shown."});
    });
    return;
  }
  OnAdFullScreenContentOpened.Raise();
  OnAdImpressionRecorded.Raise();
  // Comes after the events on purpose: if a handler destroys the ad, the screen is empty again by
  // now and the application is not paused for it.
  core->SyncAppPause();
}

void FullScreenAd::Destroy() {
  auto core = core_.lock();
  // Takes over the screen's reference, which may be the last one, so the ad is not deleted in the
  // middle of its own Destroy.
  std::shared_ptr<FullScreenAd> leftScreen;
  if (core) {
    std::lock_guard lock(core->mutex);
    // A second Destroy ends here, so an ad is counted as destroyed once.
    if (destroyed_) return;
    destroyed_ = true;
    ++core->destroyed[AdUnitId()];
    auto on = std::find_if(core->screen.begin(), core->screen.end(), [this](auto& ad) { return ad.get() == this; });
    if (on != core->screen.end()) {
      leftScreen = std::move(*on);
      core->screen.erase(on);
    }
  } else {
    destroyed_ = true;
  }
  // Also breaks cycles through handlers that hold the ad.
  OnAdImpressionRecorded.Clear();
  OnAdClicked.Clear();
  OnAdFullScreenContentOpened.Clear();
  OnAdFullScreenContentClosed.Clear();
  OnAdFullScreenContentFailed.Clear();
  OnAdPaid.Clear();
  // An ad that was not on screen cannot have changed the pause state.
  if (!leftScreen) return;
  if (core->OnMainThread()) {
    core->SyncAppPause();
  } else {
    std::weak_ptr<detail::Core> weak = core;
    // The pause hook belongs to the main thread, so a Destroy from another thread leaves the
    // resume to the next frame.
    core->PostToMain([weak] {
      if (auto c = weak.lock()) c->SyncAppPause();
    });
  }
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback<InterstitialAd> completion) {
  LoadFullScreen(FullScreenFormat::Interstitial, adUnitId, std::move(completion));
}

void InterstitialAd::Show() { ShowFullScreen(nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback<RewardedAd> completion) {
  LoadFullScreen(FullScreenFormat::Rewarded, adUnitId, std::move(completion));
}

void RewardedAd::Show(std::function<void(const Reward&)> onUserEarnedReward) {
  ShowFullScreen(std::move(onUserEarnedReward));
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest&,
                                  LoadCallback<RewardedInterstitialAd> completion) {
  LoadFullScreen(FullScreenFormat::RewardedInterstitial, adUnitId, std::move(completion));
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> onUserEarnedReward) {
  ShowFullScreen(std::move(onUserEarnedReward));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback<AppOpenAd> completion) {
  // Without an orientation the load is recorded as portrait, replacing what an earlier load of the
  // unit asked for.
  Load(adUnitId, ScreenOrientation::Portrait, request, std::move(completion));
}

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback<AppOpenAd> completion) {
  // The orientation is noted at the request, so it is known even when the load fails.
  LoadFullScreen(FullScreenFormat::AppOpen, adUnitId, std::move(completion), orientation);
}

void AppOpenAd::Show() { ShowFullScreen(nullptr); }

}  // namespace adnet
