// The direct ad controller's interstitials from two networks, the level hooks, and its use of
// the secondary ad network (initialisation, placements, banner, listener callbacks).
#include "game/ads/direct/AdsScript.h"

#include "platform/engine/log.h"

using engine::Log;

// --- readiness and shows of the mobile network's two interstitial units ---

bool AdsScript::HighEcpmInterstitialReady() const { return HighEcpm_Interstitial && HighEcpm_Interstitial->CanShowAd(); }

// Tests the pointer first, so a unit that was never requested simply reads as not ready.
bool AdsScript::InterstitialReady() const { return Interstitial && Interstitial->CanShowAd(); }

// The caller must have checked HighEcpmInterstitialReady, because the pointer is used here without
// a test. The next ad is requested straight after Show, not when the ad closes.
void AdsScript::ShowHighEcpmInterstitial() {
  NoteOwnFullScreenAd();
  HighEcpm_Interstitial->Show();
  RequestHighEcpmInterstitial();
}

// Same contract as ShowHighEcpmInterstitial, with InterstitialReady as the check to make first.
void AdsScript::ShowNetworkInterstitial() {
  NoteOwnFullScreenAd();
  Interstitial->Show();
  RequestInterstitial();
}

// --- the two orders ---

void AdsScript::InterstitialFallback() {
  // EnableADs covers the mobile network's two units; the secondary network's load below is outside
  // the check and goes out either way.
  if (EnableADs) {
    RequestHighEcpmInterstitial();
    RequestInterstitial();
  }
  LoadAd_OrvoInterstitial();
}

// At most one ad is shown for each call, the first that is ready in the order secondary, high
// eCPM, ordinary. If the secondary is not loaded but both others are, only the high eCPM one is
// shown. With none ready, all permitted loads start and the player sees no ad this time.
void AdsScript::SecondaryFirst() {
  if (FullScreenAdOnScreen()) return;
  if (Orvo_Inter_Loaded) {
    ShowAd_Orvo_Inter();
    LoadAd_OrvoInterstitial();
  } else if (EnableADs && HighEcpmInterstitialReady()) {
    ShowHighEcpmInterstitial();
  } else if (EnableADs && InterstitialReady()) {
    ShowNetworkInterstitial();
  } else {
    InterstitialFallback();
  }
}

// The same chain with the secondary network moved to last place. It is still reached when
// EnableADs is off, since that flag rules out just the first two branches.
void AdsScript::NetworkFirst() {
  if (FullScreenAdOnScreen()) return;
  if (EnableADs && HighEcpmInterstitialReady()) {
    ShowHighEcpmInterstitial();
  } else if (EnableADs && InterstitialReady()) {
    ShowNetworkInterstitial();
  } else if (Orvo_Inter_Loaded) {
    ShowAd_Orvo_Inter();
    LoadAd_OrvoInterstitial();
  } else {
    InterstitialFallback();
  }
}

// --- hooks ---

void AdsScript::LevelComplete() { OrvoFirst ? SecondaryFirst() : NetworkFirst(); }

// OrvoFirst chooses which network is tried first, not which one is used: both orders fall through
// to the other network.
void AdsScript::LevelFail() { OrvoFirst ? SecondaryFirst() : NetworkFirst(); }

// Draws afresh for each pause and ignores OrvoFirst; a draw of 1 tries the mobile network first,
// anything else the secondary one.
void AdsScript::LevelPause() { engine().random.Range(0, 2) == 1 ? NetworkFirst() : SecondaryFirst(); }

void AdsScript::LevelPlay() { SecondaryFirst(); }

