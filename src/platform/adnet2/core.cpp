/*
 * Holds the state the SDK entry points and the Simulator share, and hands delayed answers to the
 * scheduler. Tick moves the clock and lets due completions run; those completions lock the mutex
 * themselves, so the scheduler is ticked and stopped with it released. Once stopped is set,
 * nothing new is scheduled and the application gets no further pause changes.
 */
#include "platform/adnet2/core.h"

#include "platform/engine/log.h"

namespace adnet2::detail {
namespace {

std::mutex gCurrentMutex;
// Weak, so being installed does not keep a Core alive; callers of Current hold a shared pointer
// for as long as they use it.
std::weak_ptr<Core> gCurrent;

}  // namespace

// The scheduler is built from hooks_, which works because hooks_ is declared before scheduler_ in
// the class.
Core::Core(Hooks hooks) : hooks_(std::move(hooks)), scheduler_(hooks_.postToMain) {}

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
  if (auto current = gCurrent.lock(); current.get() == core) gCurrent.reset();
}

void Core::NotRunning(const std::string& what) {
  engine::Log::Warning("adnet2: " + what + " went nowhere: no secondary ad network is running");
}

void Core::Start() { scheduler_.Start(); }

void Core::Stop() {
  // Dropped outside the lock: destroying them may run the game's destructors.
  Advertisement::Banner::Options options;
  {
    std::lock_guard lock(mutex);
    stopped = true;
    std::swap(options, bannerOptions);
    screen.reset();
  }
  // Called with the mutex free: stopping joins the worker, and a completion running there may be
  // waiting for that mutex.
  scheduler_.Stop();
}

void Core::Tick(double realSeconds) {
  Delivery where;
  {
    std::lock_guard lock(mutex);
    if (stopped) return;
    // Set before the scheduler runs, so answers delivered by this tick are not recorded with the
    // previous tick's time.
    now = realSeconds;
    where = delivery;
  }
  scheduler_.Tick(realSeconds, where == Delivery::Main ? simsdk::RunOn::Main : simsdk::RunOn::Worker);
}

void Core::WaitIdle() { scheduler_.WaitIdle(); }

void Core::PostToMain(std::function<void()> work) { scheduler_.PostToMain(std::move(work)); }

void Core::SyncAppPause() {
  bool paused;
  {
    std::lock_guard lock(mutex);
    paused = screen.has_value();
    // Only a change reaches the hook, so calling this again with the same screen state is
    // harmless.
    if (paused == appPaused || stopped) return;
    appPaused = paused;
  }
  if (hooks_.setAppPaused) hooks_.setAppPaused(paused);
}

void Core::NoteLoad(const std::string& placement) const {
  if (hooks_.onLoadRequested) hooks_.onLoadRequested(placement);
}

void Core::NoteAnswerLocked(const std::string& placement, std::optional<std::string> error) {
  PlacementRecord& record = placements[placement];
  // Chooses the counter by whether there is an error, and must come before error is moved from; a
  // fill then clears lastError.
  ++(error ? record.failures : record.fills);
  record.lastError = std::move(error);
  record.lastAnswerTime = now;
}

bool Core::DecideLoadLocked(const std::string& placement) {
  ++loads[placement];
  ++placements[placement].loads;
  if (!initialized) return false;
  auto rule = fillByPlacement.find(placement);
  // A placement's own rule beats the general one: with "*" off and "a" on, "a" fills and "b" does
  // not.
  return rule != fillByPlacement.end() ? rule->second : fillEveryPlacement;
}

void Core::ScheduleLocked(double due, std::function<void()> completion) {
  if (stopped) return;
  scheduler_.Schedule(due, std::move(completion));
}

size_t Core::InFlight() { return scheduler_.InFlight(); }

}  // namespace adnet2::detail
