/*
 * Keeps the state that the network's entry points share behind one mutex, and turns decided
 * results into timed completions. A request, made with the mutex held, takes its outcome from the
 * fill plan at once and hands the scheduler a completion with a due time. A later Tick passes the
 * clock on, and the scheduler releases what is due to the worker or the main thread. Stopping is
 * final: the flag it sets is not cleared again, and it turns later ticks and schedules into
 * no-ops.
 */
#include "platform/adnet/core.h"

#include "platform/engine/log.h"

namespace adnet::detail {
namespace {

std::mutex gCurrentMutex;
// Weak, so this registry does not keep a core alive; once its owner lets go, Current returns null
// and callers take their not-running path.
std::weak_ptr<Core> gCurrent;

}  // namespace

Core::Core(Hooks hooks)
    : hooks_(std::move(hooks)), mainThread_(std::this_thread::get_id()), scheduler_(hooks_.postToMain) {}

Core::~Core() { Stop(); }

std::shared_ptr<Core> Core::Current() {
  std::lock_guard lock(gCurrentMutex);
  return gCurrent.lock();
}

void Core::Install(const std::shared_ptr<Core>& core) {
  std::lock_guard lock(gCurrentMutex);
  gCurrent = core;
}

void Core::Uninstall(const Core* core) {
  std::lock_guard lock(gCurrentMutex);
  // The comparison keeps a late Uninstall of one core from removing another that was installed
  // since.
  if (auto current = gCurrent.lock(); current.get() == core) gCurrent.reset();
}

void Core::NotRunning(const std::string& what) {
  engine::Log::Warning("adnet: " + what + " went nowhere: no ad network is running");
}

void Core::Start() { scheduler_.Start(); }

void Core::Stop() {
  // Dropped outside the lock: destroying them may run the game's destructors.
  std::vector<std::shared_ptr<FullScreenAd>> screenAds;
  std::vector<std::shared_ptr<BannerView>> views;
  std::shared_ptr<ConsentForm> form;
  std::function<void(std::optional<FormError>)> onDismissed;
  {
    std::lock_guard lock(mutex);
    stopped = true;
    screenAds.swap(screen);
    views.swap(banners);
    form.swap(formOnScreen);
    onDismissed.swap(onFormDismissed);
  }
  // Runs without the mutex: Stop joins the worker, and a completion running there may be waiting
  // for that same mutex.
  scheduler_.Stop();
}

void Core::Tick(double realSeconds) {
  Delivery where;
  {
    std::lock_guard lock(mutex);
    if (stopped) return;
    now = realSeconds;
    where = delivery;
  }
  scheduler_.Tick(realSeconds, where == Delivery::Main ? simsdk::RunOn::Main : simsdk::RunOn::Worker);
}

void Core::WaitIdle() { scheduler_.WaitIdle(); }

size_t Core::InFlight() { return scheduler_.InFlight(); }

void Core::PostToMain(std::function<void()> work) { scheduler_.PostToMain(std::move(work)); }

// Calls the hook only on a change. With two ads stacked, closing the top one leaves the screen
// non-empty and nothing is called; closing the second resumes the application.
void Core::SyncAppPause() {
  bool paused;
  {
    std::lock_guard lock(mutex);
    paused = !screen.empty();
    if (paused == appPaused || stopped) return;
    appPaused = paused;
  }
  if (hooks_.setAppPaused) hooks_.setAppPaused(paused);
}

ResponseInfo Core::NextResponseLocked(const std::string& unit) {
  // The counter goes up first, so the first id is "adnet-1"; marks leave it alone, so ids do not
  // repeat within a run.
  return {"adnet-" + std::to_string(++fills), unit, std::string(kMainClassName)};
}

void Core::NoteResultLocked(const std::string& unit, const Outcome& outcome) {
  UnitRecord& record = units[unit];
  LoadResult result;
  result.time = now;
  if (outcome.response) {
    ++record.fills;
  } else {
    ++record.failures;
    result.kind = outcome.error ? LoadResult::Kind::Failed : LoadResult::Kind::Empty;
    if (outcome.error) result.error = outcome.error->GetMessage();
  }
  record.last = std::move(result);
}

// A unit's own rule replaces the general one entirely. With every unit off and one unit on, that
// unit fills and the others get kErrorNoFill. Requests are counted before the rule is read, so
// failing loads count too.
Outcome Core::DecideLoadLocked(const std::string& unit) {
  ++requests[unit];
  ++units[unit].requests;
  requestOrder.push_back(unit);
  auto rule = fillByUnit.find(unit);
  const FillRule& plan = rule != fillByUnit.end() ? rule->second : fillEveryUnit;
  if (plan.null) return {};
  if (plan.fill) return {NextResponseLocked(unit), std::nullopt};
  return {std::nullopt, AdError{kErrorNoFill, plan.error}};
}

void Core::ScheduleLocked(double due, std::function<void()> completion) {
  // After Stop the completion is dropped without a call, so its requester hears nothing.
  if (stopped) return;
  scheduler_.Schedule(due, std::move(completion));
}

}  // namespace adnet::detail
