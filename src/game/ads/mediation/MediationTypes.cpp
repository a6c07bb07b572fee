/*
 * Describes the ad mediation to the reflection registry, so that its values and operations can be
 * reached by text name. RegisterMediationTypes is the entry point: it registers the handler, the
 * manager that names it as base, and two holders, whose members the Reflect functions add through
 * a builder. Operations that take a banner position, a reward callback or an event number are
 * appended afterwards as lambdas that adapt the call. The names are free text, so the compiler
 * does not notice when one no longer matches its member.
 */
#include "game/ads/mediation/MediationTypes.h"

#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/ads/mediation/AdmobGA_Helper.h"
#include "game/ads/mediation/Constantss.h"
#include "game/ads/mediation/MediationHandler.h"

// Pairs the names of AdLoadingStatus with the numbers of its enumerators, 0 to 3. The list is
// written by hand, so a new enumerator or a changed number has to be repeated here. A
// specialisation must also be declared before the first use that needs it, which is why it stands
// above the Reflect functions.
template <>
struct engine::EnumNames<AdLoadingStatus> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"NotLoaded", 0}, {"Loading", 1}, {"Loaded", 2}, {"NoInventory", 3}};
  }
};

template <>
struct engine::EnumNames<AdmobAdsManager::AdType> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"NoAd", 0}, {"Ad", 1}}; }
};

