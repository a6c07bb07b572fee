// Inside the simulated secondary network: the state its entry points share, its clock and its
// worker thread. Not for game code; use advertisement.h.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnet2/advertisement.h"
#include "platform/adnet2/simulator.h"
#include "platform/simsdk/scheduler.h"

namespace adnet2::detail {

class Core {
 public:
  explicit Core(Hooks hooks);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  static std::shared_ptr<Core> Current();
  static void Install(const std::shared_ptr<Core>& core);
  static void Uninstall(const Core* core);
  // Notes in the developer log that WHAT went nowhere because no simulator runs.
  static void NotRunning(const std::string& what);

  void Start();
  // Joins the worker and drops every answer not yet delivered; idempotent.
  void Stop();
  void Tick(double realSeconds);
  void WaitIdle();
  void PostToMain(std::function<void()> work);
  // Tells the application to pause or resume when what is on screen says so; main thread.
  void SyncAppPause();
  void NoteLoad(const std::string& placement) const;
  // Answers scheduled, queued for the main thread or the worker, or running there.
  size_t InFlight();

  // --- with `mutex` held ---
  // Counts the load of PLACEMENT; true when it is to load.
  bool DecideLoadLocked(const std::string& placement);
  // COMPLETION becomes due at the first tick whose clock has reached DUE.
  void ScheduleLocked(double due, std::function<void()> completion);

  std::mutex mutex;
  bool stopped = false;
  double now = 0;

  double latency = 0;
  Delivery delivery = Delivery::Main;
  bool fillEveryPlacement = true;
  std::map<std::string, bool, std::less<>> fillByPlacement;
  bool nextInitOk = true;
  std::string nextInitMessage;

  std::optional<InitRecord> init;
  bool initialized = false;
  std::map<std::string, bool, std::less<>> loaded;  // full-screen placements ready to show

  struct OnScreen {
    std::string placement;
    std::weak_ptr<ShowListener> listener;
  };
  std::optional<OnScreen> screen;
  bool appPaused = false;

  bool bannerLoaded = false;
  bool bannerShown = false;  // shown at least once since its last destruction
  bool bannerVisible = false;
  std::string bannerPlacement;
  BannerPosition bannerPosition = BannerPosition::BottomCenter;
  Advertisement::Banner::Options bannerOptions;

  // Since the start; never reset by a mark (fill and ready are filled in when read).
  std::map<std::string, PlacementRecord, std::less<>> placements;
  void NoteAnswerLocked(const std::string& placement, std::optional<std::string> error);

  // Since the last mark.
  std::map<std::string, int, std::less<>> loads;
  std::map<std::string, int, std::less<>> shows;

 private:
  const Hooks hooks_;
  simsdk::Scheduler scheduler_;
};

}  // namespace adnet2::detail
