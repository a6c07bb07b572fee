// Banners: the medium banner, the small banner and the small adaptive banner, each a family
// of three views (one per tier), and the small smart banner that is never created.
#include <exception>

#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Logging.h"
#include "platform/engine/log.h"

using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

namespace {

// Index of a tier in the three-entry rows below: High 0, Medium 1, Low 2.
int I(Tier t) { return int(t); }

// A view without response information yields an empty string, so callers can append the result
// without a null test.
std::string ResponseText(const adnet::BannerView& view) {
  auto response = view.GetResponseInfo();
  return response ? response->ToString() : std::string();
}

// Per tier: High, Medium, Low.
struct BannerTexts {
  // The six rows from here to noInventoryEvent are copied into the family's Waterfall table, where
  // the shared steps BeginRequest, KeepFill and StepDown read them.
  const char* request[3];
  E requestEvent[3];
  const char* loaded[3];
  E loadedEvent[3];
  const char* noInventory[3];
  E noInventoryEvent[3];
  // The rows from here on are read directly by the click, close and Show functions below. The
  // displayed text and event are reported on a click, not when the view appears.
  const char* displayed[3];
  E displayedEvent[3];
  E closedEvent[3];
  const char* showCall[3];
  E showEvent[3];
  const char* willDisplay[3];
};

// The rows are matched to the fields of BannerTexts by position. Swapping two text rows or two
// event rows still compiles and silently reports the wrong thing, so a new field needs its row at
// the same place in all three tables.
constexpr BannerTexts kMedium{
    {"GG >> Admob:mediumBanner:LoadRequest_H_Ecpm", "GG >> Admob:mediumBanner:LoadRequest_M_Ecpm",
     "GG >> Admob:mediumBanner:LoadRequest_L_Ecpm"},
    {E::LoadMediumBanner_H_Ecpm, E::LoadMediumBanner_M_Ecpm, E::LoadMediumBanner_L_Ecpm},
    {"GG >> Admob:mediumBanner:Loaded_H_Ecpm", "GG >> Admob:mediumBanner:Loaded_M_Ecpm",
     "GG >> Admob:mediumBanner:Loaded_L_Ecpm"},
    {E::MediumBannerLoaded_H_Ecpm, E::MediumBannerLoaded_M_Ecpm, E::MediumBannerLoaded_L_Ecpm},
    {"GG >> Admob:mediumBanner:NoInventory_H_Ecpm :: ", "GG >> Admob:mediumBanner:NoInventory_M_Ecpm :: ",
     "GG >> Admob:mediumBanner:NoInventory_L_Ecpm :: "},
    {E::MediumBannerNoInventory_H_Ecpm, E::MediumBannerNoInventory_M_Ecpm, E::MediumBannerNoInventory_L_Ecpm},
    {"GG >> Admob:mediumBanner:Displayed_H_Ecpm", "GG >> Admob:mediumBanner:Displayed_M_Ecpm",
     "GG >> Admob:mediumBanner:Displayed_L_Ecpm"},
    {E::MediumBannerDisplayed_H_Ecpm, E::MediumBannerDisplayed_M_Ecpm, E::MediumBannerDisplayed_L_Ecpm},
    {E::MediumBannerClosed_H_Ecpm, E::MediumBannerClosed_M_Ecpm, E::MediumBannerClosed_L_Ecpm},
    {"GG >> Admob:mediumBanner:ShowCall_H_Ecpm", "GG >> Admob:mediumBanner:ShowCall_M_Ecpm",
     "GG >> Admob:mediumBanner:ShowCall_L_Ecpm"},
    {E::ShowMediumBanner_H_Ecpm, E::ShowMediumBanner_M_Ecpm, E::ShowMediumBanner_L_Ecpm},
    {"GG >> Admob:mediumBanner:WillDisplay_H_Ecpm", "GG >> Admob:mediumBanner:WillDisplay_M_Ecpm",
     "GG >> Admob:mediumBanner:WillDisplay_L_Ecpm"},
};

// BannerTexts has no row for a closed text: the small banner keeps its three closed lines in
// OnSmallBannerClosed, while the other two families write one line for all tiers.
constexpr BannerTexts kSmall{
    {"GG >> Admob:smallBanner:LoadRequest_H_Ecpm", "GG >> Admob:smallBanner:LoadRequest_M_Ecpm",
     "GG >> Admob:smallBanner:LoadRequest_L_Ecpm"},
    {E::LoadSmallBanner_H_Ecpm, E::LoadSmallBanner_M_Ecpm, E::LoadSmallBanner_L_Ecpm},
    {"GG >> Admob:smallBanner:Loaded_H_Ecpm", "GG >> Admob:smallBanner:Loaded_M_Ecpm",
     "GG >> Admob:smallBanner:Loaded_L_Ecpm"},
    {E::SmallBannerLoaded_H_Ecpm, E::SmallBannerLoaded_M_Ecpm, E::SmallBannerLoaded_L_Ecpm},
    {"GG >> Admob:smallBanner:NoInventory_H_Ecpm :: ", "GG >> Admob:smallBanner:NoInventory_M_Ecpm :: ",
     "GG >> Admob:smallBanner:NoInventory_L_Ecpm :: "},
    {E::SmallBannerNoInventory_H_Ecpm, E::SmallBannerNoInventory_M_Ecpm, E::SmallBannerNoInventory_L_Ecpm},
    {"GG >> Admob:smallBanner:Displayed_H_Ecpm", "GG >> Admob:smallBanner:Displayed_M_Ecpm",
     "GG >> Admob:smallBanner:Displayed_L_Ecpm"},
    {E::SmallBannerDisplayed_H_Ecpm, E::SmallBannerDisplayed_M_Ecpm, E::SmallBannerDisplayed_L_Ecpm},
    {E::SmallBannerClosed_H_Ecpm, E::SmallBannerClosed_M_Ecpm, E::SmallBannerClosed_L_Ecpm},
    {"GG >> Admob:smallBanner:ShowCall_H_Ecpm", "GG >> Admob:smallBanner:ShowCall_M_Ecpm",
     "GG >> Admob:smallBanner:ShowCall_L_Ecpm"},
    {E::ShowSmallBanner_H_Ecpm, E::ShowSmallBanner_M_Ecpm, E::ShowSmallBanner_L_Ecpm},
    {"GG >> Admob:smallBanner:WillDisplay", "GG >> Admob:smallBanner:WillDisplay_M_Ecpm",
     "GG >> Admob:smallBanner:WillDisplay_L_Ecpm"},
};

// The Medium tier's click reports the High tier's texts and event.
constexpr BannerTexts kAdaptive{
    {"GG >> Admob:smallAdaptiveBanner:LoadRequest_H_Ecpm", "GG >> Admob:smallAdaptiveBanner:LoadRequest_M_Ecpm",
     "GG >> Admob:smallAdaptiveBanner:LoadRequest_L_Ecpm"},
    {E::LoadSmallAdaptiveBanner_H_Ecpm, E::LoadSmallAdaptiveBanner_M_Ecpm, E::LoadSmallAdaptiveBanner_L_Ecpm},
    {"GG >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm", "GG >> Admob:smallAdaptiveBanner:Loaded_M_Ecpm",
     "GG >> Admob:smallAdaptiveBanner:Loaded_L_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_H_Ecpm, E::SmallAdaptiveBannerLoaded_M_Ecpm, E::SmallAdaptiveBannerLoaded_L_Ecpm},
    {"GG >> Admob:smallAdaptiveBanner:NoInventory_H_Ecpm :: ", "GG >> Admob:smallAdaptiveBanner:NoInventory_M_Ecpm :: ",
     "GG >> Admob:smallAdaptiveBanner:NoInventory_L_Ecpm :: "},
    {E::SmallAdaptiveBannerNoInventory_H_Ecpm, E::SmallAdaptiveBannerNoInventory_M_Ecpm,
     E::SmallAdaptiveBannerNoInventory_L_Ecpm},
    {"GG >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm", "GG >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm",
     "GG >> Admob:smallAdaptiveBanner:Displayed_L_Ecpm"},
    {E::SmallAdaptiveBannerDisplayed_H_Ecpm, E::SmallAdaptiveBannerDisplayed_H_Ecpm,
     E::SmallAdaptiveBannerDisplayed_L_Ecpm},
    {E::SmallAdaptiveBannerClosed_H_Ecpm, E::SmallAdaptiveBannerClosed_H_Ecpm, E::SmallAdaptiveBannerClosed_L_Ecpm},
    {"GG >> Admob:smallAdaptiveBanner:ShowCall_H_Ecpm", "GG >> Admob:smallAdaptiveBanner:ShowCall_M_Ecpm",
     "GG >> Admob:smallAdaptiveBanner:ShowCall_L_Ecpm"},
    {E::ShowSmallAdaptiveBanner_H_Ecpm, E::ShowSmallAdaptiveBanner_M_Ecpm, E::ShowSmallAdaptiveBanner_L_Ecpm},
    {"GG >> Admob:smallAdaptiveBanner:WillDisplay_H_Ecpm", "GG >> Admob:smallAdaptiveBanner:WillDisplay_M_Ecpm",
     "GG >> Admob:smallAdaptiveBanner:WillDisplay_L_Ecpm"},
};

}  // namespace

// A no fill leaves the status at NotLoaded.
const AdmobAdsManager::Waterfall AdmobAdsManager::kMediumBannerWaterfall{
    &mediumBannerStatus,
    &AdmobAdsManager::MediumBannerTiers,
    &MediumbannerMediumEcpm,
    &MediumbannerLowEcpm,
    &AdmobAdsManager::LoadMediumBanner,
    false,
    false,
    AdLoadingStatus::NotLoaded,
    [](const AdmobAdsManager& m) { return m.BannerStart(); },
    &AdmobAdsManager::isMediumBannerFailed,
    [](AdmobAdsManager&) { return &isMediumBannerLoaded; },
    {&AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM},
    {kMedium.request[0], kMedium.request[1], kMedium.request[2]},
    {kMedium.requestEvent[0], kMedium.requestEvent[1], kMedium.requestEvent[2]},
    {kMedium.loaded[0], kMedium.loaded[1], kMedium.loaded[2]},
    {kMedium.loadedEvent[0], kMedium.loadedEvent[1], kMedium.loadedEvent[2]},
    {kMedium.noInventory[0], kMedium.noInventory[1], kMedium.noInventory[2]},
    {kMedium.noInventoryEvent[0], kMedium.noInventoryEvent[1], kMedium.noInventoryEvent[2]},
};

// Always starts again at High, whatever the settings.
const AdmobAdsManager::Waterfall AdmobAdsManager::kSmallBannerWaterfall{
    &smallBannerStatus,
    &AdmobAdsManager::SmallBannerTiers,
    &SmallBannerMediumECPM,
    &SmallBannerLowEcpm,
    &AdmobAdsManager::LoadSmallBanner,
    false,
    false,
    AdLoadingStatus::NoInventory,
    [](const AdmobAdsManager&) { return Tier::High; },
    &AdmobAdsManager::isSmallBannerFailed,
    [](AdmobAdsManager&) { return &isSmallBannerLoaded; },
    {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
    {kSmall.request[0], kSmall.request[1], kSmall.request[2]},
    {kSmall.requestEvent[0], kSmall.requestEvent[1], kSmall.requestEvent[2]},
    {kSmall.loaded[0], kSmall.loaded[1], kSmall.loaded[2]},
    {kSmall.loadedEvent[0], kSmall.loadedEvent[1], kSmall.loadedEvent[2]},
    {kSmall.noInventory[0], kSmall.noInventory[1], kSmall.noInventory[2]},
    {kSmall.noInventoryEvent[0], kSmall.noInventoryEvent[1], kSmall.noInventoryEvent[2]},
};

// No stop flag: a later request starts again.
const AdmobAdsManager::Waterfall AdmobAdsManager::kAdaptiveBannerWaterfall{
    &smallAdaptiveBannerStatus,
    &AdmobAdsManager::AdaptiveBannerTiers,
    &SmallAdaptivebannerMediumEcpm,
    &SmallAdaptivebannerLowEcpm,
    &AdmobAdsManager::LoadSmallAdaptiveBanner,
    false,
    false,
    AdLoadingStatus::NoInventory,
    [](const AdmobAdsManager& m) { return m.BannerStart(); },
    nullptr,
    [](AdmobAdsManager& m) { return &m.isSmallAdaptiveBannerLoaded; },
    {&AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM,
     &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM},
    {kAdaptive.request[0], kAdaptive.request[1], kAdaptive.request[2]},
    {kAdaptive.requestEvent[0], kAdaptive.requestEvent[1], kAdaptive.requestEvent[2]},
    {kAdaptive.loaded[0], kAdaptive.loaded[1], kAdaptive.loaded[2]},
    {kAdaptive.loadedEvent[0], kAdaptive.loadedEvent[1], kAdaptive.loadedEvent[2]},
    {kAdaptive.noInventory[0], kAdaptive.noInventory[1], kAdaptive.noInventory[2]},
    {kAdaptive.noInventoryEvent[0], kAdaptive.noInventoryEvent[1], kAdaptive.noInventoryEvent[2]},
};

// --- readiness: the families' loaded flags ---

bool AdmobAdsManager::IsMediumBannerReady() { return isMediumBannerLoaded; }
// This flag and the medium banner's are class-wide, so they outlive a manager object; the adaptive
// and smart flags belong to the object and start at false with it.
bool AdmobAdsManager::IsSmallBannerReady() { return isSmallBannerLoaded; }
// KeepFill sets this flag on a fill and StepDown clears it on a no-fill. While it is true
// LoadSmallAdaptiveBanner refuses, and the loaded view is reused by later Show calls.
bool AdmobAdsManager::IsSmallAdaptiveBannerReady() { return isSmallAdaptiveBannerLoaded; }
bool AdmobAdsManager::IsSmallSmartBannerReady() { return isSmallSmartBannerLoaded; }

// Takes a reference, so each caller tests the tier's slot for a view first. The view ends up
// visible at the new position whether it was hidden or already on screen elsewhere.
void AdmobAdsManager::PlaceBanner(adnet::BannerView& view, adnet::AdPosition pos) {
  view.Hide();
  view.Show();
  view.SetPosition(pos);
}

// A click on a medium or adaptive banner, or the page it opened closing: the view answered, so the
// hand-off to the next tier is no longer wanted; after the Low tier (and a closed Medium page) the
// family starts again from its starting tier.
void AdmobAdsManager::AfterBannerPage(const Waterfall& w, Tier t, bool pageClosed) {
  // TierFlags holds references, so Make on this local object changes the class-wide flags
  // themselves.
  const TierFlags tiers = w.tiers();
  DropHandOff(w, t);
  switch (t) {
    case Tier::High:
      // The callers come here only while the tier is current, so this leaves a High family where
      // it is, on a click as well as on a close.
      tiers.Make(Tier::High);
      break;
    case Tier::Medium:
      // A click leaves the family at Medium and the closing page moves it on: if BannerStart() is
      // High, the tier is Medium after the click and High after the close.
      if (pageClosed) tiers.Make(BannerStart());
      break;
    case Tier::Low:
      // The click alone already moves the family away from Low. The close that follows then finds
      // Low no longer current and is ignored, unless BannerStart() is Low itself.
      tiers.Make(BannerStart());
      break;
  }
}

// --- medium banner ---

void AdmobAdsManager::LoadMediumBanner() {
  // isMediumBannerFailed is set after the Low tier has found no fill too, and while it is set
  // every further request ends here. The network test comes last and is reached only when all the
  // others pass.
  if (!isAdmobInitialized || IsMediumBannerReady() || mediumBannerStatus == AdLoadingStatus::Loading ||
      AdTypes == AdType::NoAd || isMediumBannerFailed || !IsOnline())
    return;
  const Tier t = BeginRequest(kMediumBannerWaterfall);
  const std::string& unit = UnitOf(kMediumBannerWaterfall, t);
  // An earlier view of the tier is replaced, not destroyed.
  auto view = adnet::BannerView::Create(unit, adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft);
  // The slot shares ownership of the view, which therefore lives on after this function returns
  // and is there for ShowMediumBanner before any answer has come.
  MediumBannerView(t) = view;
  // The handlers go on before LoadAd, so that no answer to the request can arrive unheard.
  AttachMediumBannerHandlers(t, *view);
  view->LoadAd(adnet::AdRequest{});
  // A new view starts hidden, so a load made in advance puts nothing on the screen until
  // ShowMediumBanner is called.
  view->Hide();
}

// Each handler captures the tier of its view. Views of several tiers can exist at once, and the
// handlers compare this tier with the current one before they change the family's state.
void AdmobAdsManager::AttachMediumBannerHandlers(Tier t, adnet::BannerView& view) {
  view.OnBannerAdLoaded += OnMainThread([this, t] { OnMediumBannerLoaded(t); });
  view.OnBannerAdLoadFailed += OnMainThread([this, t](const adnet::AdError& e) { OnMediumBannerFailed(t, e); });
  view.OnAdClicked += OnMainThread([this, t] { OnMediumBannerClicked(t); });
  view.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnMediumBannerClosed(t); });
}

