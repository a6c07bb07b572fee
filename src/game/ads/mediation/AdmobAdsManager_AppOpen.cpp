// The app-open ad: shown when the player comes back to the game, behind a loading screen.
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Logging.h"
#include "game/shell/Keys.h"
#include "platform/engine/log.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

namespace {

// Turns a tier into an index for the per-tier tables below: High is 0, Medium 1 and Low 2, so
// kLetter[I(Tier::Low)] is "L".
int I(Tier t) { return int(t); }

// An exclusive bound, used only to decide whether a new load is due: an ad held for 3.9 hours
// still blocks a request, one held for exactly 4 hours no longer does.
constexpr double kAppOpenLifetimeHours = 4.0;

// This table and the ones below are indexed by I(t), so their entries must stay in the order of
// the Tier values; a reordered entry would compile and report the wrong tier.
constexpr const char* kTierName[] = {"appOpen_High", "appOpen_Medium", "appOpen_Low"};
constexpr const char* kShowCall[] = {"GG >> Admob:aoad:ShowCall_H_Ecpm", "GG >> Admob:aoad:ShowCall_M_Ecpm",
                                     "GG >> Admob:aoad:ShowCall_L_Ecpm"};
constexpr E kShowEvent[] = {E::ShowAppOpenAdHigh, E::ShowAppOpenAdMedium, E::ShowAppOpenAdLow};
constexpr const char* kWillDisplay[] = {"GG >> Admob:aoad:WillDisplay_H_Ecpm", "GG >> Admob:aoad:WillDisplay_M_Ecpm",
                                        "GG >> Admob:aoad:WillDisplay_L_Ecpm"};
constexpr const char* kLetter[] = {"H", "M", "L"};
constexpr E kClosedEvent[] = {E::AppOpenAdClosed_High_ECPM, E::AppOpenAdClosed_Medium_ECPM,
                              E::AppOpenAdClosed_Low_ECPM};
constexpr const char* kClosed[] = {"GG >> Admob:aoad:Closed_H_Ecpm", "GG >> Admob:aoad:Closed_M_Ecpm",
                                   "GG >> Admob:aoad:Closed_L_Ecpm"};
constexpr const char* kFailedToShow[] = {"GG >> Admob:aoad:FailedToShow_H_Ecpm", "GG >> Admob:aoad:FailedToShow_M_Ecpm",
                                         "GG >> Admob:aoad:FailedToShow_L_Ecpm"};

}  // namespace

// No stop flag; a fill or no fill is taken in at the next frame.
const AdmobAdsManager::Waterfall AdmobAdsManager::kAppOpenWaterfall{
    &aoAdStatus,
    &AdmobAdsManager::AppOpenTiers,
    &appOpenMediumECPM,
    &appOpenLowECPM,
    &AdmobAdsManager::LoadAppOpenAd,
    false,
    true,
    AdLoadingStatus::NoInventory,
    [](const AdmobAdsManager& m) { return m.RewardedAndAppOpenStart(); },
    nullptr,
    nullptr,
    {&AdmobId::ADMOB_APPOPEN_AD_ID_HIGH_ECPM, &AdmobId::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM,
     &AdmobId::ADMOB_APPOPEN_AD_ID_LOW_ECPM},
    {"GG >> Admob:aoad:LoadRequest_H_Ecpm", "GG >> Admob:aoad:LoadRequest_M_Ecpm", "GG >> Admob:aoad:LoadRequest_L_Ecpm"},
    {E::LoadAppOpenHighAd, E::LoadAppOpenMediumAd, E::LoadAppOpenLowAd},
    {"GG >> Admob:aoad:Loaded_H_Ecpm", "GG >> Admob:aoad:Loaded_M_Ecpm", "GG >> Admob:aoad:Loaded_L_Ecpm"},
    {E::AppOpenAdLoadedHigh, E::AppOpenAdLoadedMedium, E::AppOpenAdLoadedLow},
    {"GG >> Admob:aoad:NoInventory_H_Ecpm :: ", "GG >> Admob:aoad:NoInventory_M_Ecpm :: ",
     "GG >> Admob:aoad:NoInventory_L_Ecpm :: "},
    {E::AppOpenAdNoInventoryHigh, E::AppOpenAdNoInventoryMedium, E::AppOpenAdNoInventorylow},
};

