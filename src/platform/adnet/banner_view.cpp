/*
 * Implements banner views on top of the shared core, whose mutex guards their changing state.
 * Create hands the view to the core, LoadAd schedules an outcome there, and the scheduled callback
 * stores the result and then raises an event. Views hold the core weakly, so once it is gone the
 * calls do nothing or return a default.
 */
#include "platform/adnet/banner_view.h"

#include "platform/adnet/core.h"

namespace adnet {

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
  auto core = detail::Core::Current();
  auto view = std::make_shared<BannerView>(detail::Key{}, core, std::move(adUnitId), size, position);
  if (core) {
    std::lock_guard lock(core->mutex);
    // The core's own reference keeps the view alive after the game drops its last one.
    if (!core->stopped) core->banners.push_back(view);
  }
  return view;
}

BannerView::BannerView(detail::Key, std::weak_ptr<detail::Core> core, std::string adUnitId, AdSize size,
                       AdPosition position)
    : core_(std::move(core)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& request) {
  auto core = core_.lock();
  if (!core) {
    detail::Core::NotRunning("a banner load of " + adUnitId_);
    return;
  }
  // The callback holds weak references, so a pending load prolongs the life of neither core nor
  // view.
  std::weak_ptr<detail::Core> weakCore = core;
  std::weak_ptr<BannerView> weakView = shared_from_this();
  std::lock_guard lock(core->mutex);
  if (destroyed_) return;
  extras_ = request.extras;
  // The outcome is fixed at the request and only delivered after the latency.
  detail::Outcome outcome = core->DecideLoadLocked(adUnitId_);
  core->ScheduleLocked(core->now + core->latency, [weakCore, weakView, outcome = std::move(outcome)] {
    auto c = weakCore.lock();
    auto view = weakView.lock();
    if (!c || !view) return;
    {
      std::lock_guard inner(c->mutex);
      // Checked again because the view may have been destroyed during the wait. A failed load
      // leaves loaded_ and response_ as an earlier success set them.
      if (view->destroyed_) return;
      c->NoteResultLocked(view->adUnitId_, outcome);
      if (outcome.response) {
        view->loaded_ = true;
        view->response_ = outcome.response;
      }
    }
    // Raised after the inner lock is released, since a handler may call Show, Hide or Destroy,
    // which lock the same mutex. An outcome with neither response nor error raises nothing.
    if (outcome.response)
      view->OnBannerAdLoaded.Raise();
    else if (outcome.error)
      view->OnBannerAdLoadFailed.Raise(*outcome.error);
  });
}

void BannerView::Show() {
  auto core = core_.lock();
  if (!core) return;
  std::lock_guard lock(core->mutex);
  if (destroyed_) return;
  // Only a change from hidden to visible counts; Show on a new view adds nothing here, because
  // views start visible.
  if (!visible_) ++core->units[adUnitId_].shows;
  visible_ = true;
}

void BannerView::Hide() {
  auto core = core_.lock();
  if (!core) return;
  std::lock_guard lock(core->mutex);
  visible_ = false;
}

void BannerView::SetPosition(AdPosition position) {
  auto core = core_.lock();
  if (!core) return;
  std::lock_guard lock(core->mutex);
  if (!destroyed_) position_ = position;
}

void BannerView::Destroy() {
  if (auto core = core_.lock()) {
    std::lock_guard lock(core->mutex);
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    ++core->destroyed[adUnitId_];
  }
  // Handlers are dropped even when the core is already gone.
  OnBannerAdLoaded.Clear();
  OnBannerAdLoadFailed.Clear();
  OnAdClicked.Clear();
  OnAdFullScreenContentClosed.Clear();
}

bool BannerView::IsVisible() const {
  auto core = core_.lock();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  return visible_;
}

AdPosition BannerView::Position() const {
  auto core = core_.lock();
  if (!core) return position_;
  std::lock_guard lock(core->mutex);
  return position_;
}

bool BannerView::IsLoaded() const {
  auto core = core_.lock();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  return loaded_;
}

std::optional<ResponseInfo> BannerView::GetResponseInfo() const {
  auto core = core_.lock();
  if (!core) return std::nullopt;
  std::lock_guard lock(core->mutex);
  return response_;
}

}  // namespace adnet