// With the tier still current, KeepFill sets isMediumBannerLoaded, which stops further loads. A
// late High fill while Medium is current does not change the family's state, though the High view
// stays in its slot.
void AdmobAdsManager::OnMediumBannerLoaded(Tier t) {
  RequireMainThread("OnMediumBannerLoaded");
  KeepFill(kMediumBannerWaterfall, t);
}

// Walks the waterfall through StepDown: no fill for High makes Medium current and raises the
// hand-off that runs LoadMediumBanner again, now with the Medium unit. After Low the family goes
// back to BannerStart() and isMediumBannerFailed is set.
void AdmobAdsManager::OnMediumBannerFailed(Tier t, const adnet::AdError& error) {
  RequireMainThread("OnMediumBannerFailed");
  StepDown(kMediumBannerWaterfall, t, error.GetMessage());
}

void AdmobAdsManager::OnMediumBannerClicked(Tier t) {
  RequireMainThread("OnMediumBannerClicked");
  const TierFlags tiers = MediumBannerTiers();
  // A click on a view whose tier the family has left is neither reported nor allowed to move the
  // tier.
  if (!tiers.Is(t)) return;
  Logging::Log(kMedium.displayed[I(t)]);
  AdmobGA_Helper::GA_Log(kMedium.displayedEvent[I(t)]);
  AfterBannerPage(kMediumBannerWaterfall, t, false);
}