// --- resume ---

void AdmobAdsManager::OnApplicationPause(bool pause) {
  if (pause) return;
  // This comes before the ForeGroundedAD test, so a resume in the first scene leaves that flag as
  // it is for a later resume elsewhere.
  if (InFirstScene()) return;
  // The flag is good for one resume: it is cleared here, so the next return to the game can show
  // an app-open ad again.
  if (ForeGroundedAD) {
    ForeGroundedAD = false;  // back from a full-screen ad the game showed itself
    return;
  }
  // A resume without a loaded ad shows nothing and only requests one, to have it ready for a later
  // resume.
  if (appopenHighECPMLoaded || appopenMediumECPMLoaded || appopenLowECPMLoaded) {
    HideSmallAdaptiveBanner();
    // This variant keeps Show_MediumBanner and the remembered corner, which OnAppOpenClosed reads
    // to put the banner back; HideMediumBannerEvent would wipe them.
    HideMediumBannerApOpen();
    // The loading screen must go up before the show call, because ShowAppOpenAd takes it down
    // again when it finds no ad; in the other order it would stay up.
    showLoading();
    ShowAppOpenAd();
  } else {
    LoadAppOpenAd();
  }
}

void AdmobAdsManager::showLoading() {
  Logging::Log("GG >> Showing loading Screen for App Open AD");
  // Loading comes from the scene file and may be unset; the ad is then shown without a loading
  // screen.
  if (Loading) Loading->SetActive(true);
}

// --- loading ---

bool AdmobAdsManager::IsAppOpenAdAvailable() const {
  // Only the slot of the current tier counts; an ad left in another tier's slot does not make this
  // true.
  const Tier t = AppOpenTiers().Current();
  const auto& ad = t == Tier::High ? appOpenAdHigh : t == Tier::Medium ? appOpenAdMedium : appOpenAdLow;
  // The time is a fraction of hours, so 90 minutes gives 1.5. All three tiers share one load time,
  // that of the ad kept last.
  const std::chrono::duration<double, std::ratio<3600>> held = engine().app.Now() - AppOpenAdloadTime;
  return ad && held.count() < kAppOpenLifetimeHours;
}

void AdmobAdsManager::LoadAppOpenAd() {
  // An ad that is still available blocks a new request, and so does a stored canShowAppOpen of 0
  // or the member of the same name being false. Once the held ad reaches its age limit, this test
  // lets a request through again.
  if (!isAdmobInitialized || IsAppOpenAdAvailable() || aoAdStatus == AdLoadingStatus::Loading ||
      engine().prefs().GetInt(Keys::canShowAppOpen) == 0 || !canShowAppOpen) {
    engine::Log::Info("Returning from loading app open ad");
    return;
  }
  if (!IsOnline()) return;
  // The tier is fixed here and captured by the callback, so a late answer is matched to the tier
  // that was asked for and not to the one current when it arrives.
  const Tier t = BeginRequest(kAppOpenWaterfall);
  adnet::AppOpenAd::Load(
      UnitOf(kAppOpenWaterfall, t), adnet::ScreenOrientation::Landscape, adnet::AdRequest{},
      OnMainThread([this, t](std::shared_ptr<adnet::AppOpenAd> ad, std::optional<adnet::AdError> error) {
        OnAppOpenLoaded(t, std::move(ad), error);
      }));
}

