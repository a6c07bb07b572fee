/*
 * Steers and inspects the one live ad network from the outside. Steering calls either set rules
 * that later requests and ticks read from the core, or act as the user or network on the top
 * full-screen ad or on a banner view. Those acting calls follow one pattern: pick the target and
 * change its state under the core's mutex, let go of it, then raise the event, because handlers
 * may call back into the network. Queries return copies taken under the mutex, and Mark starts the
 * per-test counts again without touching ads, rules or unit records.
 */
#include "platform/adnet/simulator.h"

#include <stdexcept>

#include "platform/adnet/core.h"

namespace adnet {
namespace {

// Guards only the pointer below; the simulated state has the core's mutex.
std::mutex gSimulatorMutex;
Simulator* gSimulator = nullptr;

constexpr const char* kNoFillText = "No fill.";

Result NothingOnScreen() { return Result::Fail("no full-screen ad is on screen"); }

// "*" adds up every unit, and a unit without an entry counts as 0. With a at 2 and b at 1, "*"
// gives 3 and "c" gives 0. The caller holds the core's mutex.
int CountOf(const std::map<std::string, int, std::less<>>& counts, std::string_view unit) {
  if (unit == "*") {
    int total = 0;
    for (const auto& [name, n] : counts) total += n;
    return total;
  }
  auto found = counts.find(unit);
  return found == counts.end() ? 0 : found->second;
}

// The ad on top of the screen, or nullptr; with the core's mutex held.
std::shared_ptr<FullScreenAd> OnScreen(detail::Core& core) { return core.screen.empty() ? nullptr : core.screen.back(); }

bool GivesReward(FullScreenFormat format) {
  return format == FullScreenFormat::Rewarded || format == FullScreenFormat::RewardedInterstitial;
}

}  // namespace

// Claims the single slot before the core is installed or started, so a rejected second simulator
// never replaces the first one's core.
Simulator::Simulator(Hooks hooks) : core_(std::make_shared<detail::Core>(std::move(hooks))) {
  {
    std::lock_guard lock(gSimulatorMutex);
    // The destructor does not run after this throw, so the slot still names the simulator that is
    // alive.
    if (gSimulator) throw std::logic_error("adnet: another Simulator is alive");
    gSimulator = this;
  }
  detail::Core::Install(core_);
  core_->Start();
}

Simulator::~Simulator() {
  // Order matters: first no new call can find the core, then its worker and pending completions
  // end, and only then is the slot free for another Simulator.
  detail::Core::Uninstall(core_.get());
  core_->Stop();
  std::lock_guard lock(gSimulatorMutex);
  gSimulator = nullptr;
}

// The pointer is not owning and is good only while that simulator lives.
Simulator* Simulator::Current() {
  std::lock_guard lock(gSimulatorMutex);
  return gSimulator;
}

void Simulator::Tick(double realSeconds) { core_->Tick(realSeconds); }

void Simulator::WaitIdle() { core_->WaitIdle(); }

// --- steering ---

void Simulator::SetInitLatency(double seconds) {
  // Counts only for a first initialisation request still to come; once one was made, its due time
  // stays.
  std::lock_guard lock(core_->mutex);
  core_->initLatency = seconds;
}

void Simulator::SetAdapters(std::vector<AdapterStatus> adapters) {
  std::lock_guard lock(core_->mutex);
  core_->adapters = std::move(adapters);
}

// Order matters, because "*" also wipes the rules of single units: A off and then "*" on lets A
// fill, while "*" on and then A off keeps A failing. An error text given together with ON is
// dropped.
void Simulator::SetFill(std::string_view unit, bool on, std::optional<std::string> error) {
  detail::FillRule rule{on, false, on ? std::string() : error.value_or(kNoFillText)};
  std::lock_guard lock(core_->mutex);
  if (unit == "*") {
    core_->fillByUnit.clear();
    core_->fillEveryUnit = std::move(rule);
  } else {
    core_->fillByUnit[std::string(unit)] = std::move(rule);
  }
}

void Simulator::SetFillNull(std::string_view unit) {
  detail::FillRule rule{false, true, {}};
  std::lock_guard lock(core_->mutex);
  if (unit == "*") {
    core_->fillByUnit.clear();
    core_->fillEveryUnit = rule;
  } else {
    core_->fillByUnit[std::string(unit)] = rule;
  }
}

void Simulator::ClearFill(std::string_view unit) {
  std::lock_guard lock(core_->mutex);
  // The unit falls back to the rule for every unit, which may itself be off or null.
  if (auto rule = core_->fillByUnit.find(unit); rule != core_->fillByUnit.end()) core_->fillByUnit.erase(rule);
}

// An empty result means the unit has no rule of its own, not that it gets no ad.
std::optional<std::string> Simulator::UnitFill(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  auto rule = core_->fillByUnit.find(unit);
  if (rule == core_->fillByUnit.end()) return std::nullopt;
  // Tested first, since a null rule also has fill false and would otherwise read as off.
  if (rule->second.null) return "null";
  if (rule->second.fill) return "on";
  return "off \"" + rule->second.error + "\"";
}

std::map<std::string, UnitRecord, std::less<>> Simulator::Units() const {
  std::lock_guard lock(core_->mutex);
  return core_->units;
}

ConsentStatus Simulator::Consent() const {
  std::lock_guard lock(core_->mutex);
  return core_->consentStatus;
}

void Simulator::SetLatency(double seconds) {
  // Loads already requested keep the due time they were given.
  std::lock_guard lock(core_->mutex);
  core_->latency = seconds;
}

void Simulator::SetThread(Delivery delivery) {
  // Read at each tick, so it also decides where completions scheduled earlier arrive.
  std::lock_guard lock(core_->mutex);
  core_->delivery = delivery;
}

Result Simulator::Impression() {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = OnScreen(*core_);
  }
  if (!ad) return NothingOnScreen();
  // Comes on top of the impression that showing the ad has already raised. The local pointer keeps
  // the ad alive even if a handler destroys it.
  ad->OnAdImpressionRecorded.Raise();
  return Result::Ok();
}

