// Inside the simulated SDK: the state every entry point shares, its clock, and its worker thread.
// Not for game code; use the headers beside it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnet/banner_view.h"
#include "platform/adnet/consent.h"
#include "platform/adnet/fullscreen_ad.h"
#include "platform/adnet/mobile_ads.h"
#include "platform/adnet/simulator.h"
#include "platform/adnet/types.h"
#include "platform/simsdk/scheduler.h"

namespace adnet::detail {

struct FillRule {
  bool fill = true;
  bool null = false;  // completes with neither an ad nor an error
  std::string error;
};

// A load's result, decided when it is requested: at most one of the two is set (neither for a
// load steered to complete with nothing).
struct Outcome {
  std::optional<ResponseInfo> response;
  std::optional<AdError> error;
};

class Core {
 public:
  explicit Core(Hooks hooks);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The core of the live Simulator, if any.
  static std::shared_ptr<Core> Current();
  static void Install(const std::shared_ptr<Core>& core);
  static void Uninstall(const Core* core);
  // Notes in the developer log that WHAT went nowhere because no simulator runs.
  static void NotRunning(const std::string& what);

  void Start();
  // Joins the worker and drops every completion not yet delivered; idempotent.
  void Stop();

  void Tick(double realSeconds);
  void WaitIdle();
  // Completions scheduled, queued for the worker or running there, or waiting for the main thread.
  size_t InFlight();
  // Main-thread work for the start of the next frame; any thread.
  void PostToMain(std::function<void()> work);
  // Tells the application to pause or resume when what is on screen says so; main thread.
  void SyncAppPause();
  bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }

  // --- with `mutex` held ---
  // Counts the request of UNIT and applies the fill plan to it.
  Outcome DecideLoadLocked(const std::string& unit);
  ResponseInfo NextResponseLocked(const std::string& unit);
  // COMPLETION becomes due at the first tick whose clock has reached DUE; never earlier
  // than the next tick, since only ticks release completions.
  void ScheduleLocked(double due, std::function<void()> completion);

  // Guards every field below and the SDK-side fields of ads, banner views and forms.
  std::mutex mutex;
  bool stopped = false;

  double now = 0;  // real time of the latest tick

  double initLatency = 0;
  double latency = 0;
  Delivery delivery = Delivery::Worker;
  std::vector<AdapterStatus> adapters{{std::string(kMainClassName), AdapterState::Ready, ""}};
  FillRule fillEveryUnit;
  std::map<std::string, FillRule, std::less<>> fillByUnit;
  uint64_t fills = 0;

  bool initAsked = false;
  double initDue = 0;

  std::vector<std::shared_ptr<FullScreenAd>> screen;  // the last one is on top
  bool appPaused = false;
  std::vector<std::shared_ptr<BannerView>> banners;  // in creation order, kept until shutdown

  ConsentStatus answerStatus = ConsentStatus::NotRequired;
  bool answerForm = false;
  std::optional<std::string> nextConsentError;
  std::optional<std::string> nextFormError;
  ConsentStatus consentStatus = ConsentStatus::Unknown;
  bool formAvailable = false;
  std::optional<ConsentRequestParameters> lastConsentRequest;
  std::shared_ptr<ConsentForm> formOnScreen;
  std::function<void(std::optional<FormError>)> onFormDismissed;

  // Since the last mark.
  std::map<std::string, int, std::less<>> requests;
  std::map<std::string, int, std::less<>> shown;
  std::map<std::string, int, std::less<>> destroyed;
  int forms = 0;
  int consentUpdates = 0;
  int initializations = 0;
  int formLoads = 0;
  std::vector<std::string> requestOrder;  // loads of this and other networks, in order

  std::map<std::string, ScreenOrientation, std::less<>> appOpenOrientation;

  // Since the start; never reset by a mark.
  std::map<std::string, UnitRecord, std::less<>> units;
  // A load result for UNIT reached the game.
  void NoteResultLocked(const std::string& unit, const Outcome& outcome);  // of the latest load per unit

 private:
  const Hooks hooks_;
  const std::thread::id mainThread_;
  simsdk::Scheduler scheduler_;
};

}  // namespace adnet::detail