// The status, log, event, loaded-flag and tier changes wait for the next frame; the ad, its
// load time and its handlers are kept at once.
void AdmobAdsManager::OnAppOpenLoaded(Tier t, std::shared_ptr<adnet::AppOpenAd> ad,
                                      std::optional<adnet::AdError> error) {
  RequireMainThread("OnAppOpenLoaded");
  if (!ad || error) {
    // A missing ad without an error also counts as a failure; a default error then stands in, so
    // the lines below always have one to read. The lambda takes its own copy because it runs after
    // this function has returned.
    const adnet::AdError failure = error.value_or(adnet::AdError{});
    engine::Log::Info("Failed to load the " + std::string(kTierName[I(t)]) + ". (reason: " + failure.ToString() + ")");
    // When the tier is still current, this moves the family on: after High finds no fill, Medium
    // becomes current and its hand-off runs LoadAppOpenAd again; after Low the family returns to
    // RewardedAndAppOpenStart().
    NextFrame([this, t, failure] {
      RequireMainThread("OnAppOpenLoaded");
      StepDown(kAppOpenWaterfall, t, failure.GetMessage());
    });
    return;
  }
  NextFrame([this, t] {
    RequireMainThread("OnAppOpenLoaded");
    // The loaded flag is set only for a tier that is still current, so a late fill cannot mark a
    // tier the family has left.
    if (KeepFill(kAppOpenWaterfall, t)) AppOpenLoaded(t) = true;
  });
  // Until the next frame sets the loaded flag, the ad sits in its slot unseen by ShowAppOpenAd,
  // which asks for both the flag and the ad.
  AppOpenSlot(t) = ad;
  AppOpenAdloadTime = engine().app.Now();
  AttachAppOpenHandlers(t, *ad);
}

// --- showing ---

void AdmobAdsManager::ShowAppOpenAd() {
  if (!isAdmobInitialized || !IsOnline()) return;
  // isShowingAppOpenAd is true from OnAppOpenOpened until AppOpenLeftScreen, which keeps a second
  // ad from being shown over the first.
  if (isShowingAppOpenAd || engine().prefs().GetInt(Keys::canShowAppOpen) == 0 || !canShowAppOpen) {
    Logging::Log("GG >> Admob: App Open Fail");
    return;
  }
  const TierFlags tiers = AppOpenTiers();
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
    // A tier whose ad was dropped after a failed show has nothing to show, whatever its flag says.
    const auto ad = AppOpenSlot(t);
    // Just one tier flag is true, so the loop shows at most one ad and does not fall back to
    // another tier's.
    if (!tiers.Is(t) || !AppOpenLoaded(t) || !ad) continue;
    Logging::Log(kShowCall[I(t)]);
    AdmobGA_Helper::GA_Log(kShowEvent[I(t)]);
    Logging::Log(kWillDisplay[I(t)]);
    // The local shared_ptr keeps the ad alive during this call even if one of its handlers empties
    // the slot.
    ad->Show();  // the age of the ad plays no part here
    return;
  }
  if (Loading) Loading->SetActive(false);
  LoadAppOpenAd();
}

// Each handler carries the tier the ad was loaded for, so its events are credited to that tier
// even after the family has moved on.
void AdmobAdsManager::AttachAppOpenHandlers(Tier t, adnet::AppOpenAd& ad) {
  ad.OnAdPaid += OnMainThread([this, t](const adnet::AdValue& value) {
    RequireMainThread("OnAdPaid");
    engine::Log::Info(std::string(kLetter[I(t)]) + "App open ad paid " + std::to_string(value.value) + " " +
                      value.currencyCode + ".");
  });
  ad.OnAdImpressionRecorded += OnMainThread([this, t] {
    RequireMainThread("OnAdImpressionRecorded");
    engine::Log::Info(std::string(kLetter[I(t)]) + "App open ad recorded an impression.");
  });
  ad.OnAdClicked += OnMainThread([this, t] {
    RequireMainThread("OnAdClicked");
    engine::Log::Info(std::string(kLetter[I(t)]) + "App open ad was clicked.");
  });
  ad.OnAdFullScreenContentOpened += OnMainThread([this, t] { OnAppOpenOpened(t); });
  ad.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnAppOpenClosed(t); });
  ad.OnAdFullScreenContentFailed += OnMainThread([this, t](const adnet::AdError& e) { OnAppOpenFailedToShow(t, e); });
}