Result Simulator::Click() {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = OnScreen(*core_);
  }
  if (!ad) return NothingOnScreen();
  ad->OnAdClicked.Raise();
  return Result::Ok();
}

// The ad leaves the screen before its event, so a handler already sees it gone and may show the
// next one. The pause state is settled last: if a handler did show another ad, the screen is not
// empty and the application stays paused without a resume in between.
Result Simulator::Close() {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = OnScreen(*core_);
    if (ad) core_->screen.pop_back();
  }
  if (!ad) return NothingOnScreen();
  ad->OnAdFullScreenContentClosed.Raise();
  core_->SyncAppPause();
  return Result::Ok();
}

// Leaves the ad on screen; closing is a separate step. Only the top ad can earn, and only once.
Result Simulator::EarnReward() {
  std::function<void(const Reward&)> onReward;
  {
    std::lock_guard lock(core_->mutex);
    auto ad = OnScreen(*core_);
    if (!ad) return NothingOnScreen();
    if (!GivesReward(ad->format_)) return Result::Fail("the full-screen ad on screen gives no reward");
    if (ad->rewarded_) return Result::Fail("the reward of the full-screen ad on screen was already earned");
    // Set before the callback runs, so a callback that asks for the reward again gets the
    // already-earned failure.
    ad->rewarded_ = true;
    onReward = ad->onReward_;
  }
  // An ad shown without a callback still counts as rewarded, and the call succeeds.
  if (onReward) onReward(Reward{});
  return Result::Ok();
}

// Ends a show that has already begun: opened and impression were raised and the show was counted,
// and neither is taken back. The ad also stays marked as shown, so showing it again fails.
Result Simulator::FailShow(std::string error) {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = OnScreen(*core_);
    if (ad) core_->screen.pop_back();
  }
  if (!ad) return NothingOnScreen();
  ad->OnAdFullScreenContentFailed.Raise(AdError{kErrorInternal, std::move(error)});
  core_->SyncAppPause();
  return Result::Ok();
}

Result Simulator::Paid(int64_t value, std::string currencyCode) {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard lock(core_->mutex);
    ad = OnScreen(*core_);
  }
  if (!ad) return NothingOnScreen();
  // The value is passed on as given and the precision is fixed to Precise; the ad stays on screen.
  ad->OnAdPaid.Raise(AdValue{value, std::move(currencyCode), Precision::Precise});
  return Result::Ok();
}

// Delivers a result by hand, without asking the fill plan or counting a request. Repeating it on
// the same view acts as a refresh with a new response id.
Result Simulator::BannerLoad(std::string_view unit) {
  std::shared_ptr<BannerView> view;
  std::string why;
  {
    std::lock_guard lock(core_->mutex);
    view = LatestBanner(*core_, unit, why);
    if (view) {
      view->loaded_ = true;
      // Draws from the same counter as full-screen loads, so ids are unique across both.
      view->response_ = core_->NextResponseLocked(view->AdUnitId());
      core_->NoteResultLocked(view->AdUnitId(), {view->response_, std::nullopt});
    }
  }
  if (!view) return Result::Fail(why);
  view->OnBannerAdLoaded.Raise();
  return Result::Ok();
}

