/*
 * Owns the Core and is the steering side of the network: setters change what later requests will
 * get, Complete and Click play the user's part, and the queries return copies taken under the
 * Core's mutex. Listeners and callbacks are copied or moved out under that mutex and run after it
 * is released, so they can call back into the SDK. The constructor publishes the Core to the SDK
 * entry points, and the destructor withdraws it before stopping it.
 */
#include "platform/adnet2/simulator.h"

#include <stdexcept>

#include "platform/adnet2/core.h"

namespace adnet2 {
namespace {

std::mutex gSimulatorMutex;
Simulator* gSimulator = nullptr;

// "*" gives the sum over all placements: with a at 2 and b at 1 it returns 3. A name never counted
// gives 0 and is not added to the map.
int CountOf(const std::map<std::string, int, std::less<>>& counts, std::string_view placement) {
  if (placement == "*") {
    int total = 0;
    for (const auto& [name, n] : counts) total += n;
    return total;
  }
  auto found = counts.find(placement);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

Simulator::Simulator(Hooks hooks) : core_(std::make_shared<detail::Core>(std::move(hooks))) {
  {
    std::lock_guard lock(gSimulatorMutex);
    // Thrown before Install, so the living Simulator's Core stays in place; the destructor does
    // not run for this object, so gSimulator keeps its value.
    if (gSimulator) throw std::logic_error("adnet2: another Simulator is alive");
    gSimulator = this;
  }
  detail::Core::Install(core_);
  core_->Start();
}

Simulator::~Simulator() {
  // Withdrawn first, so that new SDK calls find no Core while the worker is being joined.
  // gSimulator is cleared last, which bars a new Simulator until the old one has stopped.
  detail::Core::Uninstall(core_.get());
  core_->Stop();
  std::lock_guard lock(gSimulatorMutex);
  gSimulator = nullptr;
}

Simulator* Simulator::Current() {
  std::lock_guard lock(gSimulatorMutex);
  return gSimulator;
}

void Simulator::Tick(double realSeconds) { core_->Tick(realSeconds); }

void Simulator::WaitIdle() { core_->WaitIdle(); }

void Simulator::SetInit(bool ok, std::string message) {
  std::lock_guard lock(core_->mutex);
  core_->nextInitOk = ok;
  core_->nextInitMessage = ok ? std::string() : std::move(message);
}

void Simulator::SetFill(std::string_view placement, bool on) {
  std::lock_guard lock(core_->mutex);
  if (placement == "*") {
    // Without this, older per-placement rules would still override the new general setting.
    core_->fillByPlacement.clear();
    core_->fillEveryPlacement = on;
  } else {
    core_->fillByPlacement[std::string(placement)] = on;
  }
}

void Simulator::SetLatency(double seconds) {
  std::lock_guard lock(core_->mutex);
  core_->latency = seconds;
}

void Simulator::SetThread(Delivery delivery) {
  std::lock_guard lock(core_->mutex);
  core_->delivery = delivery;
}

Result Simulator::Complete(ShowCompletionState state) {
  std::optional<detail::Core::OnScreen> left;
  {
    std::lock_guard lock(core_->mutex);
    // The screen is emptied before the listener runs, so OnShowComplete may show the next
    // placement at once. If it does, SyncAppPause finds the screen occupied again and the app
    // stays paused, with no resume in between.
    left.swap(core_->screen);
  }
  if (!left) return Result::Fail("no secondary placement is on screen");
  if (auto listener = left->listener.lock()) listener->OnShowComplete(left->placement, state);
  core_->SyncAppPause();
  return Result::Ok();
}

Result Simulator::Click() {
  std::optional<detail::Core::OnScreen> on;
  {
    std::lock_guard lock(core_->mutex);
    // Copied, not swapped as in Complete, because a click leaves the placement on screen.
    on = core_->screen;
  }
  if (!on) return Result::Fail("no secondary placement is on screen");
  if (auto listener = on->listener.lock()) listener->OnShowClick(on->placement);
  return Result::Ok();
}

Result Simulator::BannerClick() {
  std::function<void()> clicked;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->bannerVisible) return Result::Fail("no secondary banner is on screen");
    clicked = core_->bannerOptions.clickCallback;
  }
  if (clicked) clicked();
  return Result::Ok();
}

void Simulator::Mark() {
  std::lock_guard lock(core_->mutex);
  // Clears only the counts behind Loads and Shows; readiness, the screen and the records from
  // Placements carry on.
  core_->loads.clear();
  core_->shows.clear();
}

std::optional<InitRecord> Simulator::Init() const {
  std::lock_guard lock(core_->mutex);
  return core_->init;
}

int Simulator::Loads(std::string_view placement) const {
  std::lock_guard lock(core_->mutex);
  return CountOf(core_->loads, placement);
}

int Simulator::Shows(std::string_view placement) const {
  std::lock_guard lock(core_->mutex);
  return CountOf(core_->shows, placement);
}

std::optional<std::string> Simulator::Showing() const {
  std::lock_guard lock(core_->mutex);
  if (!core_->screen) return std::nullopt;
  return core_->screen->placement;
}

BannerState Simulator::Banner() const {
  std::lock_guard lock(core_->mutex);
  if (core_->bannerVisible) return BannerState::Visible;
  // Hide(false) after a show leaves bannerShown set, giving Hidden; Hide(true) clears both flags,
  // giving None.
  return core_->bannerLoaded || core_->bannerShown ? BannerState::Hidden : BannerState::None;
}

std::map<std::string, PlacementRecord, std::less<>> Simulator::Placements() const {
  std::lock_guard lock(core_->mutex);
  // ready and fill are worked out on this copy, so the stored records hold no second version that
  // could go stale. A placement that has only a fill rule, with no load or show, has no record
  // here.
  auto records = core_->placements;
  for (auto& [placement, record] : records) {
    auto ready = core_->loaded.find(placement);
    record.ready = ready != core_->loaded.end() && ready->second;
    if (auto rule = core_->fillByPlacement.find(placement); rule != core_->fillByPlacement.end()) record.fill = rule->second;
  }
  return records;
}

size_t Simulator::InFlight() const { return core_->InFlight(); }

ScreenStatus Simulator::Screen() const {
  std::lock_guard lock(core_->mutex);
  ScreenStatus status;
  if (core_->screen) status.placement = core_->screen->placement;
  status.bannerVisible = core_->bannerVisible;
  status.bannerLoaded = core_->bannerLoaded;
  status.bannerPlacement = core_->bannerPlacement;
  status.bannerPosition = core_->bannerPosition;
  return status;
}

}  // namespace adnet2
