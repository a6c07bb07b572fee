/*
 * Gives each initialisation request its own completion, all timed from the first request.
 */
#include "platform/adnet/mobile_ads.h"

#include <algorithm>

#include "platform/adnet/core.h"

namespace adnet {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onInitialized) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("an initialisation");
    return;
  }
  std::weak_ptr<detail::Core> weak = core;
  std::lock_guard lock(core->mutex);
  ++core->initializations;
  // With a latency of 1, a first request at 2 is due at 3, and so is a second at 2.5; one made at
  // 5 is due at 5 and completes at the next tick.
  if (!core->initAsked) {
    core->initAsked = true;
    core->initDue = core->now + core->initLatency;
  }
  // The adapter map is read when initialisation completes, so steering before then counts.
  core->ScheduleLocked(std::max(core->initDue, core->now), [weak, done = std::move(onInitialized)] {
    InitializationStatus status;
    if (auto c = weak.lock()) {
      std::lock_guard inner(c->mutex);
      status.adapters = c->adapters;
    }
    if (done) done(status);
  });
}

}  // namespace adnet