// Leaves the loaded flag and response alone, so a view that loaded earlier still reports its old
// ad after a failed refresh.
Result Simulator::BannerFail(std::string_view unit, std::string error) {
  std::shared_ptr<BannerView> view;
  std::string why;
  {
    std::lock_guard lock(core_->mutex);
    view = LatestBanner(*core_, unit, why);
    // Copied here because the text is needed again for the event, where it is moved.
    if (view) core_->NoteResultLocked(view->AdUnitId(), {std::nullopt, AdError{kErrorNoFill, error}});
  }
  if (!view) return Result::Fail(why);
  view->OnBannerAdLoadFailed.Raise(AdError{kErrorNoFill, std::move(error)});
  return Result::Ok();
}

Result Simulator::BannerClick(std::string_view unit) {
  std::shared_ptr<BannerView> view;
  std::string why;
  {
    std::lock_guard lock(core_->mutex);
    view = LatestBanner(*core_, unit, why);
  }
  if (!view) return Result::Fail(why);
  view->OnAdClicked.Raise();
  return Result::Ok();
}

// INDEX counts from 0 over visible, undestroyed views in creation order, the order in which Screen
// lists them. With A visible, B hidden and C visible, index 1 is C.
Result Simulator::ClickVisibleBanner(size_t index) {
  std::shared_ptr<BannerView> view;
  {
    std::lock_guard lock(core_->mutex);
    size_t k = 0;
    for (const auto& v : core_->banners) {
      if (!v->visible_ || v->destroyed_) continue;
      if (k++ == index) {
        view = v;
        break;
      }
    }
  }
  if (!view) return Result::Fail("no banner " + std::to_string(index) + " is on screen");
  view->OnAdClicked.Raise();
  return Result::Ok();
}

Result Simulator::BannerClose(std::string_view unit) {
  std::shared_ptr<BannerView> view;
  std::string why;
  {
    std::lock_guard lock(core_->mutex);
    view = LatestBanner(*core_, unit, why);
  }
  if (!view) return Result::Fail(why);
  // Only the event is raised; the banner view itself stays as it was.
  view->OnAdFullScreenContentClosed.Raise();
  return Result::Ok();
}

// Sets the answer for later, not the current status, which Consent keeps reporting unchanged. When
// the form argument is left out, a form is on offer for Required and for no other status.
void Simulator::SetConsent(ConsentStatus status, std::optional<bool> formAvailable) {
  std::lock_guard lock(core_->mutex);
  core_->answerStatus = status;
  core_->answerForm = formAvailable.value_or(status == ConsentStatus::Required);
}

void Simulator::SetConsentError(std::string error) {
  std::lock_guard lock(core_->mutex);
  // There is one slot, so a second call before it is used replaces the text.
  core_->nextConsentError = std::move(error);
}

void Simulator::SetFormError(std::string error) {
  std::lock_guard lock(core_->mutex);
  core_->nextFormError = std::move(error);
}

// Closes the form with the user's choice. The new status is in place before the callback runs, so
// a callback that asks for it gets the choice just made.
Result Simulator::Dismiss(ConsentStatus status) {
  std::function<void(std::optional<FormError>)> onDismissed;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->formOnScreen) return Result::Fail("no consent form is on screen");
    core_->formOnScreen.reset();
    onDismissed = std::move(core_->onFormDismissed);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    core_->onFormDismissed = nullptr;
    // The user's choice also answers later updates.
    core_->consentStatus = status;
    core_->answerStatus = status;
  }
  if (onDismissed) onDismissed(std::nullopt);
  return Result::Ok();
}

// Searches from the newest view back, with the core's mutex held by the caller. A destroyed newest
// view ends the search with a reason in WHY, even if an older view of the unit is still alive, so
// steering never lands on a view the game has replaced.
std::shared_ptr<BannerView> Simulator::LatestBanner(detail::Core& core, std::string_view unit, std::string& why) {
  for (auto view = core.banners.rbegin(); view != core.banners.rend(); ++view) {
    if ((*view)->AdUnitId() != unit) continue;
    if ((*view)->destroyed_) {
      why = "the latest banner view of " + std::string(unit) + " was destroyed";
      return nullptr;
    }
    return *view;
  }
  why = "no banner view of " + std::string(unit);
  return nullptr;
}

// --- expectations ---

