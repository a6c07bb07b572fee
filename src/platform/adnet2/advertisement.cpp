/*
 * Carries SDK calls to the running Core: a call takes a shared pointer from Core::Current, changes
 * the shared state under the Core's mutex, and runs the caller's listeners and callbacks after
 * releasing it, because they may call straight back in and the mutex is not recursive.
 * Initialisation and load results are decided at the call but stored and reported by a completion
 * the scheduler runs at a later tick. Shows and banner changes take effect and report inside the
 * call itself. With no Core running, a call changes nothing.
 */
#include "platform/adnet2/advertisement.h"

#include "platform/adnet2/core.h"

namespace adnet2 {

void Advertisement::Initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("an initialisation");
    return;
  }
  // Weak, because the Core owns the scheduler that holds the completion: a shared pointer there
  // would make the Core keep itself alive.
  std::weak_ptr<detail::Core> weak = core;
  std::lock_guard lock(core->mutex);
  core->init = InitRecord{gameId, testMode};
  bool ok = core->nextInitOk;
  std::string message = ok ? std::string() : core->nextInitMessage;
  // A steered failure is used up by one call: after a single SetInit(false, ...), the first
  // Initialize fails and the second succeeds.
  core->nextInitOk = true;
  core->nextInitMessage.clear();
  core->ScheduleLocked(core->now, [weak, ok, message, listener = std::move(listener)] {
    if (auto c = weak.lock()) {
      std::lock_guard inner(c->mutex);
      if (ok) c->initialized = true;
    }
    auto target = listener.lock();
    if (!target) return;
    if (ok)
      target->OnInitializationComplete();
    else
      target->OnInitializationFailed(InitializationError::InternalError, message);
  });
}

bool Advertisement::IsInitialized() {
  auto core = detail::Core::Current();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  return core->initialized;
}

void Advertisement::Load(const std::string& placementId, std::weak_ptr<LoadListener> listener) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a load of " + placementId);
    return;
  }
  core->NoteLoad(placementId);
  std::weak_ptr<detail::Core> weak = core;
  std::lock_guard lock(core->mutex);
  // Fixed at the request: a load asked for while initialisation is pending fails with
  // InitializeFailed, even if initialisation completes before the answer arrives.
  const bool initialized = core->initialized;
  const bool fills = core->DecideLoadLocked(placementId);
  // With the clock at 10.0 and a latency of 0.5, the answer is due at the first tick at or after
  // 10.5.
  core->ScheduleLocked(core->now + core->latency, [weak, placementId, fills, initialized, listener = std::move(listener)] {
    const std::string failure =
        fills ? std::string() : !initialized ? "The SDK is not initialized." : "No fill for placement " + placementId + ".";
    // The state is updated and the lock released before the listener runs, so a Show made from
    // OnAdLoaded finds the placement ready.
    if (auto c = weak.lock()) {
      std::lock_guard inner(c->mutex);
      // A flag, not a count: two fills before a show still allow one show, and a failed load
      // leaves an earlier fill ready.
      if (fills) c->loaded[placementId] = true;
      c->NoteAnswerLocked(placementId, fills ? std::nullopt : std::optional<std::string>(failure));
    }
    auto target = listener.lock();
    if (!target) return;
    if (fills)
      target->OnAdLoaded(placementId);
    else if (!initialized)
      target->OnAdFailedToLoad(placementId, LoadError::InitializeFailed, failure);
    else
      target->OnAdFailedToLoad(placementId, LoadError::NoFill, failure);
  });
}

void Advertisement::Show(const std::string& placementId, std::weak_ptr<ShowListener> listener) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a show of " + placementId);
    return;
  }
  std::optional<ShowError> refusal;
  std::string why;
  {
    std::lock_guard lock(core->mutex);
    if (core->stopped) return;
    // Counted before the checks, so refused shows are in the totals too.
    ++core->shows[placementId];
    ++core->placements[placementId].shows;
    auto ready = core->loaded.find(placementId);
    // The first reason that applies is reported: showing an unloaded placement while another is on
    // screen gives AlreadyShowing, not NotReady.
    if (!core->initialized) {
      refusal = ShowError::NotInitialized;
      why = "The SDK is not initialized.";
    } else if (core->screen) {
      refusal = ShowError::AlreadyShowing;
      why = "Placement " + core->screen->placement + " is on screen.";
    } else if (ready == core->loaded.end() || !ready->second) {
      refusal = ShowError::NotReady;
      why = "Placement " + placementId + " is not ready.";
    } else {
      ready->second = false;  // a placement is shown once per load
      core->screen = detail::Core::OnScreen{placementId, listener};
    }
  }
  auto target = listener.lock();
  if (refusal) {
    if (target) target->OnShowFailure(placementId, *refusal, why);
    return;
  }
  if (target) target->OnShowStart(placementId);
  // Looks at the screen afresh: if OnShowStart has already led to the placement's completion, the
  // screen is empty and the app is not paused.
  core->SyncAppPause();
}

void Advertisement::Banner::SetPosition(BannerPosition position) {
  auto core = detail::Core::Current();
  if (!core) return;
  std::lock_guard lock(core->mutex);
  core->bannerPosition = position;
}

void Advertisement::Banner::Load(const std::string& placementId, LoadOptions options) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a banner load of " + placementId);
    return;
  }
  core->NoteLoad(placementId);
  std::weak_ptr<detail::Core> weak = core;
  std::lock_guard lock(core->mutex);
  const bool fills = core->DecideLoadLocked(placementId);
  core->ScheduleLocked(core->now + core->latency, [weak, placementId, fills, options = std::move(options)] {
    if (auto c = weak.lock()) {
      std::lock_guard inner(c->mutex);
      if (fills) {
        c->bannerLoaded = true;
        c->bannerPlacement = placementId;
      }
      c->NoteAnswerLocked(placementId, fills ? std::nullopt
                                             : std::optional<std::string>("No fill for placement " + placementId + "."));
    }
    if (fills) {
      if (options.loadCallback) options.loadCallback();
    } else if (options.errorCallback) {
      options.errorCallback("No fill for placement " + placementId + ".");
    }
  });
}

void Advertisement::Banner::Show(const std::string& placementId, Options options) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a banner show of " + placementId);
    return;
  }
  std::function<void()> shown;
  {
    std::lock_guard lock(core->mutex);
    if (core->stopped) return;
    ++core->shows[placementId];
    ++core->placements[placementId].shows;
    core->bannerPlacement = placementId;
    core->bannerShown = true;
    core->bannerVisible = true;
    core->bannerOptions = std::move(options);
    // Copied out to run after the lock is released, while bannerOptions keeps the click and hide
    // callbacks for later.
    shown = core->bannerOptions.showCallback;
  }
  if (shown) shown();
}

void Advertisement::Banner::Hide(bool destroy) {
  auto core = detail::Core::Current();
  if (!core) return;
  std::function<void()> hidden;
  {
    std::lock_guard lock(core->mutex);
    if (core->stopped) return;
    const bool wasVisible = core->bannerVisible;
    core->bannerVisible = false;
    if (destroy) {
      core->bannerLoaded = false;
      core->bannerShown = false;
    }
    // The hide callback answers a real change: a second Hide in a row, or Hide(true) on a banner
    // already hidden, does not run it.
    if (wasVisible) hidden = core->bannerOptions.hideCallback;
  }
  if (hidden) hidden();
}

}  // namespace adnet2
