// The simulated secondary ad network: its clock, where its answers are delivered, and the
// controls that tests and the automation console steer it with.
//
// One Simulator runs at a time; while it lives, Advertisement's static entry points talk to it.
// It never reads the wall clock: the engine calls Tick once per frame with its real-time clock.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/adnet2/advertisement.h"

namespace adnet2 {

namespace detail {
class Core;
}

struct Hooks {
  // Queues work for the main thread at the start of the next frame; callable from any thread.
  // Left empty, such work runs at the start of the next Tick.
  std::function<void(std::function<void()>)> postToMain;
  // The application goes to the background (true) or comes back (false), on the main thread.
  std::function<void(bool paused)> setAppPaused;
  // A load of PLACEMENT was asked for (banner loads included), on the asking thread.
  std::function<void(const std::string& placement)> onLoadRequested;
};

// Where initialisation and load answers run: posted to the main thread, or on the SDK's worker.
enum class Delivery { Main, Worker };

enum class BannerState { None, Visible, Hidden };

struct InitRecord {
  std::string gameId;
  bool testMode = false;
};

// What the network has on screen at one moment.
struct ScreenStatus {
  std::optional<std::string> placement;  // the full-screen placement on screen
  bool bannerVisible = false;
  bool bannerLoaded = false;
  std::string bannerPlacement;
  BannerPosition bannerPosition = BannerPosition::BottomCenter;
};

// One placement since the network started (a mark does not reset these).
struct PlacementRecord {
  int loads = 0;
  int fills = 0;
  int failures = 0;
  int shows = 0;
  bool ready = false;                     // loaded and not shown since
  std::optional<bool> fill;               // its own fill setting; none: the setting of every placement
  std::optional<std::string> lastError;   // of the last load answer, when it failed
  std::optional<double> lastAnswerTime;   // the simulator's real-time clock at the last load answer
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
  // Throws std::logic_error when another Simulator is alive.
  explicit Simulator(Hooks hooks = {});
  // Joins the worker; answers not yet delivered are dropped.
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  static Simulator* Current();

  // --- driven by the engine, main thread ---
  void Tick(double realSeconds);
  // Blocks until the worker has run everything handed to it so far.
  void WaitIdle();

  // --- steering: one call per `adnet2` console word ---
  // init ok|fail ["MESSAGE"]: how the next initialisation ends.
  void SetInit(bool ok, std::string message = {});
  // fill PLACEMENT|* on|off: later loads of PLACEMENT (every placement for "*", which also
  // drops earlier per-placement settings) load or fail to load.
  void SetFill(std::string_view placement, bool on);
  // latency S: load answers arrive S seconds after the request (0: on the next Tick).
  void SetLatency(double seconds);
  // thread main|worker: where initialisation and load answers run from now on.
  void SetThread(Delivery delivery);
  // complete STATE: the placement on screen reports show-complete and leaves the screen.
  Result Complete(ShowCompletionState state);
  // click: the user clicks the placement on screen.
  Result Click();
  // The user taps the banner on screen: its click callback runs.
  Result BannerClick();

  // --- expectations ---
  void Mark();
  // The latest initialisation asked for, if any.
  std::optional<InitRecord> Init() const;
  int Loads(std::string_view placement) const;
  int Shows(std::string_view placement) const;
  std::optional<std::string> Showing() const;
  BannerState Banner() const;
  ScreenStatus Screen() const;
  // Every placement asked for, with its counts and last answer since the start.
  std::map<std::string, PlacementRecord, std::less<>> Placements() const;
  // Initialisations, loads and answers not yet delivered (the console's `settle` waits for 0).
  size_t InFlight() const;

 private:
  std::shared_ptr<detail::Core> core_;
};

}  // namespace adnet2