void Simulator::Mark() {
  // Unit records, app-open orientations, the last consent request and the fact that initialisation
  // was asked for all outlive a mark.
  std::lock_guard lock(core_->mutex);
  core_->requests.clear();
  core_->shown.clear();
  core_->destroyed.clear();
  core_->forms = 0;
  core_->consentUpdates = 0;
  core_->initializations = 0;
  core_->formLoads = 0;
  core_->requestOrder.clear();
}

int Simulator::Requests(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  return CountOf(core_->requests, unit);
}

FullScreenFormat Simulator::Showing() const {
  std::lock_guard lock(core_->mutex);
  auto ad = OnScreen(*core_);
  return ad ? ad->format_ : FullScreenFormat::None;
}

int Simulator::Shown(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  return CountOf(core_->shown, unit);
}

// The newest view of this unit and size decides. A destroyed one gives the same default status as
// none at all, so a caller cannot tell the two apart here.
BannerStatus Simulator::Banner(std::string_view unit, AdSize::Kind size) const {
  std::lock_guard lock(core_->mutex);
  for (auto view = core_->banners.rbegin(); view != core_->banners.rend(); ++view) {
    const BannerView& v = **view;
    if (v.AdUnitId() != unit || v.Size().kind != size) continue;
    if (v.destroyed_) return {};
    return {v.visible_ ? BannerState::Visible : BannerState::Hidden, v.position_, v.loaded_, v.extras_};
  }
  return {};
}

// Matching the position as well reaches views that Banner passes over. With an older view at the
// top and a newer one of the same unit and size at the bottom, Banner reports the bottom one and
// this finds either.
BannerStatus Simulator::BannerAt(std::string_view unit, AdSize::Kind size, AdPosition position) const {
  std::lock_guard lock(core_->mutex);
  for (auto view = core_->banners.rbegin(); view != core_->banners.rend(); ++view) {
    const BannerView& v = **view;
    if (v.AdUnitId() != unit || v.Size().kind != size || v.position_ != position) continue;
    if (v.destroyed_) return {};
    return {v.visible_ ? BannerState::Visible : BannerState::Hidden, v.position_, v.loaded_, v.extras_};
  }
  return {};
}

int Simulator::Destroyed(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  return CountOf(core_->destroyed, unit);
}

// Reports just the top full-screen ad, even when others lie under it, but every visible banner.
// One lock covers both, so they describe the same moment.
ScreenStatus Simulator::Screen() const {
  ScreenStatus status;
  std::lock_guard lock(core_->mutex);
  if (auto ad = OnScreen(*core_))
    status.fullScreen = FullScreenStatus{ad->format_, ad->AdUnitId(), ad->response_.responseId,
                                         GivesReward(ad->format_), ad->rewarded_};
  for (const auto& view : core_->banners) {
    if (view->visible_ && !view->destroyed_)
      status.banners.push_back({view->AdUnitId(), view->Size(), view->position_, view->loaded_});
  }
  return status;
}

int Simulator::Forms() const {
  std::lock_guard lock(core_->mutex);
  return core_->forms;
}

// True from the first request on, even while its completion is still waiting for the init latency.
bool Simulator::Initialized() const {
  std::lock_guard lock(core_->mutex);
  return core_->initAsked;
}

size_t Simulator::InFlight() const { return core_->InFlight(); }

std::optional<ConsentRequestParameters> Simulator::LastConsentRequest() const {
  std::lock_guard lock(core_->mutex);
  return core_->lastConsentRequest;
}

int Simulator::ConsentUpdates() const {
  std::lock_guard lock(core_->mutex);
  return core_->consentUpdates;
}

int Simulator::Initializations() const {
  std::lock_guard lock(core_->mutex);
  return core_->initializations;
}

int Simulator::FormLoads() const {
  std::lock_guard lock(core_->mutex);
  return core_->formLoads;
}

// Gives the orientation of the latest app-open load request for the unit, or nothing if there was
// none.
std::optional<ScreenOrientation> Simulator::AppOpenOrientation(std::string_view unit) const {
  std::lock_guard lock(core_->mutex);
  auto found = core_->appOpenOrientation.find(unit);
  if (found == core_->appOpenOrientation.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> Simulator::RequestOrder() const {
  std::lock_guard lock(core_->mutex);
  return core_->requestOrder;
}

// Adds to the order only. Requests and the unit records do not count it, so another network's
// loads can be lined up with these without changing the totals.
void Simulator::NoteRequest(std::string id) {
  std::lock_guard lock(core_->mutex);
  core_->requestOrder.push_back(std::move(id));
}

}  // namespace adnet
