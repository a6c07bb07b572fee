// The tier waterfall every format shares: request, fill, step-down on no fill, hand-offs.
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Logging.h"

namespace {
int I(AdmobAdsManager::Tier t) { return int(t); }
}  // namespace

// Arms the next step while this tier is being requested: High subscribes w.load to toMedium,
// Medium subscribes it to toLow, and Low arms nothing because no tier lies below it.
AdmobAdsManager::Tier AdmobAdsManager::BeginRequest(const Waterfall& w) {
  const Tier t = w.tiers().Current();
  const BoundOperation<AdmobAdsManager> loadAgain{this, w.load};
  if (t == Tier::High) {
    *w.toMedium += loadAgain;
    if (w.requestDropsOtherHandOff) *w.toLow -= loadAgain;
  } else if (t == Tier::Medium) {
    // Removes the entry that High added. Subscribing never checks for an equal one, so leftovers
    // would pile up and one raise would run the load twice.
    if (w.requestDropsOtherHandOff) *w.toMedium -= loadAgain;
    *w.toLow += loadAgain;
  }
  Logging::Log(w.request[I(t)]);
  AdmobGA_Helper::GA_Log(w.requestEvent[I(t)]);
  if (w.requestMarksLoading) *w.status = AdLoadingStatus::Loading;
  return t;
}

const std::string& AdmobAdsManager::UnitOf(const Waterfall& w, Tier t) const { return ADMOB_ID.*w.unit[I(t)]; }

bool AdmobAdsManager::KeepFill(const Waterfall& w, Tier t) {
  const TierFlags tiers = w.tiers();
  // A result for a tier that is no longer current changes nothing.
  if (!tiers.Is(t)) return false;
  *w.status = AdLoadingStatus::Loaded;
  Logging::Log(w.loaded[I(t)]);
  AdmobGA_Helper::GA_Log(w.loadedEvent[I(t)]);
  DropHandOff(w, t);
  if (w.familyLoaded) *w.familyLoaded(*this) = true;
  tiers.Make(t);
  return true;
}

bool AdmobAdsManager::StepDown(const Waterfall& w, Tier t, const std::string& errorText) {
  const TierFlags tiers = w.tiers();
  if (!tiers.Is(t)) return false;
  *w.status = w.noFillStatus;
  Logging::Log(w.noInventory[I(t)] + errorText);
  AdmobGA_Helper::GA_Log(w.noInventoryEvent[I(t)]);
  if (w.familyLoaded) *w.familyLoaded(*this) = false;
  switch (t) {
    case Tier::High:
      // The tier must move before Raise, which runs the subscribed loads at once on this thread: a
      // BeginRequest inside it has to read Medium, not High.
      tiers.Make(Tier::Medium);
      w.toMedium->Raise();
      break;
    case Tier::Medium:
      tiers.Make(Tier::Low);
      w.toLow->Raise();
      break;
    case Tier::Low:
      // Low has no hand-off to raise; restart picks the tier for the next request.
      tiers.Make(w.restart(*this));
      if (w.stopFlag) this->*w.stopFlag = true;
      break;
  }
  return true;
}

void AdmobAdsManager::DropHandOff(const Waterfall& w, Tier t) {
  const BoundOperation<AdmobAdsManager> loadAgain{this, w.load};
  if (t == Tier::High) *w.toMedium -= loadAgain;
  if (t == Tier::Medium) *w.toLow -= loadAgain;
}
