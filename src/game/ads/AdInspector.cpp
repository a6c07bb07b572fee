/*
 * Builds a readable snapshot of the ad system as a sheet of titled sections and rows, and lets a
 * row's button force or clear a no fill for one ad unit. Build copies the simulator's unit records
 * once and passes that copy to the manager and direct sections, then adds consent. For the
 * manager, a table of formats supplies pointers and small functions, and one loop turns each entry
 * into a section. Nothing is kept between calls; a missing manager, script or simulator is
 * reported in the sheet.
 */
#include "game/ads/AdInspector.h"

#include <cstdio>
#include <functional>
#include <map>

#include "game/ads/direct/AdsScript.h"
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/Constantss.h"
#include "platform/adnet/simulator.h"
#include "platform/adnet/words.h"
#include "platform/adnet2/simulator.h"

namespace {

using Units = std::map<std::string, adnet::UnitRecord, std::less<>>;

// Index 0 is the high tier and 2 the low one; the arrays in TieredFormat and BannerSlots use the
// same order.
constexpr const char* kTierNames[] = {"High", "Medium", "Low"};

const char* StatusName(AdLoadingStatus s) {
  switch (s) {
    case AdLoadingStatus::NotLoaded: return "NotLoaded";
    case AdLoadingStatus::Loading: return "Loading";
    case AdLoadingStatus::Loaded: return "Loaded";
    case AdLoadingStatus::NoInventory: return "NoInventory";
  }
  return "?";
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", s);
  return text;
}

std::string OnOff(bool b) { return b ? "on" : "off"; }

// A unit's row with the button that forces a no fill or clears it, then, once it was asked
// for, its counts and its last result.
void AddUnitRows(std::vector<ui::SheetRow>& rows, const std::string& label, const std::string& unit, const Units& units,
                 adnet::Simulator* sim) {
  // The third value of a row is set where it reports trouble, and the fourth is its optional
  // button. An empty unit id gets a placeholder text and no button.
  ui::SheetRow row{label, unit.empty() ? std::string("(no unit id)") : unit, false, {}};
  // Holds a value when this unit has a setting of its own, which may also be "on"; without a
  // simulator or an id there is none.
  const std::optional<std::string> fill = sim && !unit.empty() ? sim->UnitFill(unit) : std::nullopt;
  if (sim && !unit.empty()) {
    // The unit id is captured by value because the button is pressed after this call has returned.
    // The action goes through AdInspector, which looks up the simulator again at that moment, so
    // no pointer to it is kept.
    if (fill) row.button = ui::SheetButton{"clear", [unit] { AdInspector::ClearFill(unit); }};
    else row.button = ui::SheetButton{"no fill", [unit] { AdInspector::ForceNoFill(unit); }};
  }
  rows.push_back(std::move(row));
  if (fill) rows.push_back({"  " + label + " fill", *fill + " (its own setting)", *fill != "on", {}});
  auto found = units.find(unit);
  if (unit.empty() || found == units.end()) return;
  const adnet::UnitRecord& r = found->second;
  rows.push_back({"  " + label + " loads", std::to_string(r.requests) + " requested, " + std::to_string(r.fills) + " filled, " +
                                 std::to_string(r.failures) + " no fill, " + std::to_string(r.shows) + " shown",
                  false, {}});
  if (!r.last) return;
  std::string last;
  switch (r.last->kind) {
    case adnet::LoadResult::Kind::Filled: last = "filled"; break;
    case adnet::LoadResult::Kind::Failed: last = "no fill \"" + r.last->error + "\""; break;
    case adnet::LoadResult::Kind::Empty: last = "nothing came back"; break;
  }
  rows.push_back({"  " + label + " last", last + " at " + Seconds(r.last->time), r.last->kind != adnet::LoadResult::Kind::Filled, {}});
}

bool Online() {
  auto r = engine::Engine::Current() ? engine::Engine::Current()->app.reachability : engine::Reachability::NotReachable;
  return r == engine::Reachability::ViaCarrierDataNetwork || r == engine::Reachability::ViaLocalAreaNetwork;
}

// One tiered format of the ad manager, as the inspector reads it.
struct TieredFormat {
  // BannerSlots picks its views by this text, so a changed name has to be changed there too.
  const char* name;
  // Points at a static member of the manager, so the table can be filled without an instance; the
  // tiers pointers work the same way.
  AdLoadingStatus* status;
  bool* tiers[3];
  // Pointers to members of AdmobId, applied to the manager's ADMOB_ID when a row is made, so the
  // ids shown are the current ones.
  std::string AdmobId::*unit[3];
  std::function<bool(const AdmobAdsManager&)> ready;  // an ad can show at the current tier
  std::function<std::string(const AdmobAdsManager&)> flags;
  // The gates of its load, in the order the manager checks them; empty: nothing stops it.
  std::function<std::string(const AdmobAdsManager&)> gate;
  bool loadingIsKnown;  // its status says Loading while a request is under way
};

// The first flag that is set wins, and low is the answer when neither high nor medium is set; its
// own flag is not read. With high off and medium on the result is 1.
int CurrentTier(bool* const (&tiers)[3]) { return *tiers[0] ? 0 : *tiers[1] ? 1 : 2; }

// Returns the first reason that applies, or an empty text when none does. The three switches
// select which checks a format is put through; being online is tested in each case. The remote
// switch stops a load at the exact text "0", and other text lets it through.
std::string CommonGate(const AdmobAdsManager& m, bool masterSwitch, bool remoteSwitch, bool initialisation) {
  if (initialisation && !m.isAdmobInitialized) return "the ad network is not initialised yet";
  if (masterSwitch && m.AdTypes == AdmobAdsManager::AdType::NoAd) return "the master switch AdTypes is NoAd";
  if (remoteSwitch && Constantss::adsRemoteConfigStatus == "0") return "the remote switch adsRemoteConfigStatus is 0";
  if (!Online()) return "offline";
  return {};
}

std::vector<TieredFormat> ManagerFormats() {
  using M = AdmobAdsManager;
  using Id = AdmobId;
  // Gives an empty text when the flag is off, so its result can be returned as a gate without a
  // further test.
  auto stopped = [](bool flag, const char* name) {
    return flag ? std::string("stopped: every tier found no fill (") + name + ")" : std::string();
  };
  // The functions below get the manager as an argument and hold no instance themselves. The
  // const_cast is there because the ready checks are called on a manager that WhyNot passes as
  // const.
  return {
      {"Interstitial",
       &M::iAdStatus,
       {&M::Interstitial_High, &M::Interstitial_Medium, &M::Interstitial_Low},
       {&Id::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, &Id::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM,
        &Id::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM},
       [](const M& m) { return const_cast<M&>(m).IsInterstitialAdReady(); },
       [](const M& m) { return "isInterstitialADFailed " + OnOff(m.isInterstitialADFailed); },
       [=](const M& m) {
         // The common reasons come first; the failed flag is looked at once they are all clear.
         // [=] copies the stopped helper into the function, which is called after ManagerFormats
         // has returned.
         auto g = CommonGate(m, true, true, true);
         return g.empty() ? stopped(m.isInterstitialADFailed, "isInterstitialADFailed") : g;
       },
       true},
      {"Rewarded video",
       &M::rAdStatus,
       {&M::RewardVideo_High_ECPM, &M::RewardVideo_Medium_Ecpm, &M::RewardVideo_Low_Ecpm},
       {&Id::ADMOB_REWARDED_AD_ID_High_ECPM, &Id::ADMOB_REWARDED_AD_ID_Medium_ECPM, &Id::ADMOB_REWARDED_AD_ID_Low_ECPM},
       [](const M& m) { return const_cast<M&>(m).IsRewardedAdReady(); },
       [](const M& m) { return "isRewardedAdFailed " + OnOff(m.isRewardedAdFailed); },
       [=](const M& m) {
         auto g = CommonGate(m, true, true, true);
         return g.empty() ? stopped(m.isRewardedAdFailed, "isRewardedAdFailed") : g;
       },
       true},
      {"Rewarded interstitial",
       &M::riAdStatus,
       {&M::RewardInterstitial_High_ECPM, &M::RewardInterstitial_Medium_Ecpm, &M::RewardInterstitial_Low_Ecpm},
       {&Id::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM, &Id::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
        &Id::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM},
       [](const M& m) { return const_cast<M&>(m).IsRewardedInterstitialAdReady(); },
       [](const M& m) {
         return "loaded H/M/L " + OnOff(m.rewardedInterstitialHighECPMLoaded) + "/" +
                OnOff(m.rewardedInterstitialMediumECPMLoaded) + "/" + OnOff(m.rewardedInterstitialLowECPMLoaded);
       },
       [](const M& m) { return CommonGate(m, false, true, true); },
       true},
      {"App open",
       &M::aoAdStatus,
       {&M::appOpen_High, &M::appOpen_Medium, &M::appOpen_Low},
       {&Id::ADMOB_APPOPEN_AD_ID_HIGH_ECPM, &Id::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM, &Id::ADMOB_APPOPEN_AD_ID_LOW_ECPM},
       [](const M& m) { return m.appopenHighECPMLoaded || m.appopenMediumECPMLoaded || m.appopenLowECPMLoaded; },
       [](const M& m) {
         return "loaded H/M/L " + OnOff(m.appopenHighECPMLoaded) + "/" + OnOff(m.appopenMediumECPMLoaded) + "/" +
                OnOff(m.appopenLowECPMLoaded) + ", showing " + OnOff(m.isShowingAppOpenAd) + ", canShowAppOpen " +
                OnOff(m.canShowAppOpen);
       },
       [](const M& m) {
         // Neither the master nor the remote switch is consulted for this format. Its two extra
         // conditions follow the common ones.
         auto g = CommonGate(m, false, false, true);
         if (!g.empty()) return g;
         if (!m.canShowAppOpen) return std::string("canShowAppOpen is off");
         if (m.isShowingAppOpenAd) return std::string("an app-open ad is on screen");
         return std::string();
       },
       false},
      {"Medium banner",
       &M::mediumBannerStatus,
       {&M::MediumBanner_High_Ecpm, &M::MediumBanner_Medium_Ecpm, &M::MediumBanner_Low_Ecpm},
       {&Id::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, &Id::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM,
        &Id::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM},
       [](const M&) { return M::isMediumBannerLoaded; },
       [](const M& m) {
         return "isMediumBannerLoaded " + OnOff(M::isMediumBannerLoaded) + ", isMediumBannerFailed " +
                OnOff(m.isMediumBannerFailed) + ", wanted " + OnOff(m.Show_MediumBanner);
       },
       [=](const M& m) {
         // This banner and the small one pass over the remote switch; the adaptive one skips the
         // initialisation check as well.
         auto g = CommonGate(m, true, false, true);
         return g.empty() ? stopped(m.isMediumBannerFailed, "isMediumBannerFailed") : g;
       },
       false},
      {"Small banner",
       &M::smallBannerStatus,
       {&M::SmallBanner_High_Ecpm, &M::SmallBanner_Medium_Ecpm, &M::SmallBanner_LowEcpm},
       {&Id::ADMOB_BANNER_AD_ID_HIGH__ECPM, &Id::ADMOB_BANNER_AD_ID_MEDIUM__ECPM, &Id::ADMOB_BANNER_AD_ID_LOW__ECPM},
       [](const M&) { return M::isSmallBannerLoaded; },
       [](const M& m) {
         return "isSmallBannerLoaded " + OnOff(M::isSmallBannerLoaded) + ", isSmallBannerFailed " +
                OnOff(m.isSmallBannerFailed);
       },
       [=](const M& m) {
         // This format and the adaptive one read the same three unit ids, so their unit rows show
         // the same counts.
         auto g = CommonGate(m, true, false, true);
         return g.empty() ? stopped(m.isSmallBannerFailed, "isSmallBannerFailed") : g;
       },
       false},
      {"Small adaptive banner",
       &M::smallAdaptiveBannerStatus,
       {&M::smallAdaptiveBanner_High_Ecpm, &M::SmallAdaptiveBanner_Medium_Ecpm, &M::SmallAdaptiveBanner_Low_Ecpm},
       {&Id::ADMOB_BANNER_AD_ID_HIGH__ECPM, &Id::ADMOB_BANNER_AD_ID_MEDIUM__ECPM, &Id::ADMOB_BANNER_AD_ID_LOW__ECPM},
       [](const M& m) { return m.isSmallAdaptiveBannerLoaded; },
       [](const M& m) { return "isSmallAdaptiveBannerLoaded " + OnOff(m.isSmallAdaptiveBannerLoaded); },
       [](const M& m) { return CommonGate(m, true, false, false); },
       false},
  };
}

// Returns the address of the slot that holds the view for tier T, or nullptr for a format that is
// not a banner. The slot itself can be empty as well, so a caller tests both. T must be 0, 1 or 2,
// as it indexes the arrays unchecked.
const std::shared_ptr<adnet::BannerView>* BannerSlots(const AdmobAdsManager& m, const std::string& name, int t) {
  if (name == "Medium banner") {
    const std::shared_ptr<adnet::BannerView>* v[] = {&m.MediumBannerHighEcpm, &m.MediumBannerMediumEcpm,
                                                     &m.MediumBannerLowEcpm};
    return v[t];
  }
  if (name == "Small banner") {
    const std::shared_ptr<adnet::BannerView>* v[] = {&m.SmallBanner_High_ECPM, &m.SmallBanner_Medium_ECPM,
                                                     &m.SmallBanner_Low_ECPM};
    return v[t];
  }
  if (name == "Small adaptive banner") {
    const std::shared_ptr<adnet::BannerView>* v[] = {&m.SmallAdaptiveBannerhighEcpm, &m.SmallAdaptiveBannerMediumEcpm,
                                                     &m.SmallAdaptiveBannerLowEcpm};
    return v[t];
  }
  return nullptr;
}

std::string BannerText(const adnet::BannerView& view) {
  const adnet::AdSize& size = view.Size();
  return std::string(adnet::Word(size.kind)) + " " + std::to_string(size.width) + "x" + std::to_string(size.height) +
         " at " + std::string(adnet::Word(view.Position())) + ", " + (view.IsVisible() ? "visible" : "hidden") + ", " +
         (view.IsLoaded() ? "loaded" : "not loaded");
}

// Why the current tier of F would not show, or "ready".
std::string WhyNot(const TieredFormat& f, const AdmobAdsManager& m, const Units& units, int t) {
  // The checks go from the most general reason to the most particular. A gate is reported even if
  // an ad is ready, since it comes first.
  if (std::string gate = f.gate(m); !gate.empty()) return gate;
  if (f.ready(m)) return "ready";
  // The manager's status and its ready check disagree here, so the flags are added to show what
  // the check had to go on.
  if (*f.status == AdLoadingStatus::Loaded) return "the status is Loaded but the ready check fails (" + f.flags(m) + ")";
  const std::string& unit = m.ADMOB_ID.*f.unit[t];
  // Formats whose status does not tell of a running load skip this and are judged by the
  // simulator's record below.
  if (f.loadingIsKnown && *f.status == AdLoadingStatus::Loading) return std::string("a load of the ") + kTierNames[t] + " tier is under way";
  auto found = units.find(unit);
  if (found == units.end() || found->second.requests == 0)
    return std::string("nothing was requested at the ") + kTierNames[t] + " tier yet";
  // The record covers the unit across all its loads, so the last result is what decides. A result
  // without an error text leaves out the brackets.
  if (found->second.last && found->second.last->kind != adnet::LoadResult::Kind::Filled)
    return std::string("the ") + kTierNames[t] + " tier found no fill" +
           (found->second.last->error.empty() ? std::string() : " (" + found->second.last->error + ")");
  // Left over are a request that has no answer yet and a last load that was filled although no ad
  // is ready now.
  return std::string("no ad loaded at the ") + kTierNames[t] + " tier";
}

void AddManager(ui::Sheet& sheet, const Units& units, adnet::Simulator* sim) {
  AdmobAdsManager* m = AdmobAdsManager::Instance;
  if (!m) {
    sheet.sections.push_back({"Ad manager", {{"state", "no AdmobAdsManager in this run (opened without the start scene)", true, {}}}});
    return;
  }
  sheet.sections.push_back({"Ad manager",
                            {{"initialised", OnOff(m->isAdmobInitialized), !m->isAdmobInitialized, {}},
                             {"AdTypes", m->AdTypes == AdmobAdsManager::AdType::Ad ? "Ad" : "NoAd",
                              m->AdTypes == AdmobAdsManager::AdType::NoAd, {}},
                             {"remote switch", "\"" + Constantss::adsRemoteConfigStatus + "\"",
                              Constantss::adsRemoteConfigStatus == "0", {}},
                             {"online", OnOff(Online()), !Online(), {}}}});
  for (const TieredFormat& f : ManagerFormats()) {
    const int t = CurrentTier(f.tiers);
    ui::SheetSection section{f.name, {}};
    const std::string why = WhyNot(f, *m, units, t);
    section.rows.push_back({"tier", kTierNames[t], false, {}});
    section.rows.push_back({"status", StatusName(*f.status), *f.status == AdLoadingStatus::NoInventory, {}});
    section.rows.push_back({"flags", f.flags(*m), false, {}});
    // WhyNot's text doubles as the test: everything except the exact word "ready" marks the row.
    section.rows.push_back({"shows now", why, why != "ready", {}});
    for (int tier = 0; tier < 3; ++tier) {
      AddUnitRows(section.rows, kTierNames[tier], m->ADMOB_ID.*f.unit[tier], units, sim);
      if (auto slot = BannerSlots(*m, f.name, tier); slot && *slot)
        section.rows.push_back({std::string("  ") + kTierNames[tier] + " view", BannerText(**slot), false, {}});
    }
    sheet.sections.push_back(std::move(section));
  }
}

void AddDirect(ui::Sheet& sheet, const Units& units, adnet::Simulator* sim, adnet2::Simulator* sim2) {
  AdsScript* a = AdsScript::instance;
  if (!a) {
    sheet.sections.push_back({"Direct ads", {{"state", "no AdsScript in this run", true, {}}}});
    return;
  }
  // Works for each ad class that has CanShowAd; an empty pointer counts as not ready.
  auto ready = [](const auto& ad) { return ad && ad->CanShowAd(); };
  ui::SheetSection section{"Direct ads", {}};
  section.rows.push_back({"EnableADs", OnOff(a->EnableADs), !a->EnableADs, {}});
  struct FullScreen {
    const char* label;
    bool requested;
    const std::string& unit;
    bool loaded;
  };
  // The two interstitials are entered as requested outright, so "(not requested)" cannot appear on
  // their rows. The app-open entry is judged by the presence of an ad object, without CanShowAd.
  const FullScreen formats[] = {
      {"Interstitial", true, a->InterstitialID, ready(a->Interstitial)},
      {"High eCPM interstitial", true, a->HighEcpmInterstitialID, ready(a->HighEcpm_Interstitial)},
      {"Rewarded video", a->Req_RewardedVideo, a->RewardedId, ready(a->rewardedAd)},
      {"Rewarded interstitial", a->Req_RewardedInterstitial, a->RewardedInterstitialID, ready(a->_rewardedInterstitialAd)},
      {"App open", a->Req_AppOpen, a->AdOpen, a->_appOpenAd != nullptr},
  };
  for (const FullScreen& f : formats) {
    section.rows.push_back({f.label, std::string(f.loaded ? "ready" : "not loaded") + (f.requested ? "" : " (not requested)"),
                            !f.loaded, {}});
    AddUnitRows(section.rows, std::string(f.label) + " unit", f.unit, units, sim);
  }
  AddUnitRows(section.rows, "Banner unit", a->BannerId, units, sim);
  const std::pair<const char*, const std::shared_ptr<adnet::BannerView>*> banners[] = {
      {"top adaptive", &a->TopAdaptiveBanner},   {"top left", &a->TopLeftBanner},
      {"top right", &a->TopRightBanner},         {"top right large", &a->TopRightLargeBanner},
      {"top center", &a->TopCenterBanner},       {"top left large", &a->TopLeftLargeBanner},
      {"bottom left", &a->BottomLeftBanner},     {"bottom left large", &a->BottomLeftLargeBanner},
      {"bottom right", &a->BottomRightBanner},   {"bottom right large", &a->BottomRightLargeBanner},
      {"bottom center", &a->BottomCenterBanner},
  };
  // A position without a view gets no row, so the list is as long as the number of banners that
  // exist.
  for (const auto& [label, view] : banners)
    if (*view) section.rows.push_back({std::string("  ") + label, BannerText(**view), false, {}});
  sheet.sections.push_back(std::move(section));

  ui::SheetSection secondary{"Secondary network", {}};
  // These two flags are the script's own record, so they appear even when the network is not
  // running and can be compared with the placements below.
  secondary.rows.push_back({"interstitial loaded", OnOff(a->Orvo_Inter_Loaded), false, {}});
  secondary.rows.push_back({"rewarded loaded", OnOff(a->Orvo_Reward_Loaded), false, {}});
  if (!sim2) {
    secondary.rows.push_back({"network", "not running", true, {}});
  } else {
    const auto placements = sim2->Placements();
    if (placements.empty()) secondary.rows.push_back({"placements", "none asked for yet", false, {}});
    for (const auto& [placement, r] : placements) {
      std::string text = std::string(r.ready ? "ready" : "not ready") + ", " + std::to_string(r.loads) + " loads, " +
                         std::to_string(r.fills) + " fill, " + std::to_string(r.failures) + " failed, " +
                         std::to_string(r.shows) + " shown";
      // The error, the answer time and the fill setting are optional and added where they hold a
      // value, so a placement with none of them shows just its counts.
      if (r.lastError) text += "; last: \"" + *r.lastError + "\"";
      if (r.lastAnswerTime) text += " at " + Seconds(*r.lastAnswerTime);
      if (r.fill) text += "  fill " + OnOff(*r.fill);
      secondary.rows.push_back({placement, text, r.lastError.has_value(), {}});
    }
    const adnet2::ScreenStatus screen = sim2->Screen();
    secondary.rows.push_back({"on screen", screen.placement.value_or("none"), false, {}});
    secondary.rows.push_back({"banner", (screen.bannerVisible ? "visible" : "hidden") + std::string(", ") +
                                            (screen.bannerLoaded ? "loaded" : "not loaded") +
                                            (screen.bannerPlacement.empty() ? "" : " (" + screen.bannerPlacement + ")"),
                              false, {}});
  }
  sheet.sections.push_back(std::move(secondary));
}

// The status and the last request are separate: with a simulator there is a status to show in
// either case, while the request row says "none yet" until one was made.
void AddConsent(ui::Sheet& sheet, adnet::Simulator* sim) {
  ui::SheetSection section{"Consent", {}};
  if (!sim) {
    section.rows.push_back({"network", "not running", true, {}});
  } else {
    section.rows.push_back({"status", std::string(adnet::Word(sim->Consent())), false, {}});
    if (auto request = sim->LastConsentRequest()) {
      section.rows.push_back(
          {"last request",
           std::string(adnet::Word(request->consentDebugSettings.debugGeography)) + ", " +
               std::to_string(request->consentDebugSettings.testDeviceHashedIds.size()) + " test devices, under age " +
               OnOff(request->tagForUnderAgeOfConsent),
           false, {}});
    } else {
      section.rows.push_back({"last request", "none yet", false, {}});
    }
  }
  sheet.sections.push_back(std::move(section));
}

}  // namespace

ui::Sheet AdInspector::Build() {
  ui::Sheet sheet{"Ad inspector", {}};
  adnet::Simulator* sim = adnet::Simulator::Current();
  // A copy, so the rows of all sections agree on the counts; without a simulator it is empty and
  // the sections still get built.
  const Units units = sim ? sim->Units() : Units{};
  if (!sim) sheet.title += " (no ad network runs)";
  AddManager(sheet, units, sim);
  AddDirect(sheet, units, sim, adnet2::Simulator::Current());
  AddConsent(sheet, sim);
  return sheet;
}

bool AdInspector::ForceNoFill(std::string_view unit) {
  adnet::Simulator* sim = adnet::Simulator::Current();
  // An empty id and "*" are refused, so a button or caller changes one named unit at a time; false
  // means nothing was changed.
  if (!sim || unit.empty() || unit == "*") return false;
  sim->SetFill(unit, false);
  return true;
}

// The counterpart of ForceNoFill for the same unit; the same ids are refused, and false again
// means nothing was changed.
bool AdInspector::ClearFill(std::string_view unit) {
  adnet::Simulator* sim = adnet::Simulator::Current();
  if (!sim || unit.empty() || unit == "*") return false;
  sim->ClearFill(unit);
  return true;
}