void AdmobAdsManager::OnMediumBannerClosed(Tier t) {
  RequireMainThread("OnMediumBannerClosed");
  const TierFlags tiers = MediumBannerTiers();
  // This also drops the close that follows a click on a Low banner when the click has already
  // moved the family to another starting tier.
  if (!tiers.Is(t)) return;
  Logging::Log("GG >> Admob:mediumBanner:Closed");
  AdmobGA_Helper::GA_Log(kMedium.closedEvent[I(t)]);
  AfterBannerPage(kMediumBannerWaterfall, t, true);
}

void AdmobAdsManager::ShowMediumBanner(adnet::AdPosition pos) {
  if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
  // An exception derived from std::exception ends in a log line below and does not reach the game
  // code that asked for the banner.
  try {
    // Only the current tier's view is considered; a view held by another tier is not used as a
    // substitute.
    const Tier t = MediumBannerTiers().Current();
    Logging::Log(kMedium.showCall[I(t)]);
    AdmobGA_Helper::GA_Log(kMedium.showEvent[I(t)]);
    // The copied shared_ptr keeps the view alive until the block ends, even if its slot is
    // replaced meanwhile.
    if (const auto view = MediumBannerView(t)) {
      Logging::Log(kMedium.willDisplay[I(t)]);
      // The two corners exclude each other: a call with BottomRight after one with BottomLeft sets
      // the right flag and clears the left. OnAppOpenClosed relies on this to know where the
      // banner goes back. Any other position leaves the three flags as they were.
      if (pos == adnet::AdPosition::BottomLeft) {
        Show_MediumBanner = true;
        Medium_BottomLeft = true;
        Medium_BottomRight = false;
      } else if (pos == adnet::AdPosition::BottomRight) {
        Show_MediumBanner = true;
        Medium_BottomRight = true;
        Medium_BottomLeft = false;
      }
      PlaceBanner(*view, pos);  // shown whether or not its load has succeeded yet
    } else if (t == Tier::Low) {
      Logging::Log("GG >> Admob:mediumBanner:AdNotLoaded");
      // With no view to show, the remembered wish is dropped, so the end of an app-open ad does
      // not ask for this banner again.
      Show_MediumBanner = Medium_BottomLeft = Medium_BottomRight = false;
      // The load creates a hidden view, so the caller has to ask for the banner again to see it.
      LoadMediumBanner();
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("Medium Banner Error: ") + e.what());
  }
}

