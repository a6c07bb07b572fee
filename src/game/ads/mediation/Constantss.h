// Class-wide switches of the ad mediation.
#pragma once
#include <string>

class Constantss {
 public:
  // The remote switch: "0" stops interstitial, rewarded-video and rewarded-interstitial loads.
  static inline std::string adsRemoteConfigStatus = "1";
  // True while an interstitial is on screen.
  static inline bool isAdPlaying = false;
  static inline bool isGamePaused = false;
  static inline bool showInterstitial = true;
};
