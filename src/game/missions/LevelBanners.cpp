/*
 * Hides the small banner at the start and again in the frame where the app-open flag drops from
 * true to false.
 */
#include "game/missions/LevelBanners.h"

#include "game/ads/mediation/AdmobAdsManager.h"

void LevelBanners::Start() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) {
    ads->HideSmallAdaptiveBannerEvent();
    // Seeds the remembered state, so an ad already open at the start is noticed when it closes.
    appOpenShowing_ = ads->isShowingAppOpenAd;
  }
}

void LevelBanners::Update() {
  AdmobAdsManager* ads = AdmobAdsManager::Instance;
  if (!ads) return;
  // Must run before the next line overwrites the previous frame's value.
  if (appOpenShowing_ && !ads->isShowingAppOpenAd) ads->HideSmallAdaptiveBannerEvent();
  appOpenShowing_ = ads->isShowingAppOpenAd;
}