void AdmobAdsManager::HideMediumBannerApOpen() {
  Logging::Log("GG >> Admob:mediumBanner:Hide");
  // All three views are hidden and not just the current tier's, because the tier may have moved on
  // while an earlier tier's view was still on the screen. The views stay in their slots and can be
  // shown again without a new request.
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low})
    if (const auto& view = MediumBannerView(t)) view->Hide();
}

void AdmobAdsManager::HideMediumBannerEvent() {
  HideMediumBannerApOpen();
  // Forgetting the wish is what sets this apart from HideMediumBannerApOpen: a banner hidden by
  // the game must not return when an app-open ad closes.
  Show_MediumBanner = Medium_BottomLeft = Medium_BottomRight = false;
}

// --- small banner ---

void AdmobAdsManager::LoadSmallBanner() {
  // The conditions match the medium banner's, with this family's own flags: a loaded banner, a
  // request marked as loading or a set isSmallBannerFailed each end the call without a trace.
  if (!isAdmobInitialized || IsSmallBannerReady() || smallBannerStatus == AdLoadingStatus::Loading ||
      AdTypes == AdType::NoAd || isSmallBannerFailed || !IsOnline())
    return;
  const Tier t = BeginRequest(kSmallBannerWaterfall);
  const std::string& unit = UnitOf(kSmallBannerWaterfall, t);
  auto view = adnet::BannerView::Create(unit, adnet::AdSize::Banner(), adnet::AdPosition::Top);
  SmallBannerView(t) = view;
  AttachSmallBannerHandlers(t, *view);
  view->LoadAd(adnet::AdRequest{});
  // Hidden until ShowSmallBanner asks for it, like the medium banner.
  view->Hide();
}

