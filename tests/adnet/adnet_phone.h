// A stand-in for the engine around the simulated ad SDK: it owns the simulator, runs frames,
// and records what the SDK asks of the application.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnet/adnet.h"

namespace adnet_test {

class Phone {
 public:
  Phone()
      : sim(adnet::Hooks{[this](std::function<void()> work) {
                           std::lock_guard lock(mutex_);
                           posted_.push_back(std::move(work));
                         },
                         [this](bool paused) {
                           pauses.push_back(paused);
                           if (trace) trace->push_back(paused ? "paused" : "resumed");
                         }}) {}

  // One frame: the work posted to the main thread, then the SDK's tick, then (as a headless
  // run does) waiting for what the tick handed to the worker.
  void Frame(double seconds = 0.02) {
    ++frame;
    RunPosted();
    clock += seconds;
    sim.Tick(clock);
    sim.WaitIdle();
  }
  void Frames(int n, double seconds = 0.02) {
    for (int i = 0; i < n; ++i) Frame(seconds);
  }
  void RunPosted() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(posted_);
    }
    for (auto& w : work) w();
  }

  const std::thread::id mainThread = std::this_thread::get_id();
  double clock = 0;
  int frame = 0;
  std::vector<bool> pauses;  // setAppPaused calls, in order
  std::vector<std::string>* trace = nullptr;  // where they are also written as words, if set

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;

 public:
  adnet::Simulator sim;  // last, so its worker has stopped before the members above go
};

// What a load completion saw.
struct Arrival {
  bool arrived = false;
  int frame = -1;
  bool onMainThread = false;
  std::string error;  // empty when the ad filled
  int errorCode = -1;
};

// Loads a full-screen ad of FORMAT; the ad and its arrival land in the out-parameters.
inline void LoadFullScreen(Phone& phone, adnet::FullScreenFormat format, const std::string& unit,
                           std::shared_ptr<adnet::FullScreenAd>& ad, Arrival& arrival) {
  auto record = [&phone, &ad, &arrival](std::shared_ptr<adnet::FullScreenAd> loaded,
                                        std::optional<adnet::AdError> error) {
    arrival.arrived = true;
    arrival.frame = phone.frame;
    arrival.onMainThread = std::this_thread::get_id() == phone.mainThread;
    if (error) {
      arrival.error = error->GetMessage();
      arrival.errorCode = error->GetCode();
    }
    ad = std::move(loaded);
  };
  adnet::AdRequest request;
  switch (format) {
    case adnet::FullScreenFormat::Interstitial:
      adnet::InterstitialAd::Load(unit, request, record);
      break;
    case adnet::FullScreenFormat::Rewarded:
      adnet::RewardedAd::Load(unit, request, record);
      break;
    case adnet::FullScreenFormat::RewardedInterstitial:
      adnet::RewardedInterstitialAd::Load(unit, request, record);
      break;
    case adnet::FullScreenFormat::AppOpen:
      adnet::AppOpenAd::Load(unit, adnet::ScreenOrientation::Landscape, request, record);
      break;
    case adnet::FullScreenFormat::None:
      break;
  }
}

// Shows AD with the Show of its own format; REWARDS counts the rewards earned.
inline void Show(const std::shared_ptr<adnet::FullScreenAd>& ad, int* rewards = nullptr) {
  auto onReward = [rewards](const adnet::Reward&) {
    if (rewards) ++*rewards;
  };
  switch (ad->Format()) {
    case adnet::FullScreenFormat::Interstitial:
      std::static_pointer_cast<adnet::InterstitialAd>(ad)->Show();
      break;
    case adnet::FullScreenFormat::Rewarded:
      std::static_pointer_cast<adnet::RewardedAd>(ad)->Show(onReward);
      break;
    case adnet::FullScreenFormat::RewardedInterstitial:
      std::static_pointer_cast<adnet::RewardedInterstitialAd>(ad)->Show(onReward);
      break;
    case adnet::FullScreenFormat::AppOpen:
      std::static_pointer_cast<adnet::AppOpenAd>(ad)->Show();
      break;
    case adnet::FullScreenFormat::None:
      break;
  }
}

// Records an ad's events as words, in order.
inline void Record(adnet::FullScreenAd& ad, std::vector<std::string>& events) {
  ad.OnAdFullScreenContentOpened += [&events] { events.push_back("opened"); };
  ad.OnAdImpressionRecorded += [&events] { events.push_back("impression"); };
  ad.OnAdClicked += [&events] { events.push_back("clicked"); };
  ad.OnAdFullScreenContentClosed += [&events] { events.push_back("closed"); };
  ad.OnAdFullScreenContentFailed += [&events](const adnet::AdError& e) { events.push_back("failed:" + e.message); };
  ad.OnAdPaid += [&events](const adnet::AdValue& v) {
    events.push_back("paid:" + std::to_string(v.value) + " " + v.currencyCode);
  };
}

}  // namespace adnet_test
