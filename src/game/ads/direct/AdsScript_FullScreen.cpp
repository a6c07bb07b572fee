// The direct ad controller's rewarded video (rewards go to the main menu), rewarded
// interstitial and app-open ad, with the event lines of the last two.
#include "game/ads/direct/AdsScript.h"

#include "game/menus/MianMenu.h"
#include "platform/engine/log.h"

using engine::Log;

namespace {

// The first argument is a plain prefix, not a printf format: "App open ad" with the currency USD
// becomes "App open ad paid", the value, then "USD." The value is printed unscaled.
std::string PaidLine(const char* format, const adnet::AdValue& value) {
  return std::string(format) + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}

}  // namespace

// Shows a loaded ad, or requests one and returns. An ad requested this way does not pop up when it
// arrives; the player has to ask again.
void AdsScript::ShowRewardedVideo(int num) {
  // Stored before the checks, so even a call that shows nothing changes which reward the next
  // earned one grants.
  RewardNumer = num;
  if (!EnableADs || FullScreenAdOnScreen()) return;
  if (!rewardedAd || !rewardedAd->CanShowAd()) {
    RequestRewardedVideo();
    return;
  }
  // Has to come before Show, so that the note is already made when the ad covers the game.
  NoteOwnFullScreenAd();
  rewardedAd->Show(OnMainThread([this](const adnet::Reward&) { OnRewardEarned(); }));
}

void AdsScript::OnRewardEarned() {
  Log::Info("Rewarded Granted");
  // RewardNumer is read now, so a later ShowRewardedVideo changes what this reward grants.
  if (MianMenu* menu = MianMenu::ins) {
    // With 2 the menu unlocks the flag, with 1 the wheels, and with 0 it gets 500 through
    // UpdtaeCoinsTex. Another number, or no main menu, grants nothing, yet the next video is still
    // requested below.
    if (RewardNumer == 2) menu->Unlock_Video_Flag();
    else if (RewardNumer == 1) menu->Unlock_Video_Wheels();
    else if (RewardNumer == 0) menu->UpdtaeCoinsTex(500);
  }
  RequestRewardedVideo();
}

// Follows the same steps as ShowRewardedVideo, but RewardNumer plays no part: earning the reward
// just requests the next ad.
void AdsScript::ShowRewardedInterstitial() {
  if (!EnableADs || FullScreenAdOnScreen()) return;
  if (!_rewardedInterstitialAd || !_rewardedInterstitialAd->CanShowAd()) {
    RequestRewardedInterstitial();
    return;
  }
  NoteOwnFullScreenAd();
  _rewardedInterstitialAd->Show(OnMainThread([this](const adnet::Reward&) { RequestRewardedInterstitial(); }));
}

void AdsScript::ShowAppOpenAd() {
  if (!EnableADs || FullScreenAdOnScreen()) return;
  // A loaded ad also has an age limit. Once the clock reaches _expireTime it counts as not ready,
  // and the code below requests a fresh one instead of showing it.
  if (_appOpenAd && _appOpenAd->CanShowAd() && engine().app.Now() < _expireTime) {
    Log::Info("Showing app open ad.");
    NoteOwnFullScreenAd();
    _appOpenAd->Show();
    return;
  }
  Log::Error("App open ad is not ready yet.");
  RequestAppOpen();
}

// Handlers are added with +=, so call this once for each ad object; a second call would log each
// event twice.
void AdsScript::AttachRewardedInterstitialHandlers(adnet::RewardedInterstitialAd& ad) {
  ad.OnAdPaid += OnMainThread([](const adnet::AdValue& value) { Log::Info(PaidLine("Rewarded interstitial ad", value)); });
  ad.OnAdImpressionRecorded += OnMainThread([] { Log::Info("Rewarded interstitial ad recorded an impression."); });
  ad.OnAdClicked += OnMainThread([] { Log::Info("Rewarded interstitial ad was clicked."); });
  ad.OnAdFullScreenContentOpened +=
      OnMainThread([] { Log::Info("Rewarded interstitial ad full screen content opened."); });
  ad.OnAdFullScreenContentClosed +=
      OnMainThread([] { Log::Info("Rewarded interstitial ad full screen content closed."); });
  ad.OnAdFullScreenContentFailed += OnMainThread([](const adnet::AdError& error) {
    Log::Error("Rewarded interstitial ad failed to open full screen content with error : " + error.GetMessage());
  });
}

void AdsScript::AttachAppOpenHandlers(adnet::AppOpenAd& ad) {
  ad.OnAdPaid += OnMainThread([](const adnet::AdValue& value) { Log::Info(PaidLine("App open ad", value)); });
  ad.OnAdImpressionRecorded += OnMainThread([] { Log::Info("App open ad recorded an impression."); });
  ad.OnAdClicked += OnMainThread([] { Log::Info("App open ad was clicked."); });
  ad.OnAdFullScreenContentOpened += OnMainThread([] { Log::Info("App open ad full screen content opened."); });
  // Closing the ad is what requests the next one, so a replacement can load while the player is
  // back in the game. The handler captures this, hence the OnMainThread wrapper matters beyond
  // logging.
  ad.OnAdFullScreenContentClosed += OnMainThread([this] {
    Log::Info("App open ad full screen content closed.");
    RequestAppOpen();
  });
  ad.OnAdFullScreenContentFailed += OnMainThread([](const adnet::AdError& error) {
    Log::Error("App open ad failed to open full screen content with error : " + error.GetMessage());
  });
}