namespace {

using M = AdmobAdsManager;

// Operations whose argument is a banner position, written as the network's number (top 0,
// bottom-left 4, bottom-right 5).
void PositionOp(engine::TypeInfo& info, const char* name, void (MediationHandler::*op)(adnet::AdPosition)) {
  // op is captured by value, since the lambda is still needed after this function has returned.
  // The static_cast makes no run-time check, so the entry may be run only on a component that
  // really is a MediationHandler. The number is converted as it stands: 4 becomes bottom-left. A
  // virtual operation called through op runs the override of the component's own class.
  info.ops.push_back({name, engine::ArgKind::Int, false, [op](engine::Component* c, const engine::Value& v) {
                        (static_cast<MediationHandler*>(c)->*op)(adnet::AdPosition(v.as<int>()));
                      }});
}

// The rewarded shows, from a button or the console, with no reward callback.
void NoRewardOp(engine::TypeInfo& info, const char* name, void (M::*op)(MediationHandler::RewardUserDelegate)) {
  // nullptr becomes an empty RewardUserDelegate. Calling an empty std::function throws
  // std::bad_function_call, so a show method listed here has to test its delegate before calling
  // it. The cast goes to the manager class because ShowBothRewardedVideoAd is not declared in
  // MediationHandler.
  info.ops.push_back({name, engine::ArgKind::None, false,
                      [op](engine::Component* c, const engine::Value&) { (static_cast<M*>(c)->*op)(nullptr); }});
}

void ReflectHandler(engine::TypeBuilder<MediationHandler>& t) {
  // The statuses are static, so they are passed as plain addresses and hold one value for the
  // whole program. The hide wrappers take no argument and fit Op directly; the show wrappers need
  // a position and are added in RegisterMediationTypes.
  t.Static("iAdStatus", &MediationHandler::iAdStatus)
      .Static("smallBannerStatus", &MediationHandler::smallBannerStatus)
      .Static("smallAdaptiveBannerStatus", &MediationHandler::smallAdaptiveBannerStatus)
      .Static("smallSmartBannerStatus", &MediationHandler::smallSmartBannerStatus)
      .Static("mediumBannerStatus", &MediationHandler::mediumBannerStatus)
      .Static("vAdStatus", &MediationHandler::vAdStatus)
      .Static("rAdStatus", &MediationHandler::rAdStatus)
      .Static("riAdStatus", &MediationHandler::riAdStatus)
      .Static("aoAdStatus", &MediationHandler::aoAdStatus)
      .Op("hideSmallBanner", &MediationHandler::hideSmallBanner)
      .Op("HideSmallAdaptiveBanner", &MediationHandler::HideSmallAdaptiveBanner)
      .Op("hideMediumBanner", &MediationHandler::hideMediumBanner);
}

// Field and State receive pointers to members, which need an object to read from, while Static
// receives the address of a class-wide variable. A member that becomes static, or stops being so,
// therefore has to move to the matching group.
void ReflectManager(engine::TypeBuilder<M>& t) {
  // Configuration.
  t.Field("enableTestAds", &M::enableTestAds)
      .Field("AndroidAdmob_ID", &M::AndroidAdmob_ID)
      .Field("TestAdmob_ID", &M::TestAdmob_ID)
      .Field("IosAndroid_ID", &M::IosAndroid_ID)
      .Field("TwoIds_Setting", &M::TwoIds_Setting)
      .Field("OneIds_Setting", &M::OneIds_Setting)
      .Field("TwoIdsBanner_Setting", &M::TwoIdsBanner_Setting)
      .Field("OneIdsBanner_Setting", &M::OneIdsBanner_Setting)
      .Field("TwoIds_Interstitial_Setting", &M::TwoIds_Interstitial_Setting)
      .Field("OneIds_Interstitial_Setting", &M::OneIds_Interstitial_Setting)
      .Field("AdTypes", &M::AdTypes)
      .Field("Loading", &M::Loading)
      .Field("rewardedInterstitialHighECPMLoaded", &M::rewardedInterstitialHighECPMLoaded)
      .Field("rewardedInterstitialMediumECPMLoaded", &M::rewardedInterstitialMediumECPMLoaded)
      .Field("rewardedInterstitialLowECPMLoaded", &M::rewardedInterstitialLowECPMLoaded)
      .Field("TestDeviceHashedId", &M::TestDeviceHashedId);
  // Run-time state.
  t.State("ADMOB_ID", &M::ADMOB_ID)
      .State("isAdmobInitialized", &M::isAdmobInitialized)
      .State("ForeGroundedAD", &M::ForeGroundedAD)
      .State("Show_MediumBanner", &M::Show_MediumBanner)
      .State("Medium_BottomLeft", &M::Medium_BottomLeft)
      .State("Medium_BottomRight", &M::Medium_BottomRight)
      .State("canShowAppOpen", &M::canShowAppOpen)
      .State("isInterstitialADFailed", &M::isInterstitialADFailed)
      .State("isRewardedAdFailed", &M::isRewardedAdFailed)
      .State("isMediumBannerFailed", &M::isMediumBannerFailed)
      .State("isSmallBannerFailed", &M::isSmallBannerFailed)
      .State("isSmallAdaptiveBannerLoaded", &M::isSmallAdaptiveBannerLoaded)
      .State("isSmallSmartBannerLoaded", &M::isSmallSmartBannerLoaded)
      .State("appopenHighECPMLoaded", &M::appopenHighECPMLoaded)
      .State("appopenMediumECPMLoaded", &M::appopenMediumECPMLoaded)
      .State("appopenLowECPMLoaded", &M::appopenLowECPMLoaded)
      .State("isShowingAppOpenAd", &M::isShowingAppOpenAd);
  // Class-wide state.
  t.Static("Instance", &M::Instance)
      .Static("Interstitial_High", &M::Interstitial_High)
      .Static("Interstitial_Medium", &M::Interstitial_Medium)
      .Static("Interstitial_Low", &M::Interstitial_Low)
      .Static("Video_High_Ecpm", &M::Video_High_Ecpm)
      .Static("Video_Medium_Ecpm", &M::Video_Medium_Ecpm)
      .Static("Video_Low_Ecpm", &M::Video_Low_Ecpm)
      .Static("SmallBanner_High_Ecpm", &M::SmallBanner_High_Ecpm)
      .Static("SmallBanner_Medium_Ecpm", &M::SmallBanner_Medium_Ecpm)
      .Static("SmallBanner_LowEcpm", &M::SmallBanner_LowEcpm)
      .Static("smallAdaptiveBanner_High_Ecpm", &M::smallAdaptiveBanner_High_Ecpm)
      .Static("SmallAdaptiveBanner_Medium_Ecpm", &M::SmallAdaptiveBanner_Medium_Ecpm)
      .Static("SmallAdaptiveBanner_Low_Ecpm", &M::SmallAdaptiveBanner_Low_Ecpm)
      .Static("SmallSmartBanner_High_Ecpm", &M::SmallSmartBanner_High_Ecpm)
      .Static("SmallSmartBanner_Medium_Ecpm", &M::SmallSmartBanner_Medium_Ecpm)
      .Static("SmallSmartBanner_Low_Ecpm", &M::SmallSmartBanner_Low_Ecpm)
      .Static("MediumBanner_High_Ecpm", &M::MediumBanner_High_Ecpm)
      .Static("MediumBanner_Medium_Ecpm", &M::MediumBanner_Medium_Ecpm)
      .Static("MediumBanner_Low_Ecpm", &M::MediumBanner_Low_Ecpm)
      .Static("RewardVideo_High_ECPM", &M::RewardVideo_High_ECPM)
      .Static("RewardVideo_Medium_Ecpm", &M::RewardVideo_Medium_Ecpm)
      .Static("RewardVideo_Low_Ecpm", &M::RewardVideo_Low_Ecpm)
      .Static("RewardInterstitial_High_ECPM", &M::RewardInterstitial_High_ECPM)
      .Static("RewardInterstitial_Medium_Ecpm", &M::RewardInterstitial_Medium_Ecpm)
      .Static("RewardInterstitial_Low_Ecpm", &M::RewardInterstitial_Low_Ecpm)
      .Static("appOpen_High", &M::appOpen_High)
      .Static("appOpen_Medium", &M::appOpen_Medium)
      .Static("appOpen_Low", &M::appOpen_Low)
      .Static("isSmallBannerLoaded", &M::isSmallBannerLoaded)
      .Static("isMediumBannerLoaded", &M::isMediumBannerLoaded);
  // Operations without an argument (buttons, delayed invocation, the console).
  t.Op("Init", &M::Init)
      .Op("LoadConsentForm", &M::LoadConsentForm)
      .Op("LoadForm", &M::LoadForm)
      .Op("LoadInterstitial", &M::LoadInterstitial)
      .Op("LoadVideo", &M::LoadVideo)
      .Op("LoadRewardedVideo", &M::LoadRewardedVideo)
      .Op("LoadRewardedInterstitial", &M::LoadRewardedInterstitial)
      .Op("LoadAppOpenAd", &M::LoadAppOpenAd)
      .Op("LoadSmallBanner", &M::LoadSmallBanner)
      .Op("LoadMediumBanner", &M::LoadMediumBanner)
      .Op("LoadSmallAdaptiveBanner", &M::LoadSmallAdaptiveBanner)
      .Op("ShowInterstitial", &M::ShowInterstitial)
      .Op("ShowVideo", &M::ShowVideo)
      .Op("ShowAppOpenAd", &M::ShowAppOpenAd)
      .Op("showLoading", &M::showLoading)
      .Op("HideSmallBannerEvent", &M::HideSmallBannerEvent)
      .Op("HideSmallAdaptiveBannerEvent", &M::HideSmallAdaptiveBannerEvent)
      .Op("HideSmallSmartBannerEvent", &M::HideSmallSmartBannerEvent)
      .Op("HideMediumBannerEvent", &M::HideMediumBannerEvent)
      .Op("HideMediumBannerApOpen", &M::HideMediumBannerApOpen);
}

// The listed members are static, so the type is registered as a holder, with no component object
// behind it.
void ReflectConstants(engine::TypeBuilder<Constantss>& t) {
  t.Static("adsRemoteConfigStatus", &Constantss::adsRemoteConfigStatus)
      .Static("isAdPlaying", &Constantss::isAdPlaying)
      .Static("isGamePaused", &Constantss::isGamePaused)
      .Static("showInterstitial", &Constantss::showInterstitial);
}

void ReflectHelper(engine::TypeBuilder<AdmobGA_Helper>& t) { t.StaticOp("LogGAEvent", &AdmobGA_Helper::LogGAEvent); }

}  // namespace

