/*
 * Hands the reward callback to the first rewarded format that is ready and asks for a load of
 * those found not ready.
 */
#include "game/ads/mediation/MediationHandler.h"

#include <utility>

void MediationHandler::showRewardedVideoAd(RewardUserDelegate _delegate) {
  if (IsRewardedInterstitialAdReady()) {
    ShowRewardedInterstitialAd(std::move(_delegate));
  } else if (IsRewardedAdReady()) {
    ShowRewardedVideo(std::move(_delegate));
    LoadRewardedInterstitial();
  } else {
    LoadRewardedInterstitial();
    LoadRewardedVideo();
  }
}