void AdmobAdsManager::AttachSmallBannerHandlers(Tier t, adnet::BannerView& view) {
  // The handler is stored inside the view, so it holds only a weak pointer: a shared one would
  // make the view own itself and it would never be freed. shared_from_this needs a view that a
  // shared_ptr already owns, which LoadSmallBanner provides.
  std::weak_ptr<adnet::BannerView> weak = view.shared_from_this();
  view.OnBannerAdLoaded += OnMainThread([this, t, weak] {
    // The callback may run a frame late, when the view may already have been replaced and freed.
    // The fill is then still handled, with an empty response text.
    auto loaded = weak.lock();
    OnSmallBannerLoaded(t, loaded ? ResponseText(*loaded) : std::string());
  });
  view.OnBannerAdLoadFailed += OnMainThread([this, t](const adnet::AdError& e) { OnSmallBannerFailed(t, e); });
  view.OnAdClicked += OnMainThread([this, t] { OnSmallBannerClicked(t); });
  view.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnSmallBannerClosed(t); });
}

void AdmobAdsManager::OnSmallBannerLoaded(Tier t, const std::string& response) {
  RequireMainThread("OnSmallBannerLoaded");
  // Written whether or not the tier is current.
  if (t == Tier::High) engine::Log::Info("SmallBanner_High_ECPM view loaded an ad with response : " + response);
  // A Low fill writes no response line; it is seen only through KeepFill.
  if (t == Tier::Medium) engine::Log::Info("Banner view loaded an ad with response : " + response);
  KeepFill(kSmallBannerWaterfall, t);
}

