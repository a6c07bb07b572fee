// The simulated mobile ad network and consent SDK: its clock, its worker thread, and the
// controls that tests and the automation console steer it with.
//
// One Simulator runs at a time; while it lives, the SDK's static entry points (MobileAds,
// the ads' Load, BannerView::Create, ConsentInformation, ConsentForm) talk to it. It never
// reads the wall clock: the engine calls Tick once per frame with its real-time clock.
//
// Threads: completions of initialisation, loads, consent updates and form loads become due in
// Tick and then run on the simulator's worker thread, or, with Delivery::Main, are posted
// through Hooks::postToMain. Everything else (the steering below, shows, the user's events)
// runs on the main thread.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adnet/banner_view.h"
#include "platform/adnet/consent.h"
#include "platform/adnet/fullscreen_ad.h"
#include "platform/adnet/mobile_ads.h"
#include "platform/adnet/types.h"

namespace adnet {

struct Hooks {
  // Queues work for the main thread at the start of the next frame; callable from any thread.
  // Left empty, such work runs at the start of the next Tick.
  std::function<void(std::function<void()>)> postToMain;
  // The application goes to the background (true) or comes back (false), on the main thread.
  std::function<void(bool paused)> setAppPaused;
};

enum class Delivery { Main, Worker };

enum class BannerState { None, Visible, Hidden };

struct BannerStatus {
  BannerState state = BannerState::None;
  AdPosition position = AdPosition::Top;
  bool loaded = false;
  std::map<std::string, std::string> extras;  // of its last load request
};

// The full-screen ad on top of the screen.
struct FullScreenStatus {
  FullScreenFormat format = FullScreenFormat::None;
  std::string unit;
  std::string responseId;  // tells apart two ads of the same unit shown one after the other
  bool rewarded = false;   // its format gives a reward
  bool rewardEarned = false;
};

// A banner view on screen.
struct VisibleBanner {
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Top;
  bool loaded = false;
};

// What the network has on screen at one moment.
struct ScreenStatus {
  std::optional<FullScreenStatus> fullScreen;  // none when no full-screen ad is on screen
  std::vector<VisibleBanner> banners;          // in creation order, so later views lie on top
};

// A load's result as it reached the game: filled, failed with an error, or neither.
struct LoadResult {
  enum class Kind { Filled, Failed, Empty };
  Kind kind = Kind::Filled;
  std::string error;  // of a failed load
  double time = 0;    // the simulator's real-time clock when it arrived
};

// One ad unit since the network started (a mark does not reset these).
struct UnitRecord {
  int requests = 0;
  int fills = 0;
  int failures = 0;
  int shows = 0;  // full-screen shows, and banner views made visible
  std::optional<LoadResult> last;
};

// Outcome of a steering command; a failure says why.
struct Result {
  bool ok = true;
  std::string message;

  explicit operator bool() const { return ok; }
  static Result Ok() { return {}; }
  static Result Fail(std::string why) { return {false, std::move(why)}; }
};

class Simulator {
 public:
  // The file in the data folder that LoadFillPlan reads for manual play.
  static constexpr std::string_view kFillPlanFile = "adnet_fill.json";

  // Throws std::logic_error when another Simulator is alive.
  explicit Simulator(Hooks hooks = {});
  // Joins the worker; completions not yet delivered are dropped.
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // The live simulator, or nullptr.
  static Simulator* Current();

  // --- driven by the engine, main thread ---
  // Once per frame with the real-time clock in seconds (virtual when headless).
  void Tick(double realSeconds);
  // Blocks until the worker has run everything handed to it so far; headless runs call it
  // after Tick so that what a frame delivers does not depend on thread timing.
  void WaitIdle();