// Stricter than the level hooks: here EnableADs stops the secondary network too, and with
// OrvoFirst off that network is neither shown nor loaded.
void AdsScript::ShowInterstitial() {
  if (!EnableADs || FullScreenAdOnScreen()) return;
  if (OrvoFirst) {
    if (Orvo_Inter_Loaded) {
      ShowAd_Orvo_Inter();
      LoadAd_OrvoInterstitial();
    } else if (HighEcpmInterstitialReady()) {
      ShowHighEcpmInterstitial();
    } else if (InterstitialReady()) {
      ShowNetworkInterstitial();
    } else {
      RequestInterstitial();
      RequestHighEcpmInterstitial();
      LoadAd_OrvoInterstitial();
    }
    return;
  }
  if (HighEcpmInterstitialReady()) {
    ShowHighEcpmInterstitial();
  } else if (InterstitialReady()) {
    ShowNetworkInterstitial();
  } else {
    RequestInterstitial();
    RequestHighEcpmInterstitial();
  }
}

// --- the secondary network ---

void AdsScript::InitializeAds() { adnet2::Advertisement::Initialize(OrvoId, isTest, orvoListener_); }

void AdsScript::LoadAd_OrvoInterstitial() { adnet2::Advertisement::Load(_adUnitId, orvoListener_); }

// Leaves NoteOwnFullScreenAd to OnShowStart, which runs when the network reports the start of the
// show.
void AdsScript::ShowAd_Orvo_Inter() { adnet2::Advertisement::Show(_adUnitId, orvoListener_); }

void AdsScript::LoadAd_OrvoRewardedAds() {
  Log::Info("Loading Ad: " + _adUnitId_RewardedAds);
  adnet2::Advertisement::Load(_adUnitId_RewardedAds, orvoListener_);
}

void AdsScript::ShowAd_RewardedAds() { adnet2::Advertisement::Show(_adUnitId_RewardedAds, orvoListener_); }

// The callbacks are empty, so a banner's load result is not recorded anywhere, unlike placements
// loaded with orvoListener_.
void AdsScript::LoadAd_OrvoBanner() {
  adnet2::Advertisement::Banner::Load(_adUnitId_Banner, {[] {}, [](const std::string&) {}});
}

void AdsScript::ShowBannerAd() { adnet2::Advertisement::Banner::Show(_adUnitId_Banner, {[] {}, [] {}, [] {}}); }

void AdsScript::HideBannerAd() { adnet2::Advertisement::Banner::Hide(false); }

// First loads wait for this callback, and each placement has its own Req_ flag. The flags steer
// only these first loads; the level hooks can load the interstitial regardless.
void AdsScript::OnInitializationComplete() {
  Log::Info("Orvo Ads initialization complete.");
  if (Req_Orvo_Inter) LoadAd_OrvoInterstitial();
  if (Req_Orvo_Banner) LoadAd_OrvoBanner();
  if (Req_Orvo_Reward) LoadAd_OrvoRewardedAds();
}

void AdsScript::OnInitializationFailed(adnet2::InitializationError, const std::string&) {}

// Sets the flag that SecondaryFirst, NetworkFirst and ShowInterstitial read. The load asks for
// _adUnitId while the match is on _androidAdUnitId, so the two must hold the same id for the
// interstitial to count as loaded.
void AdsScript::OnAdLoaded(const std::string& placementId) {
  if (placementId == _adUnitId_RewardedAds) Orvo_Reward_Loaded = true;
  if (placementId == _androidAdUnitId) Orvo_Inter_Loaded = true;
}

void AdsScript::OnAdFailedToLoad(const std::string&, adnet2::LoadError, const std::string&) {}

void AdsScript::OnShowFailure(const std::string&, adnet2::ShowError, const std::string&) {}

// Arrives before the placement sends the app away, so the ad manager knows the game did it.
void AdsScript::OnShowStart(const std::string&) { NoteOwnFullScreenAd(); }

void AdsScript::OnShowClick(const std::string&) {}

// Interstitials need no reload here, because the methods that choose between networks load the
// next one right after showing.
void AdsScript::OnShowComplete(const std::string& placementId, adnet2::ShowCompletionState state) {
  // Only a rewarded ad watched to the end is loaded again; nothing is granted to the player.
  if (placementId == _adUnitId_RewardedAds && state == adnet2::ShowCompletionState::Completed)
    adnet2::Advertisement::Load(_adUnitId_RewardedAds, orvoListener_);
}