void AdmobAdsManager::OnSmallBannerFailed(Tier t, const adnet::AdError& error) {
  RequireMainThread("OnSmallBannerFailed");
  if (t == Tier::Medium)
    engine::Log::Error("SmallBanner_Medium_Ecpm view failed to load an ad with error : " + error.GetMessage());
  // After Low this family returns to High whatever the settings say, and sets isSmallBannerFailed,
  // which stops later requests.
  StepDown(kSmallBannerWaterfall, t, error.GetMessage());
}

void AdmobAdsManager::OnSmallBannerClicked(Tier t) {
  RequireMainThread("OnSmallBannerClicked");
  constexpr const char* kClicked[] = {"SmallBanner_High_Ecpm view was clicked.", "SmallBanner_Medium_Ecpm view was clicked.",
                                      "SmallBanner_Low_ECPM view was clicked."};
  engine::Log::Info(kClicked[I(t)]);
  // The line above is written for any tier, but the report and the hand-off below are for the
  // current one only.
  if (!SmallBannerTiers().Is(t)) return;
  Logging::Log(kSmall.displayed[I(t)]);
  AdmobGA_Helper::GA_Log(kSmall.displayedEvent[I(t)]);
  // The click drops the hand-off but keeps the tier; only the closing page changes it.
  // AfterBannerPage is not used here because it restarts at BannerStart(), while this family
  // restarts at High.
  DropHandOff(kSmallBannerWaterfall, t);
}