void RegisterMediationTypes(engine::Registry& r) {
  // The entries of a type are added before the next type is registered. Keep that order when
  // adding types, and the code does not depend on an earlier TypeInfo reference staying valid.
  engine::TypeInfo& handler = r.Register<MediationHandler>("MediationHandler", ReflectHandler);
  PositionOp(handler, "ShowSbanner", &MediationHandler::ShowSbanner);
  PositionOp(handler, "showSAdaptiveBanner", &MediationHandler::showSAdaptiveBanner);
  PositionOp(handler, "ShowMbanner", &MediationHandler::ShowMbanner);

  // The third argument names the base type by text and has to equal the name given to the handler
  // above.
  engine::TypeInfo& manager = r.Register<M>("AdmobAdsManager", ReflectManager, "MediationHandler");
  // PositionOp takes pointers typed for MediationHandler, and a pointer to a derived class's
  // member does not convert to that implicitly. The methods are virtual, so the call still ends in
  // the manager's own version.
  PositionOp(manager, "ShowSmallBanner", &MediationHandler::ShowSmallBanner);
  PositionOp(manager, "ShowSmallAdaptiveBanner", &MediationHandler::ShowSmallAdaptiveBanner);
  PositionOp(manager, "ShowMediumBanner", &MediationHandler::ShowMediumBanner);
  NoRewardOp(manager, "ShowRewardedVideo", &M::ShowRewardedVideo);
  NoRewardOp(manager, "ShowRewardedInterstitialAd", &M::ShowRewardedInterstitialAd);
  NoRewardOp(manager, "ShowBothRewardedVideoAd", &M::ShowBothRewardedVideoAd);

  r.RegisterHolder<Constantss>("Constantss", ReflectConstants);
  // GA_Log's entry is built by hand because its number has to be converted to AdmobGAEvents; the
  // lambda ignores the component pointer, as the function is called without an object.
  engine::TypeInfo& helper = r.RegisterHolder<AdmobGA_Helper>("AdmobGA_Helper", ReflectHelper);
  // GA_Log takes the event's number, so that values outside the enumeration can be tried too.
  helper.ops.push_back({"GA_Log", engine::ArgKind::Int, true, [](engine::Component*, const engine::Value& v) {
                          AdmobGA_Helper::GA_Log(AdmobGAEvents(v.as<int>()));
                        }});
}