  // --- steering: one call per `adnet` console word ---
  // init-latency S: initialisation completes S seconds after it was first asked for.
  void SetInitLatency(double seconds);
  // adapters A ...: the adapter status map reported at initialisation (see ParseAdapter).
  void SetAdapters(std::vector<AdapterStatus> adapters);
  // fill UNIT|* on|off ["ERROR"]: later loads of UNIT (of every unit for "*", which also
  // drops earlier per-unit settings) fill, or fail with ERROR ("No fill." when absent).
  void SetFill(std::string_view unit, bool on, std::optional<std::string> error = std::nullopt);
  // fill UNIT null: later loads of UNIT complete with neither an ad nor an error.
  void SetFillNull(std::string_view unit);
  // Drops UNIT's own fill setting: its later loads follow the setting of every unit.
  void ClearFill(std::string_view unit);
  // UNIT's own fill setting as the `adnet fill` words spell it ("off \"No fill.\"", "on",
  // "null"), or nothing when it follows the setting of every unit.
  std::optional<std::string> UnitFill(std::string_view unit) const;
  // latency S: loads complete S seconds after the request (0: on the next Tick).
  void SetLatency(double seconds);
  // thread main|worker: where completions run from now on.
  void SetThread(Delivery delivery);
  // impression / click / close / reward / fail-show / paid, on the full-screen ad now on screen.
  Result Impression();
  Result Click();
  Result Close();
  Result EarnReward();
  Result FailShow(std::string error);
  Result Paid(int64_t value, std::string currencyCode);
  // banner-load / banner-fail / banner-click / banner-close, on the latest banner view of UNIT.
  Result BannerLoad(std::string_view unit);
  Result BannerFail(std::string_view unit, std::string error);
  Result BannerClick(std::string_view unit);
  Result BannerClose(std::string_view unit);
  // The user taps banner INDEX of Screen().banners (the view itself, not the latest of its unit).
  Result ClickVisibleBanner(size_t index);
  // consent STATUS [form on|off]: the answer to later consent updates; without FORM, a form
  // is available exactly when STATUS is Required.
  void SetConsent(ConsentStatus status, std::optional<bool> formAvailable = std::nullopt);
  // consent-error / form-error: the next update / form load fails with ERROR.
  void SetConsentError(std::string error);
  void SetFormError(std::string error);
  // dismiss STATUS: the user dismisses the form on screen; the status becomes STATUS.
  Result Dismiss(ConsentStatus status);

  // --- expectations ---
  // Starts the "since the last mark" counts again (the console's log.mark).
  void Mark();
  // Loads of UNIT ("*": of every unit) requested since the mark, banner loads included.
  int Requests(std::string_view unit) const;
  FullScreenFormat Showing() const;
  int Shown(std::string_view unit) const;
  // The latest banner view of UNIT with that size (None once destroyed or when there is none).
  BannerStatus Banner(std::string_view unit, AdSize::Kind size) const;
  int Destroyed(std::string_view unit) const;
  // The full-screen ad on top and the visible banner views, read at one moment.
  ScreenStatus Screen() const;
  int Forms() const;
  // Whether the network was asked to initialise.
  bool Initialized() const;
  // Loads, initialisation and callbacks not yet delivered (the console's `settle` waits for 0).
  size_t InFlight() const;
  // The parameters of the latest consent update, if any.
  std::optional<ConsentRequestParameters> LastConsentRequest() const;
  // Consent updates, initialisation calls and consent-form loads asked for since the mark.
  int ConsentUpdates() const;
  int Initializations() const;
  int FormLoads() const;
  // The orientation the latest app-open load of UNIT asked for, if one was asked.
  std::optional<ScreenOrientation> AppOpenOrientation(std::string_view unit) const;
  // The latest banner view of UNIT with that size and position.
  BannerStatus BannerAt(std::string_view unit, AdSize::Kind size, AdPosition position) const;
  // Load requests since the mark, in order: this network's unit ids and whatever other
  // networks noted through NoteRequest.
  std::vector<std::string> RequestOrder() const;
  // Another network's load request, for RequestOrder (any thread).
  void NoteRequest(std::string id);

  // Every unit that was asked for, with its counts and last result since the start.
  std::map<std::string, UnitRecord, std::less<>> Units() const;
  // The consent status the consent SDK holds now.
  ConsentStatus Consent() const;

  // Reads a fill plan (format in README.md). A missing file leaves the defaults and is no
  // failure; a malformed one changes nothing.
  Result LoadFillPlan(const std::filesystem::path& file);

 private:
  // The latest banner view of UNIT, or nullptr and why; with the core's mutex held.
  static std::shared_ptr<BannerView> LatestBanner(detail::Core& core, std::string_view unit, std::string& why);

  std::shared_ptr<detail::Core> core_;
};

}  // namespace adnet