void AdmobAdsManager::OnSmallBannerClosed(Tier t) {
  RequireMainThread("OnSmallBannerClosed");
  if (t == Tier::Medium) engine::Log::Info("SmallBanner_Medium_Ecpm view full screen content closed.");
  const TierFlags tiers = SmallBannerTiers();
  // The tier must be tested before the flags are rewritten below; otherwise the close of an old
  // view would throw a newer tier back to High.
  if (!tiers.Is(t)) return;
  constexpr const char* kClosed[] = {"GG >> Admob:smallBanner:Closed_H_Ecpm", "GG >> Admob:smallBanner:Closed_M_Ecpm",
                                     "GG >> Admob:smallBanner:Closed_L_Ecpm"};
  Logging::Log(kClosed[I(t)]);
  AdmobGA_Helper::GA_Log(kSmall.closedEvent[I(t)]);
  DropHandOff(kSmallBannerWaterfall, t);
  // From any tier the family goes back to High, so after a closed Low page the next
  // ShowSmallBanner looks at the High view.
  tiers.Make(Tier::High);
}

void AdmobAdsManager::ShowSmallBanner(adnet::AdPosition pos) {
  if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
  try {
    const Tier t = SmallBannerTiers().Current();
    Logging::Log(kSmall.showCall[I(t)]);
    AdmobGA_Helper::GA_Log(kSmall.showEvent[I(t)]);
    // The view is shown even if its load has not been answered yet, since the slot is filled as
    // soon as the request is made.
    if (const auto view = SmallBannerView(t)) {
      Logging::Log(kSmall.willDisplay[I(t)]);
      PlaceBanner(*view, pos);
    } else if (t == Tier::Low) {
      // Reached only when Low is current and has no view. The new view starts hidden, so this call
      // itself shows nothing.
      LoadSmallBanner();
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("Small Banner Error: ") + e.what());
  }
}

void AdmobAdsManager::HideSmallBannerEvent() {
  Logging::Log("GG >> Admob:smallBanner:Hide");
  // Goes through all tiers, since a view shown earlier may belong to a tier that is no longer
  // current. No wish or position is remembered for this family.
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low})
    if (const auto& view = SmallBannerView(t)) view->Hide();
}

// --- small adaptive banner: no initialisation test and no stop flag ---

void AdmobAdsManager::LoadSmallAdaptiveBanner() {
  // The loaded flag and the status are the only brakes tied to earlier requests: after a Low
  // no-fill a new call passes again and starts at BannerStart().
  if (IsSmallAdaptiveBannerReady() || smallAdaptiveBannerStatus == AdLoadingStatus::Loading ||
      AdTypes == AdType::NoAd || !IsOnline())
    return;
  const Tier t = BeginRequest(kAdaptiveBannerWaterfall);
  // The adaptive family reads the same three id fields as the small banner, so changing one of
  // those ids changes both families.
  const std::string& unit = UnitOf(kAdaptiveBannerWaterfall, t);
  // The full width of the screen in the current orientation (0: the SDK's full width).
  const adnet::AdSize size = adnet::AdSize::AnchoredAdaptive(0);
  // The size is worked out anew for each request, unlike the fixed sizes of the other two
  // families.
  auto view = adnet::BannerView::Create(unit, size, adnet::AdPosition::Top);
  AdaptiveBannerView(t) = view;
  AttachAdaptiveBannerHandlers(t, *view);
  // The extra parameter asks the network for a collapsible banner; the other families send a plain
  // request.
  view->LoadAd(adnet::AdRequest{}.AddExtra("collapsible", "bottom"));
  view->Hide();
}