void AdmobAdsManager::OnAppOpenOpened(Tier t) {
  RequireMainThread("OnAppOpenOpened");
  DropHandOff(kAppOpenWaterfall, t);
  switch (t) {
    case Tier::High:
      engine::Log::Info("HApp open ad full screen content opened.");
      break;
    case Tier::Medium:
      engine::Log::Info("Displayed Mapp open ad");
      AdmobGA_Helper::GA_Log(E::AppOpenAdDisplayedMedium);
      Logging::Log("GG >> Admob:aoad:Displayed_M_Ecpm");
      break;
    case Tier::Low:
      engine::Log::Info("Displayed Lapp open ad");
      AdmobGA_Helper::GA_Log(E::AppOpenAdDisplayedLow);
      Logging::Log("GG >> Admob:aoad:Displayed_L_Ecpm");
      break;
  }
  isShowingAppOpenAd = true;
}

// The app-open ad of tier T is off the screen, closed or failed to show: its slot is freed and,
// while T is still the current tier, the family goes back to its starting tier with LINE.
// Returns whether T was current.
bool AdmobAdsManager::AppOpenLeftScreen(Tier t, const char* line) {
  // The slot, the showing flag and the status are reset for any tier; the loaded flag and the tier
  // flags below change only while the tier is current, so an old ad's event cannot disturb a newer
  // tier.
  AppOpenSlot(t) = nullptr;
  // The ad is off the screen: leaving the flag set would refuse every later app-open ad.
  isShowingAppOpenAd = false;
  AdmobGA_Helper::GA_Log(kClosedEvent[I(t)]);
  aoAdStatus = AdLoadingStatus::NotLoaded;
  const TierFlags tiers = AppOpenTiers();
  if (!tiers.Is(t)) return false;
  DropHandOff(kAppOpenWaterfall, t);
  AppOpenLoaded(t) = false;
  // The next request starts the waterfall afresh: if a Medium ad closes and
  // RewardedAndAppOpenStart() gives High, High is asked first.
  tiers.Make(RewardedAndAppOpenStart());
  Logging::Log(line);
  return true;
}

void AdmobAdsManager::OnAppOpenClosed(Tier t) {
  RequireMainThread("OnAppOpenClosed");
  constexpr const char* kFirstLine[] = {"HApp open ad full screen content closed.", "Closed Mapp open ad",
                                        "Closed Lapp open ad"};
  engine::Log::Info(kFirstLine[I(t)]);
  if (!AppOpenLeftScreen(t, kClosed[I(t)])) return;
  if (Loading) Loading->SetActive(false);
  // The ad may close in the first scene, where no banners are put back.
  if (InFirstScene()) return;
  Logging::Log("GG >> Showing Small Banner After App Open Ad");
  ShowSmallAdaptiveBanner(adnet::AdPosition::Top);
  // The wish and the corner outlived the resume, so a banner that was at the bottom left returns
  // there; without a remembered corner none is shown.
  if (Show_MediumBanner) {
    if (Medium_BottomLeft) ShowMediumBanner(adnet::AdPosition::BottomLeft);
    else if (Medium_BottomRight) ShowMediumBanner(adnet::AdPosition::BottomRight);
  }
}

void AdmobAdsManager::OnAppOpenFailedToShow(Tier t, const adnet::AdError& error) {
  RequireMainThread("OnAppOpenFailedToShow");
  switch (t) {
    case Tier::High:
      engine::Log::Error("HApp open ad failed to open full screen content with error : " + error.GetMessage());
      break;
    case Tier::Medium:
      engine::Log::Info("Failed to present the Mapp ad (reason: " + error.GetMessage() + ")");
      break;
    case Tier::Low:
      engine::Log::Info("Failed to present the Lapp (reason: " + error.GetMessage() + ")");
      break;
  }
  // A failed show takes the same reset as a closed ad, closed event included, but with its own log
  // line.
  AppOpenLeftScreen(t, kFailedToShow[I(t)]);
}
