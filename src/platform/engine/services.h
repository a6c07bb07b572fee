// The engine's small services: time, input, audio, application, random numbers, dispatcher.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/gamepad.h"
#include "platform/engine/math.h"

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // a long hitch never runs a burst of steps
  // Waits are given in float seconds: 0.1f is 0.1000000015, which fifty-odd frames of 0.02 s must still reach.
  static constexpr double kEpsilon = 1e-6;

  // Game time since start (scaled) and real time since start.
  double time() const { return time_; }
  double realtimeSinceStartup() const { return realtime_; }
  // Inside physics steps and their callbacks this is the fixed step, as the callbacks expect.
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class Engine;
  double time_ = 0;
  double realtime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  double fixedAccumulator_ = 0;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

// Keys as the desktop window reports them (SDL scancodes) to Input::KeyHeld.
namespace keys {

inline constexpr int kA = 4;
inline constexpr int kD = 7;
inline constexpr int kS = 22;
inline constexpr int kW = 26;
inline constexpr int kSpace = 44;
inline constexpr int kRight = 79;
inline constexpr int kLeft = 80;
inline constexpr int kDown = 81;
inline constexpr int kUp = 82;

// The code of a key by its name ("up", "w", "space"), or -1.
int ByName(std::string_view name);
// The names ByName knows, separated by '|'.
std::string Names();

}  // namespace keys

class Input {
 public:
  std::vector<Touch> touches;   // this frame's touches
  Vec3 acceleration{0, 0, -1};  // device tilt, in g; flat on a table by default
  bool pointerOverUI = false;
  Gamepad gamepad;              // the game controller, when one is plugged in
  // Driving keys, set by the desktop window (and by the bot through the vehicle input).
  bool KeyHeld(int key) const { return key >= 0 && key < kKeys && keys_[key]; }
  void SetKey(int key, bool down) {
    if (key >= 0 && key < kKeys) keys_[key] = down;
  }
  static constexpr int kKeys = 512;

 private:
  bool keys_[kKeys] = {};
};

struct PlayedClip {
  std::string clip;
  std::string source;  // path of the object whose audio source played it
  float volume;
};

// One-shot sounds are recorded (the console counts them) and handed to the output when there is one.
class Audio {
 public:
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float v) { masterVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  void PlayOneShot(const std::string& clip, const std::string& source, float volume);
  const std::vector<PlayedClip>& played() const { return played_; }
  std::function<void(const PlayedClip&)> output;

 private:
  float masterVolume_ = 1;
  std::vector<PlayedClip> played_;
};

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class App {
 public:
  Reachability reachability = Reachability::ViaLocalAreaNetwork;
  bool paused() const { return paused_; }
  bool quitRequested() const { return quit_; }
  void Quit() { quit_ = true; }

  // Hands URL to the desktop's opener (never through a shell) when launching is on;
  // every URL is recorded either way.
  // Only absolute http and https addresses reach the opener; the rest are logged and dropped.
  void OpenURL(const std::string& url);
  static bool IsOpenableUrl(const std::string& url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  bool launchUrls = false;

  const std::filesystem::path& dataPath() const { return dataPath_; }

  // The wall clock the game reads: the system clock moved by the console's clock.advance.
  std::chrono::system_clock::time_point Now() const { return std::chrono::system_clock::now() + clockOffset_; }
  // The offset saturates at about a century either way, so Now() never overflows.
  void AdvanceClock(double seconds) {
    constexpr double kMaxOffsetSeconds = 3.2e9;
    const double total = std::chrono::duration<double>(clockOffset_).count() + seconds;
    clockOffset_ = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(std::clamp(total, -kMaxOffsetSeconds, kMaxOffsetSeconds)));
  }

 private:
  friend class Engine;
  bool paused_ = false;
  bool quit_ = false;
  std::vector<std::string> opened_;
  std::filesystem::path dataPath_;
  std::chrono::system_clock::duration clockOffset_{0};
  static std::filesystem::path FindOpener();
  std::filesystem::path opener_ = FindOpener();
};

class Random {
 public:
  void Seed(uint32_t seed) { gen_.seed(seed); }
  // Uniform in [min, maxExclusive); MIN when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform in [min, max].
  float Range(float min, float max);

 private:
  std::mt19937 gen_{std::random_device{}()};
};

// Any thread may post work; it runs on the main thread at the start of the next frame.
class Dispatcher {
 public:
  Dispatcher() : mainThread_(std::this_thread::get_id()) {}
  void Post(std::function<void()> work);
  void RunPending();
  // Work posted and not yet run.
  size_t PendingCount() const;
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::thread::id mainThread_;
};

}  // namespace engine