void AdmobAdsManager::AttachAdaptiveBannerHandlers(Tier t, adnet::BannerView& view) {
  view.OnBannerAdLoaded += OnMainThread([this, t] { OnAdaptiveBannerLoaded(t); });
  view.OnBannerAdLoadFailed += OnMainThread([this, t](const adnet::AdError& e) { OnAdaptiveBannerFailed(t, e); });
  view.OnAdClicked += OnMainThread([this, t] { OnAdaptiveBannerClicked(t); });
  view.OnAdFullScreenContentClosed += OnMainThread([this, t] { OnAdaptiveBannerClosed(t); });
}

void AdmobAdsManager::OnAdaptiveBannerLoaded(Tier t) {
  RequireMainThread("OnAdaptiveBannerLoaded");
  // For the current tier this sets isSmallAdaptiveBannerLoaded, so later load calls return at once
  // and Show reuses the view.
  KeepFill(kAdaptiveBannerWaterfall, t);
}

void AdmobAdsManager::OnAdaptiveBannerFailed(Tier t, const adnet::AdError& error) {
  RequireMainThread("OnAdaptiveBannerFailed");
  // No fill for Medium, for example, makes Low current, and its hand-off calls
  // LoadSmallAdaptiveBanner again with the Low unit.
  StepDown(kAdaptiveBannerWaterfall, t, error.GetMessage());
}

void AdmobAdsManager::OnAdaptiveBannerClicked(Tier t) {
  RequireMainThread("OnAdaptiveBannerClicked");
  const TierFlags tiers = AdaptiveBannerTiers();
  if (!tiers.Is(t)) return;
  Logging::Log(kAdaptive.displayed[I(t)]);
  AdmobGA_Helper::GA_Log(kAdaptive.displayedEvent[I(t)]);
  // As with the medium banner, a click on Low restarts the family at once, while High and Medium
  // keep their tier until the page closes.
  AfterBannerPage(kAdaptiveBannerWaterfall, t, false);
}

void AdmobAdsManager::OnAdaptiveBannerClosed(Tier t) {
  RequireMainThread("OnAdaptiveBannerClosed");
  const TierFlags tiers = AdaptiveBannerTiers();
  if (!tiers.Is(t)) return;
  Logging::Log("GG >> Admob:smallAdaptiveBanner:Closed");
  AdmobGA_Helper::GA_Log(kAdaptive.closedEvent[I(t)]);
  AfterBannerPage(kAdaptiveBannerWaterfall, t, true);
}

// OnAppOpenClosed also calls this, with Top, to bring the banner back after an app-open ad. Unlike
// the load, it requires initialisation to be complete.
void AdmobAdsManager::ShowSmallAdaptiveBanner(adnet::AdPosition pos) {
  if (!isAdmobInitialized || AdTypes == AdType::NoAd) return;
  try {
    const Tier t = AdaptiveBannerTiers().Current();
    Logging::Log(kAdaptive.showCall[I(t)]);
    AdmobGA_Helper::GA_Log(kAdaptive.showEvent[I(t)]);
    if (const auto view = AdaptiveBannerView(t)) {
      Logging::Log(kAdaptive.willDisplay[I(t)]);
      PlaceBanner(*view, pos);
    } else if (t == Tier::Low) {
      Logging::Log("GG >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm");
      // Only a missing Low view starts a load from here, and the banner becomes visible with a
      // later Show call.
      LoadSmallAdaptiveBanner();
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("Small Adaptive Banner Error: ") + e.what());
  }
}

void AdmobAdsManager::HideSmallAdaptiveBannerEvent() {
  for (Tier t : {Tier::High, Tier::Medium, Tier::Low})
    if (const auto& view = AdaptiveBannerView(t)) {
      // Written once per existing view: two tiers with views give two lines and no view gives
      // none, whereas the other two families write a single line in either case.
      Logging::Log("GG >> Admob:smallAdaptiveBanner:Hide");
      view->Hide();
    }
}

// --- small smart banner: never created ---

void AdmobAdsManager::HideSmallSmartBannerEvent() {
  // Smart banner slots stay empty, so the test fails and the call neither hides nor logs anything.
  if (const auto& view = SmartBannerView(SmartBannerTiers().Current())) {
    Logging::Log("GG >> Admob:smallSmartBanner:Hide");
    view->Hide();
  }
}
